// The two fade channels and the cover drawn from them.
#include <gtest/gtest.h>

#include "app/layout.h"
#include "app/main_loop.h"
#include "display/fade.h"
#include "display/placement.h"
#include "playback/engine.h"
#include "tests/common/full_hd.h"
#include "tests/fake_kit/fake_kit.h"

// step(ms) runs one frame of the given length through fade_overlay with no request of its own, so
// it only steps and draws.
class DisplayFade : public ::testing::Test {
 protected:
  void SetUp() override {
    start_full_hd();
  }
  void step(int ms) {
    frame_ms = ms;
    fade_overlay(-1, 0, 0);
  }
};

// Levels are in tenths of opacity, so 2550 is black. They fall 10 per ms: 14 frames of 17 ms take
// off 2380, and the 15th would pass zero and stops at 0.
TEST_F(DisplayFade, StartsBlackAndClearsIn255Ms) {
  EXPECT_EQ(fade_level[0], 2550);
  EXPECT_EQ(fade_level[1], 2550);
  for (int i = 0; i < 14; i++) step(17);
  EXPECT_EQ(fade_level[0], 2550 - 14 * 170);
  step(17);
  EXPECT_EQ(fade_level[0], 0);
  EXPECT_EQ(fade_level[1], 0);
}

// Rising is 15 per ms, 255 per 17 ms frame, so a 255 request renewed every frame reaches 2550 in
// the tenth.
TEST_F(DisplayFade, HeldRequestDarkensToBlackInTheTenthFrame) {
  fade_set(kFadeImage, 0);
  std::vector<int> levels;
  for (int i = 0; i < 10; i++) {
    fade_overlay(255, 0, kFadeImage);
    step(17);
    levels.push_back(fade_level[kFadeImage]);
  }
  EXPECT_EQ(levels, (std::vector<int>{255, 510, 765, 1020, 1275, 1530, 1785, 2040, 2295, 2550}));
  EXPECT_EQ(fade_target[kFadeImage], 0);  // a request lasts one frame
}

TEST_F(DisplayFade, StallOfOneLongFrameIsClampedAtTheTarget) {
  struct Case {
    int from, request, ms, to;
  };
  // A long frame moves at most to the target. A 200 ms rise would add 3000 but stops at 2550. A
  // 100 ms fall from 2000 toward 1500 stops at 1500. A 20 ms rise from 1000 adds 300, giving 1300.
  for (Case c : {Case{0, 255, 200, 2550}, Case{2550, 0, 200, 550}, Case{2550, 0, 300, 0},
                 Case{1000, 150, 20, 1300}, Case{2000, 150, 100, 1500}}) {
    fade_level[kFadeMedia] = c.from;
    fade_overlay(c.request, 0, kFadeMedia);
    step(c.ms);
    EXPECT_EQ(fade_level[kFadeMedia], c.to) << c.from << " " << c.request << " " << c.ms;
  }
}

// Requests within a frame only raise the target, so 100 then 50 leaves 1000. A second argument of
// 1 sets level and target to the request times ten at once. The return is the level in opacity
// units, truncated: 2549 gives 254.
TEST_F(DisplayFade, RequestsOnlyRaiseAndImmediateJumps) {
  fade_overlay(100, 0, kFadeMedia);
  fade_overlay(50, 0, kFadeMedia);
  EXPECT_EQ(fade_target[kFadeMedia], 1000);
  fade_overlay(30, 1, kFadeMedia);
  EXPECT_EQ(fade_level[kFadeMedia], 300);
  EXPECT_EQ(fade_target[kFadeMedia], 300);
  fade_level[kFadeMedia] = 2549;
  EXPECT_EQ(fade_overlay(-2, 0, kFadeMedia), 254);
}

TEST_F(DisplayFade, CoverUsesTheLargerChannelUnlessImagesAreShown) {
  struct Case {
    int image_mode, image_level, media_level, opacity;
  };
  // In image modes 1 and 2 only the image channel counts: image 800 gives 80 even with media at
  // 2550. Other modes take the larger channel, so 1500 against 300 gives 150.
  for (Case c : {Case{0, 0, 2550, 255}, Case{0, 1500, 300, 150}, Case{1, 0, 2550, 0},
                 Case{2, 800, 2550, 80}, Case{7, 0, 2550, 255}}) {
    image_mode = c.image_mode;
    fade_set(kFadeImage, c.image_level);
    fade_set(kFadeMedia, c.media_level);
    fake_clear_draws();
    step(0);
    ASSERT_EQ(fake_count_draws("box"), 1);
    const FakeDraw& box = fake.draws.back();
    EXPECT_EQ(box.opacity, c.opacity) << c.image_mode;
    EXPECT_EQ(box.v[2], 1920);
    EXPECT_EQ(box.v[3], 1080);
    EXPECT_EQ(fake.opacity, 255);  // blending restored
  }
}

// With drawing off the level still steps. fade_set undoes the first request, the second raises the
// target, and one 17 ms step lifts 0 to 255, yet no box is drawn.
TEST_F(DisplayFade, SkippedFrameStepsButDrawsNothing) {
  draw_this_frame = 0;
  fade_overlay(255, 0, kFadeImage);
  fade_set(kFadeImage, 0);
  fade_overlay(255, 0, kFadeImage);
  step(17);
  EXPECT_EQ(fade_level[kFadeImage], 255);
  EXPECT_EQ(fake_count_draws("box"), 0);
}
