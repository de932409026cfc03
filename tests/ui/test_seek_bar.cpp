/*
 * Tests the seek bar on the control bar over a 608 s sound. press() places the pointer, clears
 * button_command, runs seek_bar_update with the left button held, and returns the command the bar
 * set. The fake sound records the last seek, so a seek_ms of -1 means the bar did not seek.
 */
#include "ui/seek_bar.h"

#include "tests/ui/ui_fixture.h"

namespace {

class SeekBarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    fake_add_sound("/media/long.mp3", 608000);  // one panel column is one second
    media_handle = kit_sound_load("/media/long.mp3", 1, 0);
    media_state = kMediaSoundPlaying;
    media_on = 1;
    media_total_ms = 608000;
  }
  FakeMediaObject& sound() { return *fake_media_find(media_handle); }
  // The bar's answer to the left button held at panel point (u, v) of the control bar.
  int press(int u, int v = 100) {
    point_at(u, v, true);
    left_held = 1;
    button_command = 0;
    seek_bar_update();
    return button_command;
  }
};

}  // namespace

// Column u seeks to (u - 45) * 1000 ms, clamped to 0..607000. For example, 350 gives 305000,
// columns 1 to 44 give 0 and 699 gives 607000. Columns 0 and 700, and rows 45 and 140, fall
// outside the press area. Each case clears seek_lock_ms first, so no earlier seek holds the next
// one back.
TEST_F(SeekBarTest, ColumnsMapOntoTheLengthFrom45To652) {
  struct Case {
    int u, v;
    int command, seek_ms;  // seek_ms -1: no seek
  } cases[] = {
      {0, 100, kCmdNone, -1},       {1, 100, kCmdSeekBarDone, 0},        {44, 100, kCmdSeekBarDone, 0},
      {45, 100, kCmdSeekBarDone, 0}, {46, 100, kCmdSeekBarDone, 1000},   {350, 100, kCmdSeekBarDone, 305000},
      {652, 100, kCmdSeekBarDone, 607000}, {699, 100, kCmdSeekBarDone, 607000}, {700, 100, kCmdNone, -1},
      {300, 45, kCmdNone, -1},      {300, 46, kCmdSeekBarDone, 255000},  {300, 139, kCmdSeekBarDone, 255000},
      {300, 140, kCmdNone, -1},
  };
  for (const Case& c : cases) {
    seek_lock_ms = 0;
    sound().seek_ms = -1;
    EXPECT_EQ(press(c.u, c.v), c.command) << c.u << "," << c.v;
    EXPECT_EQ(sound().seek_ms, c.seek_ms) << c.u << "," << c.v;
  }
}

// While the button stays held, a new seek waits until 18 frames of 17 ms (306 ms) have passed. The
// frames between answer kCmdBusy.
TEST_F(SeekBarTest, DraggingSeeksAboutThreeTimesASecond) {
  std::vector<int> commands;
  int seeks = 0;
  for (int f = 0; f < 60; f++) {  // 1020 ms, the pointer sweeping right
    sound().seek_ms = -1;
    commands.push_back(press(100 + 5 * f));
    if (sound().seek_ms >= 0) {
      seeks++;
      EXPECT_EQ(sound().seek_ms, (100 + 5 * f - 45) * 1000);
    }
  }
  EXPECT_EQ(seeks, 4);  // frames 0, 18, 36 and 54: every 306 ms of 17 ms frames
  for (int f = 1; f < 18; f++) EXPECT_EQ(commands[f], kCmdBusy) << f;
  EXPECT_EQ(commands[18], kCmdSeekBarDone);
}

TEST_F(SeekBarTest, ACooldownRefusesThePressAndLeavesTheLockAlone) {
  command_cooldown = 1;
  EXPECT_EQ(press(300), kCmdBusy);
  EXPECT_EQ(seek_lock_ms, 0);
  EXPECT_EQ(sound().seek_ms, -1);
}

// A length of 0 or 1 ms counts as unknown. Nothing is drawn, the press is ignored, and
// seek_lock_ms keeps its value.
TEST_F(SeekBarTest, WithoutAKnownLengthTheBarIsNeitherDrawnNorPressed) {
  for (int total : {0, 1}) {
    media_total_ms = total;
    seek_lock_ms = 100;
    fake_clear_draws();
    EXPECT_EQ(press(300), kCmdNone);
    EXPECT_TRUE(fake.draws.empty());
    EXPECT_EQ(seek_lock_ms, 100);
  }
}

// The knob's x is 45 plus the position in whole seconds, with no clamp. So 1216000 ms puts it at
// 1261, past the bar's last column 652.
TEST_F(SeekBarTest, TheKnobShowsThePositionUnclamped) {
  struct Case {
    int play, x;
  } cases[] = {{0, 45}, {304000, 349}, {608000, 653}, {1216000, 1261}};
  for (const Case& c : cases) {
    play_ms = c.play;
    left_held = 0;
    fake_clear_draws();
    seek_bar_update();
    const FakeDraw bar = draws_of(kSeekBar).at(0);
    EXPECT_EQ(bar.v[0], 0);
    EXPECT_EQ(bar.v[1], 75);
    const FakeDraw knob = draws_of(kCellBase + 21).at(0);
    EXPECT_EQ(knob.v[0], c.x);
    EXPECT_EQ(knob.v[1], 127);
    EXPECT_EQ(knob.v[2], 24);
    EXPECT_EQ(knob.v[3], 25);
  }
}

// With menu_timer at 0, one ui_update both wakes the menu and takes the press. Column 400 seeks to
// (400 - 45) * 1000 = 355000 ms.
TEST_F(SeekBarTest, APressOnTheHiddenBarWakesTheMenuAndSeeks) {
  menu_timer = 0;
  point_at(400, 100, true);
  last_pointer_x = pointer_x;
  last_pointer_y = pointer_y;
  mouse_left = 1;
  EXPECT_EQ(ui_update(), kCmdSeekBarDone);
  EXPECT_EQ(sound().seek_ms, 355000);
  // Nothing plays: the control bar has no seek bar and the press is on the bare picture.
  media_on = 0;
  seek_lock_ms = 0;
  command_cooldown = 0;
  EXPECT_EQ(ui_update(), kCmdNone);
}
