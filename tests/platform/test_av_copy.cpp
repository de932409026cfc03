// On a renderer that draws on the CPU a movie drawn upright, mirrored, upside down or
// turned by a quarter into the window is made once into the pixels it covers and
// copied in 1:1. The window must show what the YUV texture drawn by the renderer shows:
// at the movie's own size the same pixels in the same places; scaled (the copy with a
// finer filter than the texture's) the same colours wherever the picture is flat. Both
// show the frame's matrix and range. Whether the scaled copy is filtered well is
// test_av_filtered.cpp's.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "test_av_media.h"
#include "tests/platform/test_sdl_fixture.h"

namespace {

constexpr int kWindowW = 320, kWindowH = 240;
// Both ways round to whole levels from slightly different arithmetic.
constexpr int kLevels = 4;
// A pixel counts as flat when no channel varies by more than kFlatLevels within
// kFlatReach pixels of it in the texture's picture: past the reach of either filter's
// edges (bicubic rings for two frame pixels, 3.2 window pixels at the largest scale).
// There the two agree within kFlatApart: the texture blends the colour planes between
// their samples, the copy repeats each over the two pixels it covers once scaled. A
// wrong matrix or range is ten levels and more off in the test pictures' colours.
constexpr int kFlatReach = 4, kFlatLevels = 2, kFlatApart = 8;
constexpr int kLeastFlat = 1000;  // flat pixels compared, at least

int channel_difference(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    d = std::max(d, std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255)));
  }
  return d;
}

int largest_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int* at) {
  int largest = 0;
  for (size_t i = 0; i < a.size(); i++) {
    int d = channel_difference(a[i], b[i]);
    if (d > largest) {
      largest = d;
      *at = static_cast<int>(i);
    }
  }
  return largest;
}

bool flat(const std::vector<uint32_t>& px, int x, int y) {
  if (x < kFlatReach || y < kFlatReach || x >= kWindowW - kFlatReach || y >= kWindowH - kFlatReach) return false;
  uint32_t centre = px[y * kWindowW + x];
  for (int dy = -kFlatReach; dy <= kFlatReach; dy++) {
    for (int dx = -kFlatReach; dx <= kFlatReach; dx++) {
      if (channel_difference(px[(y + dy) * kWindowW + x + dx], centre) > kFlatLevels) return false;
    }
  }
  return true;
}

// The largest difference over the flat pixels of `texture` that are not black (where
// the movie is), and how many there were.
int largest_flat_difference(const std::vector<uint32_t>& texture, const std::vector<uint32_t>& copy, int* at,
                            int* compared) {
  int largest = 0;
  *compared = 0;
  for (int y = 0; y < kWindowH; y++) {
    for (int x = 0; x < kWindowW; x++) {
      int i = y * kWindowW + x;
      if ((texture[i] & 0xFFFFFF) == 0 || !flat(texture, x, y)) continue;
      ++*compared;
      int d = channel_difference(texture[i], copy[i]);
      if (d > largest) {
        largest = d;
        *at = i;
      }
    }
  }
  return largest;
}

class TvkCopyTest : public SdlKit {
 protected:
  void SetUp() override {
    screen_w = kWindowW;
    screen_h = kWindowH;
    SdlKit::SetUp();
  }
  void TearDown() override {
    sdl_test_renderer_software(-1);
    SdlKit::TearDown();
  }

  // The movie standing on its frame 10.
  int open(const char* file) {
    int h = kit_load_image(tvk_media(file).c_str(), 0);
    EXPECT_NE(h, -1) << file;
    if (h == -1) return -1;
    EXPECT_EQ(kit_movie_seek_frame(h, 10), 0);
    EXPECT_TRUE(tvk_wait_seek(h));
    return h;
  }

  void* movie_of(int handle) { return kit_handle_find(handle)->data; }

  // Window copies of movie frames (a frame that is one picture is copied too).
  static int movie_copies() { return sdl_window_copies() - sdl_picture_copies(); }
  // The window after draw, with the renderer taken as a GPU (the YUV texture) or as
  // software; copies, when set, receives how many movie frames were copied.
  std::vector<uint32_t> window_after(bool software, const std::function<void()>& draw, int* copies = nullptr) {
    sdl_test_renderer_software(software ? 1 : 0);
    int before = movie_copies();
    kit_set_target(kBackBuffer);
    kit_blend(kBlendPremultiplied, 255);
    kit_clear_target();
    draw();
    kit_set_target(kBackBuffer);
    std::vector<uint32_t> px(kWindowW * kWindowH);
    EXPECT_EQ(sdl_read_pixels(kBackBuffer, 0, 0, kWindowW, kWindowH, px.data()), 0);
    kit_present();
    if (copies) *copies = movie_copies() - before;
    return px;
  }

  // draw made both ways shows the same, the copy made `copies` times: every pixel when
  // drawn at the movie's own size, else the flat ones (a good part of the window). At
  // its own size the texture is sampled nearest, as the copy takes the colour planes.
  void expect_copy_matches(int movie, const std::function<void()>& draw, int copies, bool own_size) {
    if (own_size) {
      SDL_Texture* t = nullptr;
      int w = 0, h = 0;
      ASSERT_TRUE(tvk_movie_texture(movie_of(movie), &t, &w, &h));
      SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    std::vector<uint32_t> texture = window_after(false, draw);
    int made = 0;
    std::vector<uint32_t> copy = window_after(true, draw, &made);
    EXPECT_EQ(made, copies) << "copies made";
    int at = 0, compared = 0;
    int largest =
        own_size ? largest_difference(texture, copy, &at) : largest_flat_difference(texture, copy, &at, &compared);
    EXPECT_LE(largest, own_size ? kLevels : kFlatApart)
        << "at " << at % kWindowW << ", " << at / kWindowW << std::hex << ": " << texture[at] << " drawn, "
        << copy[at] << " copied";
    if (!own_size) {
      EXPECT_GE(compared, kLeastFlat) << "flat pixels compared";
    }
  }
};

struct Placement {
  const char* name;
  std::function<void(int movie)> draw;  // of a 160 x 120 movie
  bool own_size;                        // drawn pixel for pixel
};
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

constexpr double kQuarterTurn = 1.5708;  // the player's own angle, a little off

const Placement kPlacements[] = {
    {"as_it_is", [](int m) { kit_draw(37, 21, m, 0); }, true},
    {"smaller", [](int m) { kit_draw_stretched(5, 7, 5 + 128, 7 + 96, m, 0); }, false},
    {"larger", [](int m) { kit_draw_stretched(30, 20, 30 + 256, 20 + 192, m, 0); }, false},
    {"mirrored", [](int m) { kit_draw_pivot(160, 120, 80, 60, 0.8, 0.0, m, 0, 1, 0); }, false},
    {"mirrored_as_it_is", [](int m) { kit_draw_pivot(160, 120, 80, 60, 1.0, 0.0, m, 0, 1, 0); }, true},
    {"half_turn", [](int m) { kit_draw_pivot(160, 120, 80, 60, 0.8, 2 * kQuarterTurn, m, 0, 0, 0); }, false},
    {"half_turn_as_it_is", [](int m) { kit_draw_pivot(160, 120, 80, 60, 1.0, 2 * kQuarterTurn, m, 0, 0, 0); }, true},
    {"upside_down_as_it_is", [](int m) { kit_draw_pivot(160, 120, 80, 60, 1.0, 0.0, m, 0, 0, 1); }, true},
    {"quarter_turn", [](int m) { kit_draw_pivot(160, 120, 80, 60, 1.2, kQuarterTurn, m, 0, 0, 0); }, false},
    {"quarter_turn_as_it_is", [](int m) { kit_draw_pivot(160, 120, 80, 60, 1.0, kQuarterTurn, m, 0, 0, 0); }, true},
    {"three_quarters_mirrored", [](int m) { kit_draw_pivot(160, 120, 80, 60, 0.8, 3 * kQuarterTurn, m, 0, 1, 0); },
     false},
    {"three_quarters_as_it_is", [](int m) { kit_draw_pivot(160, 120, 80, 60, 1.0, 3 * kQuarterTurn, m, 0, 0, 1); },
     true},
    {"past_the_top_left", [](int m) { kit_draw_stretched(-64, -48, -64 + 256, -48 + 192, m, 0); }, false},
};

// good.mp4 unmarked SD (BT.601), bt709.mp4 marked, full_range.mp4 full range, odd.avi
// full range of an odd size (converted to 4:2:0 on the video thread).
const char* const kFiles[] = {"good.mp4", "bt709.mp4", "full_range.mp4", "odd.avi"};

class TvkCopyPlacementTest : public TvkCopyTest,
                             public ::testing::WithParamInterface<std::tuple<const char*, Placement>> {};

TEST_P(TvkCopyPlacementTest, CopyShowsWhatTheYuvTextureShows) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  auto [file, placement] = GetParam();
  int movie = open(file);
  ASSERT_NE(movie, -1);
  expect_copy_matches(movie, [&] { placement.draw(movie); }, 1, placement.own_size);
  kit_release(movie);
}

INSTANTIATE_TEST_SUITE_P(Files, TvkCopyPlacementTest,
                         ::testing::Combine(::testing::ValuesIn(kFiles), ::testing::ValuesIn(kPlacements)),
                         [](const auto& info) {
                           std::string n = std::get<0>(info.param);
                           return n.substr(0, n.find('.')) + "_" + std::get<1>(info.param).name;
                         });

// Unmarked and taller than SD: SDL's texture takes BT.709, and so does the copy.
TEST_F(TvkCopyTest, TallUnmarkedMovieKeepsTheTexturesMatrix) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  int movie = open("tall.mp4");
  ASSERT_NE(movie, -1);
  expect_copy_matches(movie, [&] { kit_draw_stretched(100, 0, 100 + 60, 240, movie, 0); }, 1, false);
}

// Draws the copy cannot make take the YUV texture, and show the same.
TEST_F(TvkCopyTest, TiltedMostlyHiddenOrOffScreenDrawsAreNotCopied) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  int movie = open("good.mp4");
  ASSERT_NE(movie, -1);
  int screen = kit_make_screen(160, 120, 0);
  ASSERT_NE(screen, -1);
  const Placement kept[] = {
      {"tilted", [](int m) { kit_draw_pivot(160, 120, 80, 60, 1.0, 0.3, m, 0, 0, 0); }, false},
      {"two thirds past the edges", [](int m) { kit_draw_stretched(-200, -150, 280, 210, m, 0); }, false},
      {"into an off-screen",
       [screen](int m) {
         kit_set_target(screen);
         kit_clear_target();
         kit_draw(0, 0, m, 0);
         kit_set_target(kBackBuffer);
         kit_draw(10, 10, screen, 0);
       },
       false},
  };
  for (const Placement& p : kept) {
    std::vector<uint32_t> texture = window_after(false, [&] { p.draw(movie); });
    int copies = 0;
    std::vector<uint32_t> software = window_after(true, [&] { p.draw(movie); }, &copies);
    EXPECT_EQ(copies, 0) << p.name;
    int at = 0;
    EXPECT_EQ(largest_difference(texture, software, &at), 0) << p.name;
  }
  kit_release(screen);
}

TEST_F(TvkCopyTest, GpuRendererMakesNoCopy) {
  int movie = open("good.mp4");
  ASSERT_NE(movie, -1);
  int copies = 0;
  window_after(false, [&] { kit_draw_stretched(5, 7, 5 + 128, 7 + 96, movie, 0); }, &copies);
  EXPECT_EQ(copies, 0);
  EXPECT_EQ(tvk_movie_copy_texture(movie_of(movie)), nullptr);
}

// The copy is made once per frame and size: the same frame drawn again leaves the
// window's frame as it was, so nothing is drawn or presented again.
TEST_F(TvkCopyTest, SameFrameDrawnAgainIsNotPresentedAgain) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  sdl_test_renderer_software(1);
  int movie = open("good.mp4");
  ASSERT_NE(movie, -1);
  auto frame = [&] {
    kit_set_target(kBackBuffer);
    kit_clear_target();
    kit_draw_stretched(5, 7, 5 + 128, 7 + 96, movie, 0);
    return kit_present();
  };
  EXPECT_EQ(frame(), 1);
  int copies = sdl_window_copies();
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(sdl_window_copies(), copies);
  ASSERT_EQ(kit_movie_seek_frame(movie, 30), 0);
  ASSERT_TRUE(tvk_wait_seek(movie));
  EXPECT_EQ(frame(), 1) << "a new frame must show";
  EXPECT_EQ(sdl_window_copies(), copies + 1);
}

// A copy over the whole window leaves no pixel of the frame before, so the window is
// not cleared first; one column or row short, it is, and that column or row shows black.
TEST_F(TvkCopyTest, CopyOverTheWholeWindowNeedsNoClear) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  int movie = open("good.mp4");
  ASSERT_NE(movie, -1);
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    int clears;
  };
  const Case cases[] = {{"the whole window", 0, 0, kWindowW, kWindowH, 0},
                        {"past every edge", -16, -12, kWindowW + 16, kWindowH + 12, 0},
                        {"one column short", 0, 0, kWindowW - 1, kWindowH, 1},
                        {"one row short", 0, 1, kWindowW, kWindowH, 1}};
  for (const Case& c : cases) {
    auto draw = [&] { kit_draw_stretched(c.x1, c.y1, c.x2, c.y2, movie, 0); };
    std::vector<uint32_t> texture = window_after(false, draw);
    // Both of the window's buffers white (two frames that differ, so both are presented).
    for (int thickness : {1, 2}) {
      kit_set_target(kBackBuffer);
      kit_clear_target();
      kit_draw_box(0, 0, kWindowW, kWindowH, kit_colour(255, 255, 255), 1, thickness);
      kit_draw_box(0, 0, thickness, thickness, kit_colour(255, 255, 254), 1, 1);
      kit_present();
    }
    int clears = sdl_window_clears(), copies = 0;
    std::vector<uint32_t> copied = window_after(true, draw, &copies);
    EXPECT_EQ(copies, 1) << c.name;
    EXPECT_EQ(sdl_window_clears() - clears, c.clears) << c.name;
    int at = 0, compared = 0;
    EXPECT_LE(largest_flat_difference(texture, copied, &at, &compared), kFlatApart)
        << c.name << " at " << at % kWindowW << ", " << at / kWindowW;
    EXPECT_GE(compared, kLeastFlat) << c.name;
    // What the movie leaves out shows black: it was cleared.
    int leftover = 0;
    for (int y = 0; y < kWindowH; y++) {
      for (int x = 0; x < kWindowW; x++) {
        bool covered = x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2;
        if (!covered && (copied[y * kWindowW + x] & 0xFFFFFF) != 0) leftover++;
      }
    }
    EXPECT_EQ(leftover, 0) << c.name;
  }
}

// The copy keeps no window-sized picture of its own beside its texture (it is made a
// band at a time), and what it keeps goes with the movie. Drawn only by copies, the
// movie makes no YUV texture either.
TEST_F(TvkCopyTest, CopyKeepsLessThanAWindowAndFreesItWithTheMovie) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  sdl_test_renderer_software(1);
  struct Case {
    const char* name;
    std::function<void(int movie)> draw;
  };
  const Case cases[] = {
      {"fitted", [](int m) { kit_draw_stretched(0, 30, kWindowW, 30 + 180, m, 0); }},
      {"turned", [](int m) { kit_draw_pivot(160, 120, 960, 540, kWindowH / 1920.0, kQuarterTurn, m, 0, 0, 0); }},
  };
  for (const Case& c : cases) {
    int movie = open("hd.mp4");
    ASSERT_NE(movie, -1);
    int copies = sdl_window_copies();
    kit_set_target(kBackBuffer);
    kit_clear_target();
    c.draw(movie);
    kit_present();
    EXPECT_EQ(sdl_window_copies(), copies + 1) << c.name;
    EXPECT_GT(tvk_test_copy_bytes(), 0) << c.name;
    EXPECT_LT(tvk_test_copy_bytes(), kWindowW * kWindowH * 4) << c.name;
    EXPECT_FALSE(tvk_test_movie_has_texture(movie)) << c.name;
    kit_release(movie);
    EXPECT_EQ(tvk_test_copy_bytes(), 0) << c.name;
  }
}

// A movie not drawn for a while (pictures shown over it) lets its copy go; drawn again,
// it is made again.
TEST_F(TvkCopyTest, CopyNotDrawnForAWhileIsFreed) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  sdl_test_renderer_software(1);
  int movie = open("good.mp4");
  ASSERT_NE(movie, -1);
  char keys[256];
  auto frame = [&](bool drawn) {
    kit_key_state(keys);
    kit_set_target(kBackBuffer);
    kit_clear_target();
    if (drawn) kit_draw_stretched(0, 0, kWindowW, kWindowH, movie, 0);
    kit_present();
  };
  for (int i = 0; i < 100; i++) frame(true);
  EXPECT_GT(tvk_test_copy_bytes(), 0) << "kept while drawn";
  EXPECT_NE(tvk_movie_copy_texture(movie_of(movie)), nullptr);
  for (int i = 0; i < 100; i++) frame(false);
  EXPECT_EQ(tvk_test_copy_bytes(), 0);
  EXPECT_EQ(tvk_movie_copy_texture(movie_of(movie)), nullptr);
  int copies = sdl_window_copies();
  frame(true);
  EXPECT_EQ(sdl_window_copies(), copies + 1);
  EXPECT_GT(tvk_test_copy_bytes(), 0);
}

// Translucent (a fade), the movie is made as the copy makes it and blended texel for
// pixel: the same colours as the texture at that opacity, and the copy's picture
// scaled by it.
TEST_F(TvkCopyTest, TranslucentMovieIsBlendedFromTheCopy) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  int movie = open("good.mp4");
  ASSERT_NE(movie, -1);
  constexpr int kOpacity = 128;
  auto at = [&](int opacity) {
    return [&movie, opacity] {
      kit_blend(kBlendPremultiplied, opacity);
      kit_draw_stretched(20, 10, 20 + 256, 10 + 192, movie, 0);
    };
  };
  expect_copy_matches(movie, at(kOpacity), 0, false);
  EXPECT_NE(tvk_movie_copy_texture(movie_of(movie)), nullptr) << "made for the translucent draw";
  std::vector<uint32_t> whole = window_after(true, at(255)), faded = window_after(true, at(kOpacity));
  int bright = 0;
  for (size_t i = 0; i < whole.size(); i++) {
    for (int shift = 0; shift < 24; shift += 8) {
      int full = whole[i] >> shift & 255, scaled = faded[i] >> shift & 255;
      ASSERT_NEAR(scaled, full * kOpacity / 255.0, 1.5) << "pixel " << i;
      bright += full > 64;
    }
  }
  EXPECT_GT(bright, 1000) << "the frame has colour to scale";
}

// A second size in the frame that already draws the copy at another takes the YUV
// texture: both show.
TEST_F(TvkCopyTest, MovieDrawnAtTwoSizesInOneFrameShowsBoth) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  int movie = open("good.mp4");
  ASSERT_NE(movie, -1);
  expect_copy_matches(
      movie,
      [&] {
        kit_draw_stretched(0, 0, 128, 96, movie, 0);
        kit_draw(150, 100, movie, 0);
      },
      1, false);
}

// A copy draw whose colours were scaled (a cover folded into it) cannot be a plain
// copy: it is drawn with its colours.
TEST_F(TvkCopyTest, CopyDrawWithScaledColoursIsDrawnScaled) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  sdl_test_renderer_software(1);
  int movie = open("good.mp4");
  ASSERT_NE(movie, -1);
  KitMovieCopy want;
  want.w = 160;
  want.h = 120;
  ASSERT_TRUE(tvk_movie_copy(movie_of(movie), &want, false));
  SdlDraw d = sdl_window_copy_draw(want.texture, SDL_Rect{0, 0, 160, 120}, want.room_w, want.room_h);
  auto window = [&](Uint8 level) {
    for (SDL_Vertex& v : d.corners) v.color = SDL_Color{level, level, level, 255};
    kit_set_target(kBackBuffer);
    kit_clear_target();
    sdl_draw_submit(d);
    std::vector<uint32_t> px(160 * 120);
    EXPECT_EQ(sdl_read_pixels(kBackBuffer, 0, 0, 160, 120, px.data()), 0);
    kit_present();
    return px;
  };
  int copies = sdl_window_copies();
  std::vector<uint32_t> whole = window(255);
  EXPECT_EQ(sdl_window_copies(), copies + 1);
  std::vector<uint32_t> half = window(128);
  EXPECT_EQ(sdl_window_copies(), copies + 1);
  int bright = 0;
  for (size_t i = 0; i < whole.size(); i++) {
    for (int shift = 0; shift < 24; shift += 8) {
      int full = whole[i] >> shift & 255, scaled = half[i] >> shift & 255;
      ASSERT_NEAR(scaled, full * 128 / 255.0, 1.5) << "pixel " << i;
      if (full > 64) bright++;
    }
  }
  EXPECT_GT(bright, 1000) << "the frame has colour to scale";
}

}  // namespace
