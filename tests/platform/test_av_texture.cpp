// The movie's frame as the kit draws it: uploaded planes and colour matrix give
// back the decoded picture.
#include <cmath>

#include "platform/sdl/sdl.h"
#include "test_av_media.h"

namespace {

class AvTextureTest : public ::testing::TestWithParam<const char*> {};

// mp4 frames are 4:2:0 and go up as they are; the Theora ones are 4:4:4 and are
// converted first.
TEST_P(AvTextureTest, DrawnFrameMatchesTheDecodedLuma) {
  if (!av_start_kit()) GTEST_SKIP() << "no renderer";
  int h = kit_load_image(av_media(GetParam()).c_str(), 0);
  ASSERT_NE(h, -1);
  ASSERT_EQ(kit_movie_seek_frame(h, 20), 0);
  int screen = kit_make_screen(160, 120, 0);
  ASSERT_NE(screen, -1);
  kit_set_target(screen);
  kit_clear_target();
  kit_blend(kBlendPremultiplied, 255);
  kit_draw(0, 0, h, 0);
  std::vector<uint32_t> argb(160 * 120);
  ASSERT_EQ(sdl_read_pixels(screen, 0, 0, 160, 120, argb.data()), 0);
  kit_set_target(kBackBuffer);
  uint8_t luma[160 * 120];
  int w, hh;
  ASSERT_TRUE(av_test_movie_luma(h, luma, sizeof luma, &w, &hh));
  double diff = 0;
  for (int i = 0; i < 160 * 120; i++) {
    uint32_t p = argb[i];
    double r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    double y = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255;  // BT.601, video range
    diff += std::fabs(y - luma[i]);
  }
  EXPECT_LT(diff / (160 * 120), 2.5);
  kit_release(screen);
  kit_release(h);
}

INSTANTIATE_TEST_SUITE_P(Formats, AvTextureTest, ::testing::Values("good.mp4", "good.ogv"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(n.find('.') + 1);
                         });

}  // namespace
