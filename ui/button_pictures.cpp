/*
 * Picks the picture each button draws from its command and the program's current state.
 * button_picture indexes ui_icons with stored settings, each first limited by shown_setting or
 * shown_switch, so a value out of range shows the first picture of its group. Folder-row buttons
 * go through table_row, so a row outside the folder table reads no table entry, and the selected
 * row gets its own pictures. A command without a case draws one of the button's own images.
 */
#include "library/folder_commands.h"
#include "library/folders.h"
#include "display/placement.h"
#include "library/scan.h"
#include "ui/button_draw.h"
#include "ui/commands.h"
#include "ui/sheet.h"
#include "ui/ui.h"

// For example, with max 2 a stored 3 or -1 shows as 0.
int shown_setting(int value, int max) { return value >= 0 && value <= max ? value : 0; }

// -1 marks a row outside the folder table; callers test it before indexing per-row tables.
int table_row(const Button& b) { return b.row >= 0 && b.row < kFolderCount ? b.row : -1; }

bool on_selected_row(const Button& b) { return table_row(b) >= 0 && b.row == selected_row; }

namespace {

// A switch that the program acts on only when it holds exactly 1.
int shown_switch(int value) { return value == 1 ? 1 : 0; }

int row_setting(const Button& b, const int* table, int max) {
  int row = table_row(b);
  return row < 0 ? 0 : shown_setting(table[row], max);
}

// Picture 44 when this row is the one held in delete_row, otherwise 43.
int delete_picture(const Button& b) { return ui_icons[table_row(b) >= 0 && delete_row == b.row ? 44 : 43]; }

// A depth setting of 0, 1 or 2 selects one of these pictures.
constexpr int kDepthIcons[3] = {51, 52, 74};

}  // namespace

int button_picture(const Button& b) {
  switch (b.command) {
    case kCmdPreviousItem: return ui_icons[paused ? 55 : 0];
    case kCmdNextItem: return ui_icons[paused ? 56 : 4];
    // Speed index 0..2 maps to pictures 40..42; index 1 gives 41.
    case kCmdSpeedUp: return ui_icons[40 + shown_setting(movie_speed_index, 2)];
    case kCmdResumeOnStart: return ui_icons[45 + shown_switch(resume_on_start)];
    case kCmdAlwaysOnTop: return ui_icons[48 + shown_switch(always_on_top)];
    case kCmdSlideshowPause: return ui_icons[53 + (slideshow_paused ? 1 : 0)];
    case kCmdImageMode: return ui_icons[60 + shown_setting(image_mode, 2)];
    case kCmdFrameMode: return ui_icons[63 + shown_setting(frame_mode, 2)];
    // Any stored value but 0 and 1 fills the window, so it shows as mode 2.
    case kCmdFitMode: return ui_icons[66 + (fit_mode == 0 || fit_mode == 1 ? fit_mode : 2)];
    case kCmdCaptionMode: return ui_icons[70 + shown_setting(caption_mode, 3)];
    case kCmdImagesOnly: return ui_icons[75 + shown_switch(images_only)];
    case kCmdFolderMode:
      // The selected row always shows picture 18; other rows show 13..15 by their mode, so mode 2
      // gives 15.
      return ui_icons[on_selected_row(b) ? 18 : 13 + row_setting(b, folder_mode, 2)];
    case kCmdFolderDepth:
      // On the selected row the depth button shows the delete picture instead.
      return on_selected_row(b) ? delete_picture(b) : ui_icons[kDepthIcons[row_setting(b, folder_depth, 2)]];
    case kCmdDeleteFolder: return delete_picture(b);
    case kCmdSelectRow: return ui_icons[on_selected_row(b) ? 28 : 57];
    // An image_index outside 0..2 falls back to images[0].
    default: return b.images[b.image_index >= 0 && b.image_index < 3 ? b.image_index : 0];
  }
}
