/*
 * Checks that compute_layout derives the interface scale and the centre from the client size, and
 * clips that size to a cap on the usable area.
 */
#include <gtest/gtest.h>

#include "app/layout.h"

struct LayoutCase {
  int w, h;
  double scale;
  int cx, cy;
};

TEST(Layout, ScaleAndCentreFollowTheClientSize) {
  // The scale is capped at 1.0 and floored at 0.3. The centre is half the size rounded down, so a
  // client 1281 wide centres at 640.
  const LayoutCase cases[] = {
      {1920, 1080, 1.0, 960, 540},  {1280, 720, 720 / 1080.0, 640, 360},
      {400, 900, 400 / 700.0, 200, 450}, {150, 150, 0.3, 75, 75},
      {2560, 1440, 1.0, 1280, 720}, {0, 0, 0.3, 0, 0},
      {1281, 720, 720 / 1080.0, 640, 360},
  };
  layout_cap_width = 2560;
  layout_cap_height = 1440;
  for (const LayoutCase& c : cases) {
    compute_layout(c.w, c.h);
    EXPECT_NEAR(ui_scale, c.scale, 1e-6) << c.w << "x" << c.h;
    EXPECT_EQ(centre_x, c.cx) << c.w << "x" << c.h;
    EXPECT_EQ(centre_y, c.cy) << c.w << "x" << c.h;
  }
}

TEST(Layout, ClientLargerThanTheLargestDisplayUsesTheTopLeftPart) {
  layout_cap_width = 1920;
  layout_cap_height = 1080;
  // A 3000x1500 client against a 1920x1080 cap: the usable area is the cap, centred at its half,
  // 960.
  compute_layout(3000, 1500);
  EXPECT_EQ(usable_width, 1920);
  EXPECT_EQ(usable_height, 1080);
  EXPECT_EQ(centre_x, 960);
  EXPECT_DOUBLE_EQ(ui_scale, 1.0);
}
