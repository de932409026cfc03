// The movie's frame as the kit draws it: uploaded planes and colour matrix give
// back the decoded picture.
#include <cmath>

#include "platform/sdl/sdl.h"
#include "test_av_media.h"

namespace {

struct TextureCase {
  const char* file;
  int w, h;
  bool full_range;
};
void PrintTo(const TextureCase& c, std::ostream* os) { *os << c.file; }

class TvkTextureTest : public ::testing::TestWithParam<TextureCase> {};

// mp4 frames are 4:2:0 and go up as they are; the Theora ones are 4:4:4, the
// Motion JPEG ones full-range 4:4:4 of an odd size, and two H.264 movies are 10-bit
// and 4:2:2: all are converted on the video thread first.
TEST_P(TvkTextureTest, DrawnFrameMatchesTheDecodedLuma) {
  if (!tvk_start_kit()) GTEST_SKIP() << "no renderer";
  const TextureCase& c = GetParam();
  int h = kit_load_image(tvk_media(c.file).c_str(), 0);
  ASSERT_NE(h, -1);
  ASSERT_EQ(kit_movie_seek_frame(h, 20), 0);
  ASSERT_TRUE(tvk_wait_seek(h));
  EXPECT_TRUE(tvk_test_movie_uploads_as_is(h)) << "the window thread would convert it";
  int tw = 0, th = 0;
  ASSERT_EQ(kit_image_size(h, &tw, &th), 0);
  ASSERT_EQ(tw, c.w);
  ASSERT_EQ(th, c.h);
  int screen = kit_make_screen(c.w, c.h, 0);
  ASSERT_NE(screen, -1);
  kit_set_target(screen);
  kit_clear_target();
  kit_blend(kBlendPremultiplied, 255);
  kit_draw(0, 0, h, 0);
  int n = c.w * c.h;
  std::vector<uint32_t> argb(n);
  ASSERT_EQ(sdl_read_pixels(screen, 0, 0, c.w, c.h, argb.data()), 0);
  kit_set_target(kBackBuffer);
  std::vector<uint8_t> luma(n);
  int w, hh;
  ASSERT_TRUE(tvk_test_movie_luma(h, luma.data(), n, &w, &hh));
  double diff = 0;
  for (int i = 0; i < n; i++) {
    uint32_t p = argb[i];
    double r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    double y = 0.299 * r + 0.587 * g + 0.114 * b;  // BT.601
    if (!c.full_range) y = 16 + y * 219 / 255;
    diff += std::fabs(y - luma[i]);
  }
  EXPECT_LT(diff / n, 2.5);
  kit_release(screen);
  kit_release(h);
}

INSTANTIATE_TEST_SUITE_P(Formats, TvkTextureTest,
                         ::testing::Values(TextureCase{"good.mp4", 160, 120, false},
                                           TextureCase{"good.ogv", 160, 120, false},
                                           TextureCase{"odd.avi", 161, 121, true},
                                           TextureCase{"deep10.mp4", 160, 120, false},
                                           TextureCase{"yuv422.mp4", 160, 120, false}),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.')) + "_" + n.substr(n.find('.') + 1);
                         });

}  // namespace
