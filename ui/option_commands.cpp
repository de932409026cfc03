/*
 * Handles the menu's page and option commands. Each function sets the cooldown it is given, reads
 * the shared button_command to pick a direction or a setting, and then changes the shared page,
 * scroll or setting globals. The folder page keeps its row buttons in step with folder_scroll, so
 * every entry to that page and every scroll re-targets the rows and clears the selection. Closing
 * a page saves the state file, and the other changes wait for that save.
 */
#include "ui/option_commands.h"

#include "display/placement.h"
#include "library/folder_commands.h"
#include "playback/engine.h"
#include "playback/volume.h"
#include "state/setting_steps.h"
#include "state/state_file.h"
#include "subtitles/settings.h"
#include "ui/buttons.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"
#include "ui/ui.h"

namespace {

constexpr int kVolumeFlashMs = 1000;
constexpr int kScrollPages = 5;  // five lines of five folder rows

// The row buttons of page 2 act on the five rows the page shows now.
void set_folder_rows() {
  int scroll = clamp_setting(folder_scroll, 0, kScrollPages - 1);
  for (int line = 0; line < 5; line++) {
    for (int b = 0; b < kFolderRowButtons; b++) {
      folder_buttons[line * kFolderRowButtons + b].row = 5 * scroll + line;
    }
  }
  folder_buttons[kPageNumberButton].row = scroll + 1;
}

void show_folder_lines() {
  set_folder_rows();
  clear_folder_selection();
}

}  // namespace

void show_settings_command(int cooldown) {
  set_command_cooldown(cooldown);
  menu_page = kPageSettings;
}

void show_folders_command(int cooldown) {
  set_command_cooldown(cooldown);
  menu_page = kPageFolders;
  // Every entry to the folder page starts at the first five rows, whatever scroll it had before.
  folder_scroll = 0;
  show_folder_lines();
}

void scroll_folders_command(int cooldown) {
  set_command_cooldown(cooldown);
  // The cooldown is already set, so a scroll press on another page uses up its cooldown but moves
  // nothing.
  if (menu_page != kPageFolders) return;
  int step = button_command == kCmdScrollBack ? -1 : 1;
  folder_scroll = step_cyclic(folder_scroll, step, 0, kScrollPages - 1);
  show_folder_lines();
}

void close_page_command(int cooldown) {
  set_command_cooldown(cooldown);
  menu_page = kPageControlBar;
  // Leaving a page for the control bar is where option changes get written to the state file.
  save_state();
}

void other_page_command(int cooldown) {
  set_command_cooldown(cooldown);
  // Only settings and subtitles swap with each other; on any other page this command does nothing
  // beyond its cooldown.
  if (menu_page == kPageSettings) {
    menu_page = kPageSubtitles;
  } else if (menu_page == kPageSubtitles) {
    menu_page = kPageSettings;
  }
}

void show_info_command(int cooldown) {
  set_command_cooldown(cooldown);
  menu_page = kPageInfo;
  // When the control bar comes back, its top panel shows the time, not the caption.
  show_play_time();
}

void page_four_click(int cooldown) {
  set_command_cooldown(cooldown);
  menu_page = kPageControlBar;
  button_command = kCmdShowInfo;
}

void volume_command(int cooldown) {
  set_command_cooldown(cooldown);
  int command = button_command;
  bool up = command == kCmdVolumeUp || command == kCmdVolumeStepUp;
  bool from_key = command == kCmdVolumeStepUp || command == kCmdVolumeStepDown;
  // Only the step commands light the volume bar, and only while the control bar shows, for 1000
  // ms.
  if (from_key && menu_page == kPageControlBar) volume_flash_ms = kVolumeFlashMs;
  step_volume(up ? 5 : -5);
}

void image_time_command(int cooldown) {
  set_command_cooldown(cooldown);
  // Steps of 50 are kept within 60..1060. At 15 ms a unit, the default 560 shows an image for 8.4
  // s.
  image_time = step_bounded(image_time, button_command == kCmdImageTimeUp ? 50 : -50, 60, 1060);
}

void zoom_command(int cooldown) {
  set_command_cooldown(cooldown);
  step_zoom(button_command == kCmdZoomIn ? 5 : -5);
}

void subtitle_setting_command(int cooldown) {
  set_command_cooldown(cooldown);
  switch (button_command) {
    case kCmdFontBigger: step_subtitle_font_size(5); break;
    case kCmdFontSmaller: step_subtitle_font_size(-5); break;
    case kCmdCaptionAlphaUp: step_caption_alpha(10); break;
    case kCmdCaptionAlphaDown: step_caption_alpha(-10); break;
    case kCmdSubtitleRaise: step_subtitle_position(1); break;
    case kCmdSubtitleLower: step_subtitle_position(-1); break;
    case kCmdMoreLines: step_subtitle_lines(1); break;
    case kCmdFewerLines: step_subtitle_lines(-1); break;
    case kCmdLongerHold: step_subtitle_hold(1); break;
    case kCmdShorterHold: step_subtitle_hold(-1); break;
    default: break;
  }
}

void subtitles_command(int cooldown) {
  set_command_cooldown(cooldown);
  toggle_subtitles();
}

void switch_command(int cooldown) {
  set_command_cooldown(cooldown);
  // The reference picks which setting to flip, so one step over 0..1 serves both switches.
  int& value = button_command == kCmdResumeOnStart ? resume_on_start : always_on_top;
  value = step_cyclic(value, 1, 0, 1);
}

void mode_cycle_command(int cooldown) {
  set_command_cooldown(cooldown);
  switch (button_command) {
    case kCmdImageMode: cycle_image_mode(); break;
    case kCmdFrameMode: cycle_frame_mode(); break;
    case kCmdFitMode: cycle_fit_mode(); break;
    // Caption modes run 0..3, four values, and are cycled here instead of in a helper.
    case kCmdCaptionMode: caption_mode = step_cyclic(caption_mode, 1, 0, 3); break;
    default: break;
  }
}
