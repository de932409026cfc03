// Fit scale, the centred draw, the frame decoration and the corner movie.
#include <gtest/gtest.h>

#include "app/layout.h"
#include "app/main_loop.h"
#include "display/placement.h"
#include "playback/engine.h"
#include "playback/slideshow.h"
#include "tests/fake_kit/fake_kit.h"
#include "ui/key_map.h"
#include "ui/sheet.h"
#include "ui/ui.h"

// Every test starts from a reset kit and a 1920x1080 layout. frame_images holds the two
// decorations, chosen by frame_mode 1 or 2.
class DisplayPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    layout(1920, 1080);
    frame_images[0] = 501;
    frame_images[1] = 502;
  }
  void layout(int w, int h) {
    layout_cap_width = w;
    layout_cap_height = h;
    compute_layout(w, h);
  }
};

TEST_F(DisplayPlacement, FitTable) {
  struct Case {
    int w, h;          // usable area
    int pw, ph;        // picture
    int rotation, fit_mode;
    double fit;
  };
  // Mode 0 takes the smaller of the width and height ratios, mode 2 and any other mode the larger,
  // mode 1 their mean: 640x480 in 1280x720 gives 1.5, 1.75 and 2.0. Rotation 1 or 3 swaps the
  // picture's sides, so 1000x2000 gives min(1920/2000, 1080/1000) = 0.96 or the larger 1.08.
  // Rotation 2 keeps min(1.92, 0.54) = 0.54.
  const Case cases[] = {
      {1920, 1080, 1920, 1080, 0, 0, 1.0},
      {1920, 1080, 400, 300, 0, 0, 3.6},
      {1280, 720, 640, 480, 0, 0, 1.5},
      {1280, 720, 640, 480, 0, 1, 1.75},
      {1280, 720, 640, 480, 0, 2, 2.0},
      {1280, 720, 640, 480, 0, 9, 2.0},  // any other mode: the larger
      {1920, 1080, 1000, 2000, 1, 0, 0.96},
      {1920, 1080, 1000, 2000, 3, 2, 1.08},
      {1920, 1080, 1000, 2000, 2, 0, 0.54},
  };
  for (const Case& c : cases) {
    layout(c.w, c.h);
    rotation = c.rotation;
    fit_mode = c.fit_mode;
    EXPECT_NEAR(fit_for(c.pw, c.ph, nullptr), c.fit, 1e-12) << c.pw << "x" << c.ph;
  }
  layout(1920, 1080);
  rotation = 1;
  fit_mode = 2;
  movie_width = 1000;
  movie_height = 2000;
  // Stores the mode's fit and also the mode 0 fit for the movie: 1.08 and 0.96 here.
  compute_movie_fit();
  EXPECT_NEAR(movie_fit, 1.08, 1e-12);
  EXPECT_NEAR(movie_min_fit, 0.96, 1e-12);
}

TEST_F(DisplayPlacement, FrameTable) {
  struct Case {
    int kind, pw, ph, rotation, zoom, frame_mode;
    // hw and hh are the expected half width and height of the frame around the centre, and t is
    // the strip thickness.
    int hw, hh, t;
  };
  // Half sizes are half the scaled picture plus 3, capped at 963 by 543. A 1920x1080 movie at fit
  // 1.0 gives 963 by 543, and 400x300 at fit 3.6 gives 723 by 543.
  const Case cases[] = {
      {0, 1920, 1080, 0, 100, 1, 963, 543, 300},
      {0, 1920, 1080, 0, 100, 2, 963, 543, 451},
      {1, 400, 300, 0, 100, 1, 723, 543, 225},
      {1, 1000, 2000, 1, 100, 1, 483, 543, 169},
      {0, 1920, 1080, 0, 180, 1, 963, 543, 300},  // capped at the centre
  };
  for (const Case& c : cases) {
    rotation = c.rotation;
    zoom_percent = c.zoom;
    frame_mode = c.frame_mode;
    fit_mode = 0;
    double fit;
    if (c.kind == 0) {
      movie_width = c.pw;
      movie_height = c.ph;
      compute_movie_fit();
      fit = movie_fit;
    } else {
      image_width = c.pw;
      image_height = c.ph;
      compute_image_fit();
      fit = image_fit;
    }
    fake_clear_draws();
    draw_content_frame(c.kind, fit);
    ASSERT_EQ(fake.draws.size(), 4u);
    const FakeDraw& left = fake.draws[0];
    const FakeDraw& right = fake.draws[1];
    const FakeDraw& top = fake.draws[2];
    const FakeDraw& bottom = fake.draws[3];
    int cx = 960, cy = 540;
    EXPECT_EQ(left.op, "stretched");
    EXPECT_EQ(left.image, frame_images[c.frame_mode - 1]);
    EXPECT_EQ(left.v[0], cx - c.hw) << c.pw;
    EXPECT_EQ(left.v[1], cy - c.hh) << c.pw;
    EXPECT_EQ(left.v[2], cx - c.hw + c.t) << c.pw;
    EXPECT_EQ(left.v[3], cy + c.hh) << c.pw;
    EXPECT_EQ(right.v[0], cx + c.hw);
    EXPECT_EQ(right.v[2], cx + c.hw - c.t);
    // Top and bottom strips are quads given as four corner points, running along the frame's top
    // and bottom edges inward by t.
    EXPECT_EQ(top.op, "quad");
    double top_points[8] = {double(cx + c.hw), double(cy - c.hh), double(cx + c.hw), double(cy - c.hh + c.t),
                            double(cx - c.hw), double(cy - c.hh + c.t), double(cx - c.hw), double(cy - c.hh)};
    double bottom_points[8] = {double(cx - c.hw), double(cy + c.hh), double(cx - c.hw), double(cy + c.hh - c.t),
                               double(cx + c.hw), double(cy + c.hh - c.t), double(cx + c.hw), double(cy + c.hh)};
    for (int i = 0; i < 8; i++) {
      EXPECT_EQ(top.v[i], top_points[i]) << i;
      EXPECT_EQ(bottom.v[i], bottom_points[i]) << i;
    }
  }
  // The first example's strips in screen terms.
  rotation = 0;
  zoom_percent = 100;
  frame_mode = 1;
  movie_width = 1920;
  movie_height = 1080;
  fake_clear_draws();
  draw_content_frame(0, 1.0);
  // With centre 960 and hw 963 the left strip runs from -3 to 297, 3 pixels past the screen edge.
  EXPECT_EQ(fake.draws[0].v[0], -3);
  EXPECT_EQ(fake.draws[0].v[2], 297);
  EXPECT_EQ(fake.draws[0].v[3], 1083);
  EXPECT_EQ(fake.draws[1].v[0], 1923);
  EXPECT_EQ(fake.draws[1].v[2], 1623);
}

// Only frame_mode 1 and 2 pick a picture from frame_images, so any other value draws no frame.
TEST_F(DisplayPlacement, FrameModesOutsideThePicturesDrawNoFrame) {
  movie_width = 1920;
  movie_height = 1080;
  for (int mode : {0, 3, -1, 1000}) {
    frame_mode = mode;
    fake_clear_draws();
    draw_content_frame(0, 1.0);
    EXPECT_EQ(fake.draws.size(), 0u) << mode;
  }
}

// With a zoom near INT_MAX the frame still comes out at the capped edge of -3.
TEST_F(DisplayPlacement, HugeStoredZoomKeepsTheFrameInsideInt) {
  movie_width = 1920;
  movie_height = 1080;
  frame_mode = 1;
  zoom_percent = 2000000000;
  fake_clear_draws();
  draw_content_frame(0, 1.0);
  ASSERT_EQ(fake.draws.size(), 4u);
  EXPECT_EQ(fake.draws[0].v[0], -3);
}

// The picture is drawn pivoted at the layout centre 960,540 with its origin at integer halves 200
// and 150. The scale is 0.5 times the fit taken as float, the angle is three quarter turns of
// 1.5708, and mirror is flag 1.
TEST_F(DisplayPlacement, CentredDrawAppliesZoomRotationAndMirror) {
  image_width = 400;
  image_height = 301;
  image_handle = 77;
  rotation = 3;
  mirror = 1;
  zoom_percent = 50;
  compute_image_fit();
  engine_draw = 1;
  fake_clear_draws();
  draw_content(1);
  ASSERT_EQ(fake_count_draws("pivot"), 1);
  const FakeDraw& d = fake.draws[0];
  EXPECT_EQ(d.image, 77);
  EXPECT_EQ(d.v[0], 960);
  EXPECT_EQ(d.v[1], 540);
  EXPECT_EQ(d.v[2], 200);
  EXPECT_EQ(d.v[3], 150);  // integer half
  EXPECT_NEAR(d.v[4], 0.5 * static_cast<float>(image_fit), 1e-9);
  EXPECT_NEAR(d.v[5], 3 * 1.5708, 1e-12);
  EXPECT_EQ(d.v[6], 1);  // mirrored
  EXPECT_EQ(d.v[7], 0);
}

// With engine_draw 0 neither the picture nor its frame is drawn, even with frame_mode 1.
TEST_F(DisplayPlacement, SkippedFrameDrawsNeitherPictureNorFrame) {
  frame_mode = 1;
  movie_width = 640;
  movie_height = 360;
  engine_draw = 0;
  fake_clear_draws();
  draw_content(0);
  EXPECT_EQ(fake.draws.size(), 0u);
}

// Drawn only with image mode 2, media on, a movie playing and a drawn frame. It goes at the corner
// origin 0,0, unrotated, at scale 0.52 when movie_min_fit is 2.0.
TEST_F(DisplayPlacement, CornerMovieOnlyInImageModeTwoWhileAMoviePlays) {
  movie_min_fit = 2.0;
  media_handle = 42;
  struct Case {
    int mode, on, state, draw;
    bool drawn;
  };
  for (Case c : {Case{2, 1, kMediaMoviePlaying, 1, true}, Case{1, 1, kMediaMoviePlaying, 1, false},
                 Case{0, 1, kMediaMoviePlaying, 1, false}, Case{2, 0, kMediaMoviePlaying, 1, false},
                 Case{2, 1, kMediaSoundPlaying, 1, false}, Case{2, 1, kMediaMoviePlaying, 0, false}}) {
    image_mode = c.mode;
    media_on = c.on;
    media_state = c.state;
    draw_this_frame = c.draw;
    fake_clear_draws();
    draw_corner_movie();
    ASSERT_EQ(fake_count_draws("pivot"), c.drawn ? 1 : 0) << c.mode << c.on << c.state << c.draw;
    if (c.drawn) {
      const FakeDraw& d = fake.draws[0];
      EXPECT_EQ(d.image, 42);
      for (int i = 0; i < 4; i++) EXPECT_EQ(d.v[i], 0);
      EXPECT_NEAR(d.v[4], 0.52, 1e-12);
      EXPECT_EQ(d.v[5], 0.0);
    }
  }
}
