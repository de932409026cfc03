/*
 * Places the buttons of the control bar, the top panel, and the settings, subtitle, folder and
 * slideshow pages on a panel 700 units wide, centred at 350. Each place call activates a button
 * and sets its command, position, hit half width and up to two pictures. Positions and widths are
 * multiples of that button's half_size, so half_size must already hold its final value. Buttons
 * placed with no picture get one from their command and state when drawn.
 */
#include "ui/buttons.h"
#include "ui/commands.h"
#include "ui/sheet.h"

namespace {

// Positions are multiples of the half picture size, computed in double and truncated.
int at_x(const Button& b, double a) { return static_cast<int>(350 + a * b.half_size); }
int at_y(const Button& b, double f) { return static_cast<int>(f * b.half_size); }
// c scales only the hit area, not the picture. For example, 0.6 on a folder-row button with a half
// size of 70 gives a hit half width of 42, which lets six buttons share one row.
int half_widths(const Button& b, double c) { return static_cast<int>(c * b.half_size); }

// Pictures chosen from the command and the state at draw time get none here.
void place(Button& b, int command, double a, double f, double c, int picture = -1, int second = -1) {
  b.active = 1;
  b.command = command;
  b.panel_x = at_x(b, a);
  b.panel_y = at_y(b, f);
  b.hit_half_width = half_widths(b, c);
  b.images[0] = picture;
  b.images[1] = second;
}

void place_bar_button(Button& b, int command, double a, int picture = -1, int second = -1) {
  place(b, command, a, 0, 1.0, picture, second);
  // Bar buttons stand on the bottom edge of the 280-unit bar panel, with their centre one half
  // size above it. bottom_bar makes pointer_row measure the pointer from the bar's own origin and
  // keeps pressed_command from swapping their command.
  b.panel_y = static_cast<int>(280.0 - b.half_size);
  b.bottom_bar = 1;
}

int icon(int i) { return ui_icons[i]; }

// A label, a minus button, a value bar and a plus button on one row of a page.
void place_value_row(Button* four, double f, int label, int minus, int minus_icon, int plus, int plus_icon) {
  // The label has no command, so button_update never takes a press on it. The value bar at -1
  // draws its fill from its own centre rightwards and also ignores presses.
  place(four[0], kCmdNone, -4, f, 1.0, icon(label));
  place(four[1], minus, -2, f, 1.0, icon(minus_icon));
  place(four[2], kCmdValueBar, -1, f, 1.0);
  place(four[3], plus, 4, f, 1.0, icon(plus_icon));
}

void lay_out_control_view() {
  place_bar_button(bar_buttons[0], kCmdPreviousItem, -4);
  place_bar_button(bar_buttons[1], kCmdSeekBack, -2, icon(1));
  place_bar_button(bar_buttons[2], kCmdPause, 0, icon(6), icon(2));
  place_bar_button(bar_buttons[3], kCmdSeekForward, 2, icon(3));
  place_bar_button(bar_buttons[4], kCmdNextItem, 4);
  place(top_buttons[0], kCmdShowInfo, -2, 1, 1.0, icon(59));
  place(top_buttons[1], kCmdVolumeDisplay, 0, 3, 1.0);
  place(top_buttons[2], kCmdShowSettings, 0, 1, 1.0, icon(9));
  place(top_buttons[3], kCmdShowFolders, 2, 1, 1.0, icon(10));
}

void lay_out_settings_page() {
  Button* s = settings_buttons;
  place(s[16], kCmdSubtitles, -4, 3, 0.9, icon(38), icon(39));
  place(s[17], kCmdRepeat, -2, 3, 0.9, icon(11), icon(12));
  place(s[18], kCmdSpeedUp, 0, 3, 0.9);
  place(s[19], kCmdResumeOnStart, 2, 3, 0.9);
  place(topmost_button, kCmdAlwaysOnTop, 4, 3, 0.9);
  place(image_mode_button, kCmdImageMode, -4, 5, 0.9);
  place(s[2], kCmdFitMode, -2, 5, 1.0);
  place(s[3], kCmdFrameMode, 0, 5, 0.9);
  place(caption_mode_button, kCmdCaptionMode, 2, 5, 1.0);
  place(images_only_button, kCmdImagesOnly, 4, 5, 1.0);
  place_value_row(s + 4, 7, 21, kCmdVolumeDown, 30, kCmdVolumeUp, 31);
  place_value_row(s + 8, 9, 22, kCmdImageTimeUp, 32, kCmdImageTimeDown, 33);
  place_value_row(s + 12, 11, 23, kCmdZoomOut, 34, kCmdZoomIn, 35);
}

void lay_out_subtitle_page() {
  struct Row {
    int label, minus, plus;
  };
  const Row rows[5] = {{24, kCmdFontSmaller, kCmdFontBigger},
                       {25, kCmdCaptionAlphaDown, kCmdCaptionAlphaUp},
                       {26, kCmdFewerLines, kCmdMoreLines},
                       {27, kCmdSubtitleLower, kCmdSubtitleRaise},
                       {29, kCmdShorterHold, kCmdLongerHold}};
  for (int k = 0; k < 5; k++) {
    // Row k sits 3 + 2k half sizes down, so the five value rows cover 3 to 11.
    place_value_row(subtitle_buttons + 4 * k, 3 + 2 * k, rows[k].label, rows[k].minus, 36, rows[k].plus, 37);
  }
}

void lay_out_folder_page() {
  struct Column {
    int command;
    double a, c;
    int picture;
  };
  const Column columns[kFolderRowButtons] = {
      {kCmdFolderMode, -4, 0.6, -1},    {kCmdOpenFolder, -2.6, 0.75, -1},
      {kCmdPositionDown, -1.2, 0.6, 16}, {kCmdPositionUp, 1.2, 0.6, 17},
      {kCmdFolderDepth, 2.5, 0.6, -1},   {kCmdSelectRow, 4, 1.0, -1},
  };
  // Row k's button j is folder_buttons[kFolderRowButtons * k + j]. On the row selected for
  // editing, pressed_command turns several of these into row edits.
  for (int k = 0; k < 5; k++) {
    for (int j = 0; j < kFolderRowButtons; j++) {
      Button& b = folder_buttons[kFolderRowButtons * k + j];
      const Column& c = columns[j];
      place(b, c.command, c.a, 3 + 2 * k, c.c, c.picture < 0 ? -1 : icon(c.picture));
      // row is the on-page row 0..4, which a press copies into button_row.
      b.row = k;
    }
  }
  place(folder_buttons[35], kCmdScrollBack, 0, 1, 1.0, icon(18));
  place(folder_buttons[36], kCmdScrollForward, 0, 13, 1.0, icon(19));
  // The page arrows sit at 1 and 13, above and below the five folder rows at 3 to 11.
  place(folder_buttons[kPageNumberButton], kCmdPageNumber, -3, 13, 1.0);
  // draw_button draws a page-number button's row as the number, so this shows page 1.
  folder_buttons[kPageNumberButton].row = 1;
  place(folder_buttons[38], kCmdRescan, 3, 13, 1.0, icon(50));
}

}  // namespace

// All four views are laid out together, including page buttons that share places across pages. The
// image buttons take row 12 of the slideshow view.
void init_buttons() {
  lay_out_control_view();
  place(close_button, kCmdClosePage, 3, 1, 1.0, icon(28));
  place(page_up_button, kCmdOtherPageUp, 0, 1, 1.0, icon(18));
  place(page_down_button, kCmdOtherPageDown, 0, 13, 1.0, icon(19));
  lay_out_settings_page();
  lay_out_subtitle_page();
  lay_out_folder_page();
  place(image_prev_button, kCmdPreviousImage, -2, 12, 1.0, icon(0));
  place(slideshow_pause_button, kCmdSlideshowPause, 0, 12, 1.0);
  place(image_next_button, kCmdNextImage, 2, 12, 1.0, icon(4));
}
