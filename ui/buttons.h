// The picture buttons: one record each, laid out once at start-up in panel units.
#pragma once

struct Button {
  int active = 0;           // drawn and pressable
  int images[3] = {-1, -1, -1};
  int image_index = 0;      // which of images is drawn
  int size = 140;
  int half_size = 70;
  int panel_x = 0;          // centre on the panel (a value bar: its left edge)
  int panel_y = 0;
  int bottom_bar = 0;       // on the control bar, anchored to the window's bottom
  int anim = 0;             // press animation ms; a value bar's or the volume display's value
  int row = 0;              // folder row acted on; the page-number button's number
  int command = 0;          // CommandId of a press; 0 a picture only
  int hit_half_width = 1;
  int left_half = 0;        // split button: the last press fell on its left half
  double scale = 1.0;
  double left_scale = 1.0;
  double right_scale = 1.0;
};

constexpr int kBarButtonCount = 5;
constexpr int kTopButtonCount = 4;
constexpr int kSettingsButtonCount = 20;
constexpr int kFolderButtonCount = 40;
constexpr int kSubtitleButtonCount = 20;
constexpr int kFolderRowButtons = 6;  // buttons per visible folder line
constexpr int kPageNumberButton = 37; // in folder_buttons

extern Button bar_buttons[kBarButtonCount];
extern Button top_buttons[kTopButtonCount];
extern Button close_button;
extern Button settings_buttons[kSettingsButtonCount];
extern Button folder_buttons[kFolderButtonCount];
extern Button subtitle_buttons[kSubtitleButtonCount];
extern Button page_up_button;
extern Button page_down_button;
extern Button topmost_button;
extern Button image_mode_button;
extern Button caption_mode_button;
extern Button images_only_button;
extern Button slideshow_pause_button;
extern Button image_next_button;
extern Button image_prev_button;

void init_buttons();

// Draws one button by its command and the program's state, animates a press and
// hit-tests the frame's pointer (writes button_command and button_row on a press).
void button_update(Button& b);
