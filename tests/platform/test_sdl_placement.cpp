// The slideshow's picture, drawn by the program's own placement on the real kit, is
// filtered in every placement that scales it (fit, zoom, turned, mirrored) and so is
// its frame decoration: where two stripes meet, pixels blend. Shown at its own size it
// stays pixel for pixel.
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_loop.h"
#include "display/placement.h"
#include "playback/engine.h"
#include "playback/slideshow.h"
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

}  // namespace
