// The slideshow's picture, drawn by the program's own placement on the real kit, is
// filtered in every placement that scales it (fit, zoom, turned, mirrored) and so is
// its frame decoration: where two stripes meet, pixels blend. Shown at its own size it
// stays pixel for pixel. So is a movie, on a renderer that draws on the CPU (the
// window copy) and on a GPU (its YUV texture), the corner movie over pictures too.
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_loop.h"
#include "display/placement.h"
#include "playback/engine.h"
#include "playback/slideshow.h"
#include "tests/platform/test_av_media.h"
#include "tests/platform/test_sdl_fixture.h"
#include "ui/key_map.h"
#include "ui/sheet.h"

namespace {

constexpr int kWindowW = 320, kWindowH = 240;

// w x h of stripes `wide` pixels wide, red and green (or all red).
std::vector<uint32_t> stripes(int w, int h, int wide) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); i++) px[i] = wide > 0 && static_cast<int>(i % w) / wide % 2 ? kGreen : kRed;
  return px;
}

class PlacementFilter : public SdlKit {
 protected:
  void SetUp() override {
    screen_w = kWindowW;
    screen_h = kWindowH;
    SdlKit::SetUp();
    layout_cap_width = kWindowW;
    layout_cap_height = kWindowH;
    compute_layout(kWindowW, kWindowH);
    draw_this_frame = 1;
    engine_draw = 1;
    engine_scale = 1.0;
    engine_angle = 0.0;
    fit_mode = 0;
  }
  void TearDown() override {
    sdl_test_renderer_software(-1);
    SdlKit::TearDown();
  }

  // Pixels of the window neither red nor green nor black: blends of the two.
  int blended_after(int turn, int mirrored, int zoom, int frame) {
    rotation = turn;
    mirror = mirrored;
    zoom_percent = zoom;
    frame_mode = frame;
    compute_image_fit();
    kit_set_target(kBackBuffer);
    kit_clear_target();
    draw_content(1);
    std::vector<uint32_t> px(kWindowW * kWindowH);
    EXPECT_EQ(sdl_read_pixels(kBackBuffer, 0, 0, kWindowW, kWindowH, px.data()), 0);
    kit_present();
    int n = 0;
    for (uint32_t p : px) n += red(p) > 16 && red(p) < 240 && green(p) > 16 && green(p) < 240;
    return n;
  }

  // Grey pixels of the window after the movie is drawn as the program places it, in
  // the middle or in the corner.
  int greys_after(int turn, int mirrored, int zoom, bool corner) {
    rotation = turn;
    mirror = mirrored;
    zoom_percent = zoom;
    frame_mode = 0;
    compute_movie_fit();
    kit_set_target(kBackBuffer);
    kit_clear_target();
    if (corner) {
      draw_corner_movie();
    } else {
      draw_content(0);
    }
    std::vector<uint32_t> px(kWindowW * kWindowH);
    EXPECT_EQ(sdl_read_pixels(kBackBuffer, 0, 0, kWindowW, kWindowH, px.data()), 0);
    kit_present();
    int n = 0;
    for (uint32_t p : px) n += red(p) > 32 && red(p) < 224;
    return n;
  }
};

TEST_F(PlacementFilter, ScaledPicturesAndTheirFramesBlend) {
  struct Case {
    const char* name;
    int w, h, stripe_wide, frame_wide;  // the picture's size and stripes, the frame's stripes
    int turn, mirrored, zoom, frame;
    bool blends;
  };
  const Case cases[] = {
      {"fit", 96, 64, 3, 0, 0, 0, 100, 0, true},
      {"zoomed", 96, 64, 3, 0, 0, 0, 150, 0, true},
      {"zoomed out", 960, 720, 4, 0, 0, 0, 40, 0, true},
      {"turned", 96, 64, 3, 0, 1, 0, 100, 0, true},
      {"turned back and mirrored", 96, 64, 3, 0, 3, 1, 100, 0, true},
      {"upside down", 96, 64, 3, 0, 2, 0, 100, 0, true},
      {"frame one", 96, 64, 0, 4, 0, 0, 100, 1, true},
      {"frame two", 96, 64, 0, 4, 0, 0, 100, 2, true},
      {"its own size", kWindowW, kWindowH, 3, 0, 0, 0, 100, 0, false},
      {"its own size, turned", kWindowH, kWindowW, 3, 0, 1, 0, 100, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> picture = stripes(c.w, c.h, c.stripe_wide);
    image_handle = make_image(c.w, c.h, picture.data());
    ASSERT_NE(image_handle, -1) << c.name;
    ASSERT_EQ(kit_image_size(image_handle, &image_width, &image_height), 0);
    std::vector<uint32_t> frame = stripes(16, 128, c.frame_wide);
    frame_images[0] = frame_images[1] = make_image(16, 128, frame.data());
    int blended = blended_after(c.turn, c.mirrored, c.zoom, c.frame);
    if (c.blends) {
      EXPECT_GT(blended, kWindowH) << c.name;  // at least a blended pixel a row, about
    } else {
      EXPECT_EQ(blended, 0) << c.name;
    }
    kit_release(frame_images[0]);
    kit_release(image_handle);
  }
}

// A movie of black and white columns three pixels wide, the window's size. Drawn at its
// own size after scaled draws it shows the columns as they are (a YUV texture whose
// sampling was changed between draws showed one grey).
TEST_F(PlacementFilter, ScaledMoviesBlendWhereverTheyAreDrawn) {
  struct Case {
    const char* name;
    int turn, mirrored, zoom;
    bool corner, blends;
  };
  const Case cases[] = {
      {"zoomed out", 0, 0, 60, false, true},
      {"zoomed in", 0, 0, 130, false, true},
      {"mirrored and upside down", 2, 1, 60, false, true},
      {"turned", 1, 0, 100, false, true},
      {"in the corner", 0, 0, 100, true, true},
      {"its own size", 0, 0, 100, false, false},
      {"its own size, upside down", 2, 0, 100, false, false},
  };
  media_handle = kit_load_image(tvk_media("columns.mp4").c_str(), 0);
  ASSERT_NE(media_handle, -1);
  ASSERT_EQ(kit_image_size(media_handle, &movie_width, &movie_height), 0);
  image_mode = 2;
  media_on = 1;
  media_state = kMediaMoviePlaying;
  for (int software : {0, 1}) {
    sdl_test_renderer_software(software);
    for (const Case& c : cases) {
      int greys = greys_after(c.turn, c.mirrored, c.zoom, c.corner);
      if (c.blends) {
        EXPECT_GT(greys, kWindowH) << c.name << (software ? ", copied" : ", from the texture");
      } else {
        EXPECT_EQ(greys, 0) << c.name << (software ? ", copied" : ", from the texture");
      }
    }
  }
  kit_release(media_handle);
  media_handle = -1;
}

}  // namespace
