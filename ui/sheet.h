// The interface pictures: the sheet "sys/zt/zt_opt.png" cut into icons, digit
// cells and bars, the two frame decorations, and the three panel off-screens. The files
// are read from the data folder the start-up found (app/data_folder.h).
// Made once at start-up and kept for the run; -1 where a load or cut failed.
#pragma once

constexpr int kIconCount = 80;       // 140 x 140, index 10 x row + column
constexpr int kLargeCellCount = 50;  // 48 x 50
constexpr int kSmallDigitCount = 12; // 24 x 25

extern int ui_icons[kIconCount];
extern int large_cells[kLargeCellCount];
extern int small_digits[kSmallDigitCount];
extern int bar_fill_image;    // 280 x 70, drawn stretched
extern int bar_back_image;    // 280 x 70
extern int seek_bar_image;    // 700 x 70
extern int seek_knob_image;   // the same handle as large_cells[21]
extern int frame_images[2];   // frame modes 1 and 2 (zt_grd1.png, zt_grd2.png)

extern int top_panel;   // 700 x 420
extern int bar_panel;   // 700 x 280
extern int page_panel;  // 700 x 980

// Once the data folder is known, before the window is made: the kit starts decoding the
// sheet, and start_interface_sheet takes the decode over instead of starting its own.
void read_sheet_ahead();
// Starts the sheet loading and makes the frame pictures and the panels; the cuts
// follow with cut_interface_sheet, which waits for the sheet where it must.
void start_interface_sheet();
void cut_interface_sheet();
// Both at once.
void init_interface_sheet();
