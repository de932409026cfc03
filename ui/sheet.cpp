#include "ui/sheet.h"

int ui_icons[kIconCount] = {};
int large_cells[kLargeCellCount] = {};
int small_digits[kSmallDigitCount] = {};
int bar_fill_image = -1;
int bar_back_image = -1;
int seek_bar_image = -1;
int seek_knob_image = -1;
int frame_images[2] = {-1, -1};
int top_panel = -1;
int bar_panel = -1;
int page_panel = -1;

// The sheet is not cut yet: every picture stays -1.
void init_interface_sheet() {
  for (int& h : ui_icons) h = -1;
  for (int& h : large_cells) h = -1;
  for (int& h : small_digits) h = -1;
}
