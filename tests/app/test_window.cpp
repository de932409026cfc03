/*
 * Checks window start-up and window modes against the scripted kit. Each test resets the fake,
 * sets its displays or failure flags and calls init_window_and_kit. It then reads back what the
 * kit was told (graphics size, borderless, show state, dropping) next to the window globals. Mode
 * changes are driven by setting window_mode or window_framed and then calling apply_window_mode.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/window.h"
#include "tests/fake_kit/fake_kit.h"

// One start-up scenario. Each display is {x, y, width, height, flag}, and the flagged display's
// size becomes the primary size. The expected drawing-screen size, default window size and primary
// size follow.
struct DisplayCase {
  std::vector<std::array<int, 5>> displays;
  int draw_w, draw_h, default_w, default_h, primary_w, primary_h;
};

TEST(Window, DrawScreenAndDefaultSizeFromTheDisplays) {
  // The drawing screen is the largest width and height over all displays, but at least 720 each.
  // Case two gives 1920 by 1920, and the 640x480 case gives 720 by 720. The default window is
  // three quarters of the smallest width and height: 1080*0.75 = 810 in case two. With no displays
  // the default is 0 by 0 and the preset primary size stays.
  const DisplayCase cases[] = {
      {{{0, 0, 2560, 1440, 1}, {2560, 0, 1920, 1080, 0}}, 2560, 1440, 1440, 810, 2560, 1440},
      {{{0, 0, 1920, 1080, 1}, {1920, 0, 1080, 1920, 0}}, 1920, 1920, 810, 810, 1920, 1080},
      {{}, 720, 720, 0, 0, 1920, 1080},
      {{{0, 0, 640, 480, 1}}, 720, 720, 480, 360, 640, 480},
  };
  // Resetting the fake for each case keeps displays and graphics size from carrying over. The
  // primary size is preset each time so the empty case can show it untouched.
  for (const DisplayCase& c : cases) {
    fake_reset();
    primary_width = 1920;
    primary_height = 1080;
    fake.displays = c.displays;
    ASSERT_EQ(init_window_and_kit(), 0);
    EXPECT_EQ(fake.graphics_w, c.draw_w);
    EXPECT_EQ(fake.graphics_h, c.draw_h);
    EXPECT_EQ(window_width, c.default_w);
    EXPECT_EQ(window_height, c.default_h);
    EXPECT_EQ(primary_width, c.primary_w);
    EXPECT_EQ(primary_height, c.primary_h);
  }
}

// Fields are 4-byte little-endian ints, so field 1 fills bytes 4..7 and field 3 bytes 12..15. The
// value -2 in two's complement puts 0xFE in byte 12 and 0xFF in byte 15.
TEST(Window, RecordFieldsAreLittleEndian) {
  WindowRecord r = {};
  set_window_record_field(r, 3, -2);
  set_window_record_field(r, 1, 0x01020304);
  EXPECT_EQ(r.bytes[4], 0x04);
  EXPECT_EQ(r.bytes[7], 0x01);
  EXPECT_EQ(r.bytes[12], 0xFE);
  EXPECT_EQ(r.bytes[15], 0xFF);
  EXPECT_EQ(window_record_field(r, 3), -2);
  EXPECT_EQ(window_record_field(r, 1), 0x01020304);
}

TEST(Window, KitThatCannotStartEndsTheStartUp) {
  fake_reset();
  fake.displays.push_back({0, 0, 1920, 1080, 1});
  fake.start_fails = true;
  EXPECT_EQ(init_window_and_kit(), -1);
  // -1 is the value before any window mode has been applied.
  EXPECT_EQ(applied_window_mode, -1) << "nothing after the kit start runs";
}

TEST(Window, BorderlessDoesNotSurviveATripThroughMaximised) {
  fake_reset();
  fake.displays.push_back({0, 0, 1920, 1080, 1});
  ASSERT_EQ(init_window_and_kit(), 0);
  // A cleared window_framed makes mode 0 borderless. Going through mode 1 and back to 0 must
  // return framed, with the kit told to restore.
  window_framed = 0;
  apply_window_mode(-1);
  EXPECT_EQ(fake.borderless, 1);
  window_mode = 1;
  apply_window_mode(-1);
  window_mode = 0;
  apply_window_mode(-1);
  EXPECT_EQ(window_framed, 1);
  EXPECT_EQ(fake.borderless, 0);
  EXPECT_EQ(fake.show_state, kShowRestore);
}

TEST(Window, DroppingIsOffInExclusiveFullScreenAndOnOtherwise) {
  fake_reset();
  fake.displays.push_back({0, 0, 1920, 1080, 1});
  ASSERT_EQ(init_window_and_kit(), 0);
  EXPECT_EQ(fake.drop_enabled, 1);
  // The second reset clears drop_enabled from start-up, so the next apply must set it itself.
  fake_reset();
  fake.displays.push_back({0, 0, 1920, 1080, 1});
  window_mode = 2;
  applied_window_mode = -1;
  apply_window_mode(1);
  EXPECT_EQ(fake.drop_enabled, 0);
  EXPECT_EQ(fake.windowed, 0);
}
