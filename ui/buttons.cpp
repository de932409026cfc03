/*
 * Defines the button records declared in the header; each starts from the Button member defaults.
 */
#include "ui/buttons.h"

Button bar_buttons[kBarButtonCount];
Button top_buttons[kTopButtonCount];
Button close_button;
Button settings_buttons[kSettingsButtonCount];
Button folder_buttons[kFolderButtonCount];
Button subtitle_buttons[kSubtitleButtonCount];
Button page_up_button;
Button page_down_button;
Button topmost_button;
Button image_mode_button;
Button caption_mode_button;
Button images_only_button;
Button slideshow_pause_button;
Button image_next_button;
Button image_prev_button;
