#include <cmath>
#include <vector>

#include "playback/engine.h"
#include "playback/picking.h"
#include "tests/app/app_fixture.h"

TEST_F(AppTest, FramesArePacedToSixtyPerSecond) {
  frame();  // the first frame sets the pacing tick
  int64_t start = fake.now_ms;
  frames(600);
  // 600 periods of 16.666666 ms, give or take the fraction still owed.
  EXPECT_NEAR(static_cast<double>(fake.now_ms - start), 10000.0, 17.0);
  EXPECT_EQ(draw_this_frame, 1);
}

TEST_F(AppTest, ALateFrameSkipsTheNextFramesDrawing) {
  frames(3);
  int presents = fake.presents;
  frame(40);
  EXPECT_EQ(draw_this_frame, 0);
  frame();
  EXPECT_EQ(fake.presents, presents + 1) << "the frame after the late one is not presented";
  frames(3);
  EXPECT_EQ(draw_this_frame, 1) << "drawing comes back once the lag is made up";
}

TEST_F(AppTest, ALongStallIsForgottenNotMadeUp) {
  frames(3);
  frame(2000);
  EXPECT_EQ(draw_this_frame, 1) << "a stall beyond 500 ms resets the lag";
  EXPECT_NEAR(frame_lag, 0.0f, 1.0f);
  int64_t before = fake.now_ms;
  frame();
  EXPECT_GE(fake.now_ms - before, 16) << "the loop does not race to catch up";
}

// Waits that end late (as a loaded machine's do) are counted, so the loop keeps its
// average period instead of running slow by the oversleep of every wait.
TEST_F(AppTest, OversleptWaitsAreMadeUp) {
  for (int oversleep : {1, 3}) {
    SCOPED_TRACE(oversleep);
    fake.oversleep_ms = oversleep;
    frame();
    int64_t start = fake.now_ms;
    frames(600);
    EXPECT_NEAR(static_cast<double>(fake.now_ms - start), 10000.0, 17.0 + oversleep);
    EXPECT_EQ(draw_this_frame, 1) << "an oversleep short of a period skips no drawing";
  }
}

// A wait 40 ms late leaves the next frame ending 23 ms behind: more than a period.
TEST_F(AppTest, AWaitLateByMoreThanTwoPeriodsSkipsADrawing) {
  frames(3);
  fake.oversleep_ms = 40;
  frame();
  fake.oversleep_ms = 0;
  frame();
  EXPECT_EQ(draw_this_frame, 0);
  frames(3);
  EXPECT_EQ(draw_this_frame, 1);
}

// A movie of GetParam() frames a second playing on the screen, started now.
class PacedMovie : public AppTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    frame_us = 1000000 / GetParam();
    fake_add_movie("/m.mp4", 60000, 640, 360, frame_us);
    media_handle = kit_load_image("/m.mp4", 0);
    ASSERT_NE(media_handle, -1);
    media_total_ms = 60000;
    external_state = 2;  // an outside file: plays with the library empty
    media_state = kMediaMoviePlaying;
    kit_movie_play(media_handle, 1, 0);
    started = fake.now_ms;
  }
  // How long each picture stayed up: from the first present that showed it to the
  // first that showed a later one.
  std::vector<double> holds() const {
    std::vector<double> out;
    int64_t shown_at = -1;
    int64_t shown = -1;
    for (int64_t t : fake.present_ms) {
      const int64_t picture = (t - started) * 1000 / frame_us;
      if (picture == shown) continue;
      if (shown_at >= 0) out.push_back(static_cast<double>(t - shown_at));
      shown = picture;
      shown_at = t;
    }
    return out;
  }
  int frame_us = 0;
  int64_t started = 0;
};

// Each picture goes up within a millisecond of falling due, whatever the movie's rate
// (on a fixed 60 Hz tick a 24 fps movie alternates 33 and 50 ms), and the loop still
// makes 60 frames a second, also for a movie faster than that.
TEST_P(PacedMovie, PicturesAreHeldForTheirOwnLength) {
  frames(600);
  EXPECT_NEAR(static_cast<double>(fake.now_ms - started), 10000.0, 34.0);
  if (GetParam() > 60) return;
  const std::vector<double> held = holds();
  ASSERT_GE(held.size(), static_cast<size_t>(GetParam() * 9));
  int off = 0;
  for (double h : held) off += std::fabs(h - frame_us / 1000.0) > 1.0;
  EXPECT_EQ(off, 0) << "of " << held.size() << " pictures";
}

INSTANTIATE_TEST_SUITE_P(Rates, PacedMovie, ::testing::Values(24, 25, 30, 50, 60, 120));

TEST_P(PacedMovie, APausedMovieLeavesTheTickAlone) {
  kit_movie_pause(media_handle, 0);
  frames(60);
  for (size_t i = 1; i < fake.present_ms.size(); i++) {
    EXPECT_NEAR(static_cast<double>(fake.present_ms[i] - fake.present_ms[i - 1]), 16.67, 1.0);
  }
}
