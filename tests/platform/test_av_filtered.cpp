// A movie drawn scaled on a renderer that draws on the CPU is filtered: fine diagonal
// lines and small text, scaled down (1280 x 720 to 960 x 540) and up (576 x 324 to
// 960 x 540), upright, mirrored, turned and upside down, show what ffmpeg's lanczos
// scaling of the same frame shows, to within 0.98 SSIM. Each window pixel taking the
// frame's pixel nearest its centre breaks the lines into dashes (about 0.7 to 0.85);
// a bilinear up-scale blurs them (under 0.98).
#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_av_media.h"
#include "tests/platform/test_sdl_fixture.h"

namespace {

constexpr int kWindow = 960;                  // square: the turned picture fits too
constexpr int kLong = 960, kShort = 540;      // the size the movies are drawn at
constexpr double kQuarterTurn = 1.5708;       // the player's own angle, a little off
constexpr double kLeast = 0.98;

// Pixels as 0x..RRGGBB, row after row.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

Picture load_png(const std::string& path) {
  Picture p;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return p;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return p;
  p.w = s->w;
  p.h = s->h;
  p.px.resize(static_cast<size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; y++) memcpy(&p.px[static_cast<size_t>(y) * p.w], sdl_row(s, y), p.w * 4u);
  SDL_FreeSurface(s);
  return p;
}

// Structural similarity of one colour channel over 8 x 8 windows every 4 pixels, the
// constants of the usual definition for 8-bit values.
double channel_ssim(const Picture& a, const Picture& b, int shift) {
  constexpr double kC1 = (0.01 * 255) * (0.01 * 255), kC2 = (0.03 * 255) * (0.03 * 255);
  double sum = 0;
  int windows = 0;
  for (int y = 0; y + 8 <= a.h; y += 4) {
    for (int x = 0; x + 8 <= a.w; x += 4) {
      double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
      for (int j = 0; j < 8; j++) {
        for (int i = 0; i < 8; i++) {
          double p = a.at(x + i, y + j) >> shift & 255, q = b.at(x + i, y + j) >> shift & 255;
          sa += p;
          sb += q;
          saa += p * p;
          sbb += q * q;
          sab += p * q;
        }
      }
      double ma = sa / 64, mb = sb / 64;
      double va = saa / 64 - ma * ma, vb = sbb / 64 - mb * mb, cov = sab / 64 - ma * mb;
      sum += (2 * ma * mb + kC1) * (2 * cov + kC2) / ((ma * ma + mb * mb + kC1) * (va + vb + kC2));
      windows++;
    }
  }
  return windows ? sum / windows : 0;
}

double ssim(const Picture& a, const Picture& b) {
  return (channel_ssim(a, b, 16) + channel_ssim(a, b, 8) + channel_ssim(a, b, 0)) / 3;
}

struct Placement {
  const char* name;
  int quarter_turns;
  bool mirror;
};

// The reference as the placement shows it: the rectangle of the window it covers.
Picture placed(const Picture& ref, const Placement& p) {
  bool turned = p.quarter_turns % 2 == 1;
  Picture out;
  out.w = turned ? ref.h : ref.w;
  out.h = turned ? ref.w : ref.h;
  out.px.resize(ref.px.size());
  for (int y = 0; y < out.h; y++) {
    for (int x = 0; x < out.w; x++) {
      // Back from the window to the frame: undo the turn (clockwise), then the mirror.
      int u = x, v = y;
      switch (p.quarter_turns) {
        case 1: u = y, v = ref.h - 1 - x; break;
        case 2: u = ref.w - 1 - x, v = ref.h - 1 - y; break;
        case 3: u = ref.w - 1 - y, v = x; break;
        default: break;
      }
      if (p.mirror) u = ref.w - 1 - u;
      out.px[static_cast<size_t>(y) * out.w + x] = ref.at(u, v) & 0xFFFFFF;
    }
  }
  return out;
}

class TvkFilteredTest : public SdlKit {
 protected:
  void SetUp() override {
    screen_w = screen_h = kWindow;
    SdlKit::SetUp();
  }
  void TearDown() override {
    sdl_test_renderer_software(-1);
    SdlKit::TearDown();
  }

  // The window's rectangle the movie covers, drawn at kLong x kShort in the middle.
  Picture drawn(int movie, const Placement& p) {
    int w = 0, h = 0;
    EXPECT_EQ(kit_image_size(movie, &w, &h), 0);
    kit_set_target(kBackBuffer);
    kit_blend(kBlendPremultiplied, 255);
    kit_clear_target();
    kit_draw_pivot_xy(kWindow / 2.0f, kWindow / 2.0f, w / 2.0f, h / 2.0f, static_cast<double>(kLong) / w,
                      static_cast<double>(kShort) / h, p.quarter_turns * kQuarterTurn, movie, 0, p.mirror, 0);
    bool turned = p.quarter_turns % 2 == 1;
    Picture out;
    out.w = turned ? kShort : kLong;
    out.h = turned ? kLong : kShort;
    out.px.resize(static_cast<size_t>(out.w) * out.h);
    EXPECT_EQ(sdl_read_pixels(kBackBuffer, (kWindow - out.w) / 2, (kWindow - out.h) / 2, out.w, out.h,
                              out.px.data()),
              0);
    kit_present();
    for (uint32_t& px : out.px) px &= 0xFFFFFF;
    return out;
  }
};

const Placement kPlacements[] = {
    {"upright", 0, false},       {"mirrored", 0, true}, {"turned", 1, false},
    {"turned_mirrored", 1, true}, {"upside_down", 2, false}, {"turned_back", 3, false},
};

// Fine lines and text scaled down and up against the lanczos scaling of the same frame.
TEST_F(TvkFilteredTest, ScaledMovieShowsWhatALanczosScalerMakes) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  sdl_test_renderer_software(1);
  for (const char* name : {"fine_down", "fine_up"}) {
    Picture ref = load_png(tvk_media((std::string(name) + "_lanczos.png").c_str()));
    ASSERT_EQ(ref.w, kLong) << name;
    ASSERT_EQ(ref.h, kShort) << name;
    int movie = kit_load_image(tvk_media((std::string(name) + ".mp4").c_str()).c_str(), 0);
    ASSERT_NE(movie, -1) << name;
    for (const Placement& p : kPlacements) {
      double s = ssim(drawn(movie, p), placed(ref, p));
      EXPECT_GE(s, kLeast) << name << ", " << p.name;
    }
    kit_release(movie);
  }
}

// On a GPU renderer the frame's YUV texture is drawn: sampled with filtering.
TEST_F(TvkFilteredTest, YuvTextureIsDrawnFiltered) {
  sdl_test_renderer_software(0);
  int movie = kit_load_image(tvk_media("fine_up.mp4").c_str(), 0);
  ASSERT_NE(movie, -1);
  drawn(movie, kPlacements[0]);
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  ASSERT_TRUE(tvk_movie_texture(kit_handle_find(movie)->data, &texture, &w, &h));
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  ASSERT_EQ(SDL_GetTextureScaleMode(texture, &mode), 0);
  EXPECT_EQ(mode, SDL_ScaleModeLinear);
  kit_release(movie);
}

}  // namespace
