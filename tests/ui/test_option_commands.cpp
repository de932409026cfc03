// Option and page commands: every stepped value at its limits and from stored values
// out of range, the folder page's scroll, and the page switches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "app/startup.h"
#include "display/placement.h"
#include "library/folder_commands.h"
#include "library/scan.h"
#include "playback/engine.h"
#include "playback/volume.h"
#include "platform/kit.h"
#include "state/state_file.h"
#include "subtitles/subtitles.h"
#include "tests/fake_kit/fake_kit.h"
#include "ui/buttons.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"
#include "ui/ui.h"

namespace {

// Clears the cooldown first so the dispatcher does not answer busy, then passes the command as if
// a button had been hit.
int command(int id) {
  command_cooldown = 0;
  button_command = id;
  return dispatch_command();
}

// One command applied once to *value from before, with the value and cooldown expected afterwards.
struct Step {
  int command;
  int* value;
  int before;
  int after;
  int cooldown;
};

}  // namespace

TEST(OptionCommands, StepsHoldTheirLimitsAndStartInsideThem) {
  fake_reset();
  const Step steps[] = {
      {kCmdVolumeUp, &volume, 100, 100, 150},        {kCmdVolumeDown, &volume, 0, 0, 150},
      {kCmdVolumeStepDown, &volume, 5, 0, 75},       {kCmdVolumeDown, &volume, 137, 95, 150},
      {kCmdVolumeUp, &volume, -40, 5, 150},
      {kCmdImageTimeDown, &image_time, 60, 60, 150}, {kCmdImageTimeUp, &image_time, 1060, 1060, 150},
      {kCmdImageTimeUp, &image_time, 560, 610, 150}, {kCmdImageTimeDown, &image_time, 9000, 1010, 150},
      {kCmdZoomIn, &zoom_percent, 180, 180, 150},    {kCmdZoomOut, &zoom_percent, 20, 20, 150},
      {kCmdZoomOut, &zoom_percent, 400, 175, 150},   {kCmdZoomIn, &zoom_percent, -3, 25, 150},
      {kCmdFontBigger, &subtitle_font_size, 85, 85, 150},
      {kCmdFontBigger, &subtitle_font_size, 80, 85, 150},
      {kCmdFontSmaller, &subtitle_font_size, 25, 25, 150},
      {kCmdFontSmaller, &subtitle_font_size, 300, 80, 150},
      {kCmdCaptionAlphaUp, &caption_alpha, 255, 255, 150},
      {kCmdCaptionAlphaDown, &caption_alpha, 55, 55, 150},
      {kCmdCaptionAlphaDown, &caption_alpha, 1000, 245, 150},
      {kCmdSubtitleRaise, &subtitle_position, 18, 18, 150},
      {kCmdSubtitleLower, &subtitle_position, 0, 0, 150},
      {kCmdSubtitleLower, &subtitle_position, -50, 0, 150},
      {kCmdMoreLines, &subtitle_lines, 0, 3, 150},   {kCmdFewerLines, &subtitle_lines, 3, 0, 150},
      {kCmdMoreLines, &subtitle_lines, 10, 10, 150}, {kCmdFewerLines, &subtitle_lines, 4, 3, 150},
      {kCmdFewerLines, &subtitle_lines, 99, 9, 150}, {kCmdMoreLines, &subtitle_lines, -8, 3, 150},
      {kCmdLongerHold, &subtitle_hold, 10, 10, 150}, {kCmdShorterHold, &subtitle_hold, 0, 0, 150},
      {kCmdShorterHold, &subtitle_hold, 44, 9, 150},
      {kCmdSubtitles, &subtitles_on, 1, 0, 250},     {kCmdSubtitles, &subtitles_on, 0, 1, 250},
      {kCmdResumeOnStart, &resume_on_start, 1, 0, 250},
      {kCmdAlwaysOnTop, &always_on_top, 0, 1, 250},  {kCmdAlwaysOnTop, &always_on_top, 7, 0, 250},
      {kCmdImageMode, &image_mode, 2, 0, 250},       {kCmdFrameMode, &frame_mode, 1, 2, 250},
      {kCmdFitMode, &fit_mode, 9, 0, 250},           {kCmdFitMode, &fit_mode, -4, 1, 250},
      {kCmdCaptionMode, &caption_mode, 3, 0, 250},   {kCmdCaptionMode, &caption_mode, 2, 3, 250},
  };
  for (const Step& s : steps) {
    *s.value = s.before;
    command(s.command);
    EXPECT_EQ(*s.value, s.after) << "command " << s.command << " from " << s.before;
    EXPECT_EQ(command_cooldown, s.cooldown) << "command " << s.command;
  }
}

// Only the key volume steps, and only on kPageControlBar, start the 1000 ms flash; the same step
// on the settings page, or kCmdVolumeUp, leaves it at 0.
TEST(OptionCommands, VolumeFlashesOnlyFromKeysOnPageZero) {
  struct Case {
    int command;
    int page;
    int flash;
  };
  const Case cases[] = {
      {kCmdVolumeStepUp, kPageControlBar, 1000}, {kCmdVolumeStepDown, kPageControlBar, 1000},
      {kCmdVolumeStepUp, kPageSettings, 0},      {kCmdVolumeUp, kPageControlBar, 0},
  };
  for (const Case& c : cases) {
    fake_reset();
    volume_flash_ms = 0;
    menu_page = c.page;
    command(c.command);
    EXPECT_EQ(volume_flash_ms, c.flash) << c.command << " on page " << c.page;
  }
}

TEST(OptionCommands, FolderPageScrollWrapsAndSetsTheRows) {
  struct Case {
    int command;
    int page;
    int scroll_before;
    int scroll_after;
  };
  // The scroll wraps between 0 and 4: back from 0 gives 4, forward from 4 gives 0, and an
  // out-of-range 12 forward gives 0. kCmdShowFolders opens the page at scroll 0.
  const Case cases[] = {
      {kCmdScrollBack, kPageFolders, 0, 4}, {kCmdScrollForward, kPageFolders, 4, 0},
      {kCmdScrollForward, kPageFolders, 1, 2}, {kCmdScrollBack, kPageSettings, 2, 2},
      {kCmdShowFolders, kPageControlBar, 3, 0}, {kCmdScrollForward, kPageFolders, 12, 0},
  };
  for (const Case& c : cases) {
    menu_page = c.page;
    folder_scroll = c.scroll_before;
    selected_row = 3;
    delete_row = 3;
    // Rows start at -5 so that any button the command leaves untouched shows up.
    for (Button& b : folder_buttons) b.row = -5;
    command(c.command);
    EXPECT_EQ(folder_scroll, c.scroll_after) << c.command << " from " << c.scroll_before;
    EXPECT_EQ(command_cooldown, 250);
    bool lines_set = c.page == kPageFolders || c.command == kCmdShowFolders;
    if (!lines_set) {
      EXPECT_EQ(folder_buttons[0].row, -5) << "off page 2 only the cooldown";
      EXPECT_EQ(selected_row, 3);
      continue;
    }
    EXPECT_EQ(menu_page, kPageFolders);
    // Each of the five lines' buttons gets row 5 * scroll + line (scroll 2 gives rows 10 to 14),
    // and the page-number button shows scroll + 1.
    for (int line = 0; line < 5; line++) {
      for (int b = 0; b < kFolderRowButtons; b++) {
        EXPECT_EQ(folder_buttons[line * kFolderRowButtons + b].row, 5 * c.scroll_after + line);
      }
    }
    EXPECT_EQ(folder_buttons[kPageNumberButton].row, c.scroll_after + 1);
    EXPECT_EQ(selected_row, -1);
    EXPECT_EQ(delete_row, -1);
  }
}

TEST(OptionCommands, PageSwitches) {
  struct Case {
    int command;
    int page_before;
    int page_after;
    int cooldown;
  };
  // The other-page commands move only between settings and subtitles; on the folder page or the
  // control bar they change nothing but still set a cooldown. kCmdShowInfo takes 150.
  const Case cases[] = {
      {kCmdShowSettings, kPageControlBar, kPageSettings, 250},
      {kCmdOtherPageUp, kPageSettings, kPageSubtitles, 250},
      {kCmdOtherPageDown, kPageSubtitles, kPageSettings, 250},
      {kCmdOtherPageUp, kPageFolders, kPageFolders, 250},
      {kCmdOtherPageDown, kPageControlBar, kPageControlBar, 250},
      {kCmdShowInfo, kPageControlBar, kPageInfo, 150},
  };
  for (const Case& c : cases) {
    menu_page = c.page_before;
    caption_timer = 2500;
    command(c.command);
    EXPECT_EQ(menu_page, c.page_after) << c.command;
    EXPECT_EQ(command_cooldown, c.cooldown) << c.command;
  }
  // caption_timer is set to 2500 before every case, so this checks only the last case,
  // kCmdShowInfo.
  EXPECT_EQ(caption_timer, 0) << "page 4 leaves the play time on the top panel";
}

TEST(OptionCommands, ClosingAPageWritesTheStateFileEveryTime) {
  fake_reset();
  // The process id in the path keeps runs apart, and the file is removed first so a stale file
  // cannot pass the read.
  snprintf(state_path, sizeof state_path, "/tmp/tasvile_options_%d.dat", static_cast<int>(getpid()));
  remove(state_path);
  static unsigned char bytes[kSaveRecordSize];
  for (int round = 0; round < 2; round++) {
    menu_page = kPageSubtitles;
    // A different zoom in each round shows that the second close rewrote the file rather than
    // leaving the first one.
    zoom_percent = 140 + round;
    command(kCmdClosePage);
    EXPECT_EQ(menu_page, kPageControlBar);
    ASSERT_EQ(kit_read_file(state_path, bytes, kSaveRecordSize), kSaveRecordSize);
    SaveRecord record;
    save_record_read(bytes, record);
    EXPECT_EQ(record.zoom_percent, 140 + round);
  }
  remove(state_path);
}
