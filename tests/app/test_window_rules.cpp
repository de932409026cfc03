/*
 * Drives whole frames through the AppTest fixture and checks the window-level rules. These are
 * Enter switching the window mode under a 300 ms lock, the wheel turned into page-dependent
 * commands under its own lock, quit and close, file drops, always-on-top, the right button
 * toggling the frame, and presses on the picture. Each test sets pending_command, the menu page or
 * the fake's input, runs frame(), then reads globals and kit state. By the tests' own comments 30
 * frames make 500 ms, about 16.7 ms a frame.
 */
#include <cstring>
#include <string>

#include "library/extensions.h"
#include "library/folder_commands.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "tests/app/app_fixture.h"
#include "ui/commands.h"
#include "ui/key_map.h"
#include "ui/ui.h"

TEST_F(AppTest, EnterSwitchesBetweenWindowAndBorderlessMaximisedOncePerLock) {
  frames(2);
  pending_command = kCmdWindowMode;
  frame();
  EXPECT_EQ(window_mode, 1);
  EXPECT_EQ(fake.show_state, kShowMaximise);
  EXPECT_EQ(menu_timer, -1);
  pending_command = kCmdWindowMode;  // within 300 ms: refused
  frame();
  EXPECT_EQ(window_mode, 1);
  // Twenty frames, about 333 ms, outlast the 300 ms lock, so the next Enter returns to mode 0.
  frames(20);
  pending_command = kCmdWindowMode;
  frame();
  EXPECT_EQ(window_mode, 0);
  EXPECT_EQ(fake.show_state, kShowRestore);
  EXPECT_EQ(fake.borderless, 0);
}

// Mode 2 is applied directly, so Enter meets exclusive full screen already in place.
TEST_F(AppTest, EnterDoesNothingInExclusiveFullScreen) {
  window_mode = 2;
  apply_window_mode(-1);
  pending_command = kCmdWindowMode;
  frame();
  EXPECT_EQ(window_mode, 2);
}

// The wheel and a quit are pending in the same frame. The wheel's command overwrites
// pending_command, so the quit is never acted on.
TEST_F(AppTest, TheWheelTakesPrecedenceOverAWindowLevelCommand) {
  frames(2);
  menu_page = kPageControlBar;
  fake.wheel = 1;
  pending_command = kCmdQuit;
  EXPECT_EQ(frame(), kFrameGoOn) << "the wheel rule wins: no quit in this frame";
  EXPECT_EQ(pending_command, kCmdVolumeStepUp);
}

// The menu page, the notches handed to the fake for one frame, and the command expected in
// pending_command afterwards.
struct WheelCase {
  int page, notches, command;
};

class WheelTest : public AppTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, StepsByPage) {
  frames(2);
  menu_page = GetParam().page;
  fake.wheel = GetParam().notches;
  frame();
  EXPECT_EQ(pending_command, GetParam().command);
}

// On the folders page -2 notches give the same single scroll-forward as -1. A positive turn
// scrolls back, and on the info page the wheel leaves no command.
INSTANTIATE_TEST_SUITE_P(Pages, WheelTest,
                         ::testing::Values(
                             WheelCase{kPageControlBar, 1, kCmdVolumeStepUp},
                             WheelCase{kPageControlBar, -1, kCmdVolumeStepDown},
                             WheelCase{kPageSettings, 1, kCmdOtherPageUp},
                             WheelCase{kPageSubtitles, -1, kCmdOtherPageDown},
                             WheelCase{kPageFolders, 1, kCmdScrollBack},
                             WheelCase{kPageFolders, -2, kCmdScrollForward},
                             WheelCase{kPageInfo, 1, kNoPendingCommand}));

// The first turn acts at once. Turning every frame for 500 ms more yields only 2 or 3 steps, about
// one per 200 ms, and the range allows for where frames fall against the lock.
TEST_F(AppTest, WheelOnMenuPagesIsLockedFor200Ms) {
  frames(2);
  menu_page = kPageFolders;
  fake.wheel = -1;
  frame();
  EXPECT_EQ(pending_command, kCmdScrollForward);
  pending_command = kNoPendingCommand;
  int steps = 0;
  for (int i = 0; i < 30; i++) {  // 500 ms of turning
    fake.wheel = -1;
    frame();
    if (pending_command == kCmdScrollForward) steps++;
    pending_command = kNoPendingCommand;
  }
  EXPECT_GE(steps, 2);
  EXPECT_LE(steps, 3);
}

// Enter starts the 300 ms lock, so a quit inside it returns kFrameGoOn. After 20 more frames the
// lock is over and quit ends the loop.
TEST_F(AppTest, QuitEndsTheLoopUnlessTheLockRuns) {
  frames(2);
  pending_command = kCmdWindowMode;
  frame();
  pending_command = kCmdQuit;
  EXPECT_EQ(frame(), kFrameGoOn) << "quit within the lock is ignored";
  frames(20);
  pending_command = kCmdQuit;
  EXPECT_EQ(frame(), kFrameQuit);
}

// The queued drop is still in the fake afterwards, which shows the close request returns before
// drops are taken.
TEST_F(AppTest, CloseRequestEndsTheFrameRightAfterTheKeys) {
  frames(2);
  fake.quit_requested = 1;
  fake.drops.push_back("/nowhere/clip.mp4");
  EXPECT_EQ(frame(), kFrameClose);
  EXPECT_EQ(fake.drops.size(), 1u) << "nothing after the close request runs";
}

TEST_F(AppTest, OnlyTheOldestPathOfADropIsUsed) {
  strcpy(extension_table[1], ".mp4");
  // At 305 characters this path is refused whole rather than cut, leaving external_path empty.
  const std::string too_long = "/" + std::string(300, 'a') + ".mp4";
  struct Case {
    const char* what;
    std::string first;
    const char* taken;  // external_path afterwards
  } cases[] = {
      {"two files", "/drop/first.mp4", "/drop/first.mp4"},
      {"the oldest refused for its length", too_long, ""},
  };
  for (const Case& c : cases) {
    // Cleared for each case so a path from the previous case cannot pass the check.
    external_path[0] = 0;
    frames(2);
    fake.drops = {c.first, "/drop/second.mp4"};
    frame();
    EXPECT_STREQ(external_path, c.taken) << c.what;
    EXPECT_TRUE(fake.drops.empty()) << c.what << ": the rest of the drop is forgotten";
    // Two more frames must not pick up the second path later.
    frames(2);
    EXPECT_STREQ(external_path, c.taken) << c.what;
  }
}

TEST_F(AppTest, AlwaysOnTopFollowsTheFlagWhenUnlocked) {
  frames(2);
  always_on_top = 0;
  pending_command = kCmdAlwaysOnTop;
  frame();
  EXPECT_EQ(always_on_top, 1) << "the dispatcher switched the flag";
  EXPECT_EQ(fake.topmost, 1);
}

// A stale ready flag plus a running load makes the open-folder command do nothing lasting. So the
// following Enter is not locked and switches to mode 1. After the lock expires, a real folder open
// locks the window, and the next Enter is refused, leaving mode 1.
TEST_F(AppTest, OpenFolderLocksOnlyWhenTheDispatcherFormedThePath) {
  frames(2);
  open_folder_ready = 1;  // left over from an earlier frame
  load_kind = kLoadImage;
  pending_command = kCmdOpenFolder;
  frame();
  load_kind = kLoadNone;
  pending_command = kCmdWindowMode;
  frame();
  EXPECT_EQ(window_mode, 1) << "a 76 held back by a load starts no lock";
  frames(20);
  pending_command = kCmdOpenFolder;
  frame();
  pending_command = kCmdWindowMode;
  frame();
  EXPECT_EQ(window_mode, 1) << "an opened folder locks the window for 300 ms";
}

// Holding the right button for 30 frames toggles window_framed in the first frame and again after
// 300 ms. The fake's borderless flag must end as the opposite of window_framed.
TEST_F(AppTest, RightButtonTogglesTheFrameEvery300Ms) {
  frames(2);
  fake.mouse_buttons = 2;
  int toggles = 0, framed = window_framed;
  for (int i = 0; i < 30; i++) {  // 500 ms held: toggles at 0 and 300 ms
    frame();
    if (window_framed != framed) toggles++;
    framed = window_framed;
  }
  EXPECT_EQ(toggles, 2);
  EXPECT_EQ(fake.borderless, window_framed ? 0 : 1);
}

// A gap of 5 frames (about 83 ms) lies inside 11..229 ms and makes a double click. A gap of 15
// frames (250 ms) is past it, so the press pauses again.
TEST_F(AppTest, PressesOnTheBarePictureAndDoubleClicks) {
  frames(2);
  menu_page = kPageControlBar;
  fake.mouse_buttons = 1;
  frame();
  EXPECT_EQ(pending_command, kCmdPause) << "a plain press pauses";
  pending_command = kNoPendingCommand;
  fake.mouse_buttons = 0;
  frames(5);  // about 83 ms up
  fake.mouse_buttons = 1;
  frame();
  EXPECT_EQ(pending_command, kCmdDoubleClick) << "a second press 11..229 ms later is a double click";
  pending_command = kNoPendingCommand;
  fake.mouse_buttons = 0;
  frames(15);  // 250 ms up
  fake.mouse_buttons = 1;
  frame();
  EXPECT_EQ(pending_command, kCmdPause);
}

TEST_F(AppTest, PressesOnMenuPagesNeverPause) {
  frames(2);
  menu_page = kPageFolders;
  fake.mouse_buttons = 1;
  frame();
  EXPECT_EQ(pending_command, kNoPendingCommand);
}
