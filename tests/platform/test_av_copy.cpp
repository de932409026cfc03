// On a renderer that draws on the CPU a movie drawn upright, mirrored or upside down
// into the window is made once into the pixels it covers and copied in 1:1. The
// window must show what the YUV texture drawn by the renderer shows: the same frame
// pixels in the same places, the same matrix and range. The sizes drawn are chosen so
// that no pixel centre falls on the boundary between two frame pixels, where nearest
// sampling may take either.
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

int largest_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int* at) {
  int largest = 0;
  for (size_t i = 0; i < a.size(); i++) {
    for (int shift = 0; shift < 24; shift += 8) {
      int d = std::abs(static_cast<int>(a[i] >> shift & 255) - static_cast<int>(b[i] >> shift & 255));
      if (d > largest) {
        largest = d;
        *at = static_cast<int>(i);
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

  // draw made both ways shows the same, the copy made `copies` times.
  void expect_copy_matches(const std::function<void()>& draw, int copies) {
    std::vector<uint32_t> texture = window_after(false, draw);
    int made = 0;
    std::vector<uint32_t> copy = window_after(true, draw, &made);
    EXPECT_EQ(made, copies) << "copies made";
    int at = 0;
    EXPECT_LE(largest_difference(texture, copy, &at), kLevels)
        << "at " << at % kWindowW << ", " << at / kWindowW << std::hex << ": " << texture[at] << " drawn, "
        << copy[at] << " copied";
  }
};

struct Placement {
  const char* name;
  std::function<void(int movie)> draw;  // of a 160 x 120 movie
};
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

const Placement kPlacements[] = {
    {"as_it_is", [](int m) { kit_draw(37, 21, m, 0); }},
    {"smaller", [](int m) { kit_draw_stretched(5, 7, 5 + 128, 7 + 96, m, 0); }},
    {"larger", [](int m) { kit_draw_stretched(30, 20, 30 + 256, 20 + 192, m, 0); }},
    {"mirrored", [](int m) { kit_draw_pivot(160, 120, 80, 60, 0.8, 0.0, m, 0, 1, 0); }},
    {"mirrored_as_it_is", [](int m) { kit_draw_pivot(160, 120, 80, 60, 1.0, 0.0, m, 0, 1, 0); }},
    {"half_turn", [](int m) { kit_draw_pivot(160, 120, 80, 60, 0.8, M_PI, m, 0, 0, 0); }},
    {"half_turn_as_it_is", [](int m) { kit_draw_pivot(160, 120, 80, 60, 1.0, M_PI, m, 0, 0, 0); }},
    {"upside_down_as_it_is", [](int m) { kit_draw_pivot(160, 120, 80, 60, 1.0, 0.0, m, 0, 0, 1); }},
    {"past_the_top_left", [](int m) { kit_draw_stretched(-64, -48, -64 + 256, -48 + 192, m, 0); }},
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
  expect_copy_matches([&] { placement.draw(movie); }, 1);
  kit_release(movie);
}

INSTANTIATE_TEST_SUITE_P(Files, TvkCopyPlacementTest,
                         ::testing::Combine(::testing::ValuesIn(kFiles), ::testing::ValuesIn(kPlacements)),
                         [](const auto& info) {
                           std::string n = std::get<0>(info.param);
                           return n.substr(0, n.find('.')) + "_" + std::get<1>(info.param).name;
                         });

// Unmarked and taller than SD: SDL's texture takes BT.709; five frame rows to a pixel,
// only the rows taken are converted.
TEST_F(TvkCopyTest, TallUnmarkedMovieKeepsTheTexturesMatrix) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  int movie = open("tall.mp4");
  ASSERT_NE(movie, -1);
  expect_copy_matches([&] { kit_draw_stretched(100, 50, 100 + 32, 50 + 128, movie, 0); }, 1);
}

// Draws the copy cannot make take the YUV texture, and show the same.
TEST_F(TvkCopyTest, TurnedTranslucentMostlyHiddenOrOffScreenDrawsAreNotCopied) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  int movie = open("good.mp4");
  ASSERT_NE(movie, -1);
  int screen = kit_make_screen(160, 120, 0);
  ASSERT_NE(screen, -1);
  const Placement kept[] = {
      {"quarter turn", [](int m) { kit_draw_pivot(160, 120, 80, 60, 1.0, M_PI / 2, m, 0, 0, 0); }},
      {"half opacity",
       [](int m) {
         kit_blend(kBlendPremultiplied, 128);
         kit_draw_stretched(5, 7, 5 + 128, 7 + 96, m, 0);
       }},
      {"two thirds past the edges", [](int m) { kit_draw_stretched(-200, -150, 280, 210, m, 0); }},
      {"into an off-screen",
       [screen](int m) {
         kit_set_target(screen);
         kit_clear_target();
         kit_draw(0, 0, m, 0);
         kit_set_target(kBackBuffer);
         kit_draw(10, 10, screen, 0);
       }},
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
// not cleared first; one column short, it is, and that column shows black.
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
    int at = 0;
    EXPECT_LE(largest_difference(texture, copied, &at), kLevels)
        << c.name << " at " << at % kWindowW << ", " << at / kWindowW;
  }
}

// A second size in the frame that already draws the copy at another takes the YUV
// texture: both show.
TEST_F(TvkCopyTest, MovieDrawnAtTwoSizesInOneFrameShowsBoth) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  int movie = open("good.mp4");
  ASSERT_NE(movie, -1);
  expect_copy_matches(
      [&] {
        kit_draw_stretched(0, 0, 128, 96, movie, 0);
        kit_draw(150, 100, movie, 0);
      },
      1);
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
  want.span_x = 160;
  want.span_y = 120;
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
