#include "ui/dispatcher.h"

#include "library/folder_commands.h"
#include "library/pending_scan.h"
#include "playback/engine.h"
#include "ui/commands.h"
#include "ui/option_commands.h"
#include "ui/playback_commands.h"
#include "ui/ui.h"

namespace {

// A cooldown this long is held while the left button is down, not counted.
constexpr int kHeldCooldown = 500;
constexpr int kPageFourClickCooldown = 250;

// Commands carried out elsewhere (the window-mode switch by the main loop) or already
// done (the seek bar's seek) only start their cooldown here.
void cooldown_only(int cooldown) { set_command_cooldown(cooldown); }

struct CommandRow {
  int command;
  void (*handler)(int cooldown);
  int cooldown;  // ms; a handler may lengthen or shorten it for a held button
  // Carried out also while a movie, sound or image loads: it leaves a load that waits on
  // its disk for the next item.
  bool while_loading = false;
};

constexpr bool kWhileLoading = true;

constexpr CommandRow kCommands[] = {
    {kCmdPause, pause_command, kHeldCooldown},
    {kCmdSeekForward, seek_command, 150},
    {kCmdSeekBack, seek_command, 150},
    {kCmdRepeat, repeat_command, 250},
    {kCmdPreviousItem, previous_item_command, 250, kWhileLoading},
    {kCmdNextItem, next_item_command, 250, kWhileLoading},
    {kCmdShowSettings, show_settings_command, 250},
    {kCmdShowFolders, show_folders_command, 250},
    {kCmdScrollBack, scroll_folders_command, 250},
    {kCmdScrollForward, scroll_folders_command, 250},
    {kCmdVolumeUp, volume_command, 150},
    {kCmdVolumeDown, volume_command, 150},
    {kCmdImageTimeDown, image_time_command, 150},
    {kCmdImageTimeUp, image_time_command, 150},
    {kCmdZoomIn, zoom_command, 150},
    {kCmdZoomOut, zoom_command, 150},
    {kCmdFontBigger, subtitle_setting_command, 150},
    {kCmdFontSmaller, subtitle_setting_command, 150},
    {kCmdCaptionAlphaUp, subtitle_setting_command, 150},
    {kCmdCaptionAlphaDown, subtitle_setting_command, 150},
    {kCmdSubtitleRaise, subtitle_setting_command, 150},
    {kCmdSubtitleLower, subtitle_setting_command, 150},
    {kCmdMoreLines, subtitle_setting_command, 150},
    {kCmdFewerLines, subtitle_setting_command, 150},
    {kCmdLongerHold, subtitle_setting_command, 150},
    {kCmdShorterHold, subtitle_setting_command, 150},
    {kCmdSubtitles, subtitles_command, 250},
    {kCmdWindowMode, cooldown_only, 250},
    {kCmdFolderDepth, folder_depth_command, 250},
    {kCmdFolderMode, folder_mode_command, 250},
    {kCmdPositionUp, folder_position_command, 150},
    {kCmdPositionDown, folder_position_command, 150},
    {kCmdClosePage, close_page_command, 250},
    {kCmdOtherPageUp, other_page_command, 250},
    {kCmdOtherPageDown, other_page_command, 250},
    {kCmdSpeedUp, speed_command, 250},
    {kCmdDeleteFolder, delete_row_command, kHeldCooldown},
    {kCmdResumeOnStart, switch_command, 250},
    {kCmdAlwaysOnTop, switch_command, 250},
    {kCmdSeekBarDone, cooldown_only, 150},
    {kCmdVolumeStepUp, volume_command, 75},
    {kCmdVolumeStepDown, volume_command, 75},
    {kCmdRescan, rescan_command, 250},
    {kCmdShowInfo, show_info_command, 150},
    {kCmdSlideshowPause, slideshow_pause_command, 250},
    {kCmdNextImage, next_image_command, 250},
    {kCmdPreviousImage, previous_image_command, 250},
    {kCmdSeekMinuteForward, seek_command, 490},
    {kCmdSeekMinuteBack, seek_command, 490},
    {kCmdSeekTenMinutesForward, seek_command, 490},
    {kCmdSeekTenMinutesBack, seek_command, 490},
    {kCmdSpeedDown, speed_command, 250},
    {kCmdSelectRow, select_row_command, kHeldCooldown},
    {kCmdOffsetUp, volume_offset_command, 150},
    {kCmdOffsetDown, volume_offset_command, 150},
    {kCmdMoveRowUp, move_row_up_command, 250},
    {kCmdOpenFolder, open_folder_command, 250},
    {kCmdCycleRarity, rarity_command, 250},
    {kCmdCycleInterval, interval_command, 250},
    {kCmdImageMode, mode_cycle_command, 250},
    {kCmdFrameMode, mode_cycle_command, 250},
    {kCmdDoubleClick, double_click_command, 250},
    {kCmdFitMode, mode_cycle_command, 250},
    {kCmdCaptionMode, mode_cycle_command, 250},
    {kCmdImagesOnly, images_only_command, 250},
};

const CommandRow* find_command(int command) {
  for (const CommandRow& row : kCommands) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

// A running cooldown refuses the frame's command. A short one runs down with frame
// time; a held one ends in the first frame without the left button.
bool refused_by_cooldown() {
  if (command_cooldown < 1) return false;
  button_command = kCmdBusy;
  if (command_cooldown < kHeldCooldown) command_cooldown -= frame_ms;
  if (left_held == 0 && command_cooldown >= kHeldCooldown) command_cooldown = 0;
  return true;
}

}  // namespace

void set_command_cooldown(int ms) { command_cooldown = ms; }

int dispatch_command() {
  clear_open_folder_request();
  if (refused_by_cooldown()) return button_command;
  // While a movie, sound or image loads, or the folders of a scan are being read, the
  // command goes back untouched, but for those the table carries out while loading.
  if (folder_scan_pending()) return button_command;
  const CommandRow* row = find_command(button_command);
  if (load_kind > kLoadNone && (row == nullptr || !row->while_loading)) return button_command;
  if (row != nullptr) {
    row->handler(row->cooldown);
  } else if (menu_page == kPageInfo && left_held == 1) {
    page_four_click(kPageFourClickCooldown);
  }
  return button_command;
}
