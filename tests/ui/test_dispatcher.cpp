// The dispatcher's cooldown, busy and load rules, frame by frame. Each frame is set up
// as the first half of ui_update leaves it: the left button's counters, a key's command
// taken with its cooldown cleared (and the busy rule for a held button), then a button
// hit only while no cooldown runs.
#include <gtest/gtest.h>

#include <vector>

#include "library/folder_commands.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/volume.h"
#include "tests/fake_kit/fake_kit.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"
#include "ui/key_map.h"
#include "ui/ui.h"

namespace {

struct Frame {
  bool left;        // the left button is down
  int key;          // a command from a key, the wheel or a click, -1 none
  int button;       // the command of the button under a held pointer, 0 none
  int result;       // what the dispatcher returns
  int cooldown;     // command_cooldown afterwards
};

constexpr int kFrameMs = 17;

int run_frame(const Frame& f) {
  frame_ms = kFrameMs;
  left_held = f.left ? 1 : 0;
  hold_ms = f.left ? hold_ms + kFrameMs : 0;
  hold_frames = f.left ? hold_frames + 1 : 0;
  button_command = 0;
  if (f.key >= 0) {
    button_command = f.key;
    command_cooldown = 0;
    if (left_held == 1 && menu_timer < 200) command_cooldown = 200;
  }
  if (f.button != 0 && command_cooldown < 1 && left_held == 1) button_command = f.button;
  return dispatch_command();
}

void run_sequence(const std::vector<Frame>& frames) {
  for (size_t i = 0; i < frames.size(); i++) {
    int result = run_frame(frames[i]);
    EXPECT_EQ(result, frames[i].result) << "frame " << i;
    EXPECT_EQ(command_cooldown, frames[i].cooldown) << "frame " << i;
  }
}

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    menu_page = kPageControlBar;
    menu_timer = 500;  // a button under the pointer keeps the menu shown
  }
};

}  // namespace

TEST_F(Dispatcher, AHeldPauseButtonActsOncePerPress) {
  run_sequence({
      {true, -1, kCmdPause, kCmdPause, 500},
      {true, -1, kCmdPause, kCmdBusy, 500},
      {true, -1, kCmdPause, kCmdBusy, 500},
      {false, -1, 0, kCmdBusy, 0},  // the first frame without the button still answers busy
      {true, -1, kCmdPause, kCmdPause, 500},
  });
  EXPECT_EQ(paused, 0) << "two presses: paused and resumed";
}

TEST_F(Dispatcher, KeysAgainstCooldownsAndHeldButtons) {
  // A key clears a held cooldown; the held button is hit again and replaces the key.
  run_sequence({
      {true, -1, kCmdPause, kCmdPause, 500},
      {true, kCmdSeekForward, kCmdPause, kCmdPause, 500},
  });
  EXPECT_EQ(paused, 0);
  // With the button up, a key clears a running cooldown and is carried out at once.
  run_sequence({
      {false, -1, 0, kCmdBusy, 0},
      {false, -1, kCmdVolumeUp, 0, 0},
  });
  command_cooldown = 120;
  run_sequence({{false, kCmdRepeat, 0, kCmdRepeat, 250}});
  EXPECT_EQ(repeat_on, 1);
  // On page 0 with the menu about to hide, a key during a held button is lost.
  command_cooldown = 0;
  menu_timer = 150;
  int volume_before = volume;
  run_sequence({
      {true, kCmdVolumeStepUp, 0, kCmdBusy, 200 - kFrameMs},
      {true, -1, 0, kCmdBusy, 200 - 2 * kFrameMs},
  });
  EXPECT_EQ(volume, volume_before);
}

TEST_F(Dispatcher, AShortCooldownRunsDownWithFrameTime) {
  // 150 ms at 17 ms a frame: busy while a check finds 1 or more, so nine frames.
  std::vector<Frame> frames = {{true, -1, kCmdVolumeUp, kCmdVolumeUp, 150}};
  for (int i = 1; i <= 9; i++) frames.push_back({true, -1, kCmdVolumeUp, kCmdBusy, 150 - i * kFrameMs});
  frames.push_back({true, -1, kCmdVolumeUp, kCmdVolumeUp, 150});
  int start = volume;
  run_sequence(frames);
  EXPECT_EQ(volume, start + 10);
  // A frame without input answers 0, or 54 while a cooldown runs.
  command_cooldown = 0;
  run_sequence({{false, -1, 0, 0, 0}});
  command_cooldown = 40;
  run_sequence({{false, -1, 0, kCmdBusy, 40 - kFrameMs}});
}

TEST_F(Dispatcher, APressDuringALoadComesBackUntouchedAndActsAfterIt) {
  load_kind = kLoadMovie;
  run_sequence({
      {true, -1, kCmdRepeat, kCmdRepeat, 0},
      {true, -1, kCmdRepeat, kCmdRepeat, 0},
  });
  EXPECT_EQ(repeat_on, 0) << "held back, not carried out";
  load_kind = kLoadNone;
  run_sequence({{true, -1, kCmdRepeat, kCmdRepeat, 250}});
  EXPECT_EQ(repeat_on, 1);
  // A running cooldown still answers busy during a load.
  load_kind = kLoadImage;
  run_sequence({{true, -1, kCmdRepeat, kCmdBusy, 250 - kFrameMs}});
}

// Next and previous item are carried out during any load, from a key or a button: a
// load that waits on its disk does not hold the channel. Their cooldown still holds.
TEST_F(Dispatcher, NextAndPreviousItemActDuringALoad) {
  struct Case {
    int load;
    int key, button;
    int command;
    int cursor;  // from 3
  };
  const Case cases[] = {
      {kLoadMovie, kCmdNextItem, 0, kCmdNextItem, 2},      {kLoadSound, -1, kCmdNextItem, kCmdNextItem, 2},
      {kLoadImage, kCmdPreviousItem, 0, kCmdPreviousItem, 4}, {kLoadMovie, -1, kCmdPreviousItem, kCmdPreviousItem, 4},
  };
  for (const Case& c : cases) {
    media_on = 1;
    media_history_cursor = 3;
    command_cooldown = 0;
    load_kind = c.load;
    run_sequence({{true, c.key, c.button, c.command, 250}, {true, -1, c.button, kCmdBusy, 250 - kFrameMs}});
    EXPECT_EQ(media_history_cursor, c.cursor) << c.command << " during load " << c.load;
  }
}

TEST_F(Dispatcher, DoubleClickPageFourClickAndWindowLevelCommands) {
  // The double click undoes its first press's pause toggle and becomes the window switch.
  run_sequence({
      {true, -1, kCmdPause, kCmdPause, 500},
      {false, -1, 0, kCmdBusy, 0},
      {true, kCmdDoubleClick, 0, kCmdWindowMode, 250},
  });
  EXPECT_EQ(paused, 0);
  // A press on page 4 that hits no button goes back to page 0 as 58; so does Ctrl+Q then.
  for (int key : {-1, static_cast<int>(kCmdQuit)}) {
    command_cooldown = 0;
    menu_page = kPageInfo;
    run_sequence({{true, key, 0, kCmdShowInfo, 250}});
    EXPECT_EQ(menu_page, kPageControlBar);
  }
  // Without the button, page 4 stays and Ctrl+Q reaches the main loop without a cooldown.
  command_cooldown = 0;
  menu_page = kPageInfo;
  run_sequence({{false, -1, 0, 0, 0}, {false, kCmdQuit, 0, kCmdQuit, 0}});
  EXPECT_EQ(menu_page, kPageInfo);
  // A folder is opened only in a frame whose dispatch formed the path.
  open_folder_ready = 1;
  load_kind = kLoadImage;
  run_sequence({{false, kCmdOpenFolder, 0, kCmdOpenFolder, 0}});
  EXPECT_EQ(open_folder_ready, 0);
  load_kind = kLoadNone;
  run_sequence({{false, kCmdOpenFolder, 0, kCmdOpenFolder, 250}});
  EXPECT_EQ(open_folder_ready, 1);
}

// Every command the keyboard gives is carried out with its cooldown, or left to the
// main loop (quit). Checked through the key map and the interface as a frame runs them.
TEST(DispatcherKeys, EveryKeyCommandHasItsCooldown) {
  struct KeyCase {
    std::vector<int> keys;
    int command;
    int cooldown;
  };
  const KeyCase cases[] = {
      {{0x38, 0xCB}, kCmdSeekTenMinutesBack, 490}, {{0x38, 0xCD}, kCmdSeekTenMinutesForward, 490},
      {{0x1D, 0xCB}, kCmdSeekMinuteBack, 490},     {{0x1D, 0xCD}, kCmdSeekMinuteForward, 490},
      {{0x1D, 0x10}, kCmdQuit, 0},                 {{0x1C}, kCmdWindowMode, 250},
      {{0x39}, kCmdPause, 500},                    {{0xC9}, kCmdNextItem, 250},
      {{0xD1}, kCmdPreviousItem, 250},             {{0xC8}, kCmdVolumeStepUp, 75},
      {{0xD0}, kCmdVolumeStepDown, 75},            {{0xCB}, kCmdSeekBack, 150},
      {{0xCD}, kCmdSeekForward, 150},              {{0x4E}, kCmdSpeedUp, 250},
      {{0x4A}, kCmdSpeedDown, 250},
  };
  for (const KeyCase& c : cases) {
    fake_reset();
    media_on = 1;  // previous and next act only while something plays
    key_delay_ms = 0;
    command_cooldown = 0;
    char keys[256] = {};
    for (int k : c.keys) keys[k] = 1;
    map_keys(keys);
    int result = ui_update();
    EXPECT_EQ(result, c.command) << c.command;
    EXPECT_EQ(command_cooldown, c.cooldown) << c.command;
  }
}
