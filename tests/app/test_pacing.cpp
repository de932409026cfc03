#include <cmath>
#include <functional>
#include <vector>

#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/volume.h"
#include "subtitles/subtitles.h"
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

// A sound playing under a screen that does not change (the kit finds every present
// the same as the last).
class RestingSound : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    fake_add_sound("/s.mp3", 3000);
    media_handle = kit_sound_load("/s.mp3", 3, -1);
    ASSERT_NE(media_handle, -1);
    media_total_ms = 3000;
    external_state = 2;  // an outside file: plays with the library empty
    media_state = kMediaSoundPlaying;
    kit_sound_play(media_handle, 1, 1);
    fake.present_changes = false;
  }
  int frames_within(int ms) {
    const int64_t end = fake.now_ms + ms;
    int n = 0;
    for (; fake.now_ms < end; n++) frame();
    return n;
  }
};

// The loop sleeps through ticks, waking 15 times a second, and its timers still count
// the time that passed: the sound's end is seen within a rest of it.
TEST_F(RestingSound, SleepsThroughTicksWhileNothingChanges) {
  frames(5);
  const int n = frames_within(1000);
  EXPECT_GE(n, 13);
  EXPECT_LE(n, 16);
  EXPECT_GT(fake.input_waits, 0);
  while (media_state == kMediaSoundPlaying && fake.now_ms < fake_clock_start() + 10000) frame();
  EXPECT_NE(media_state, kMediaSoundPlaying);
  EXPECT_LE(fake.now_ms - (fake_clock_start() + 3000), 70) << "the end was seen late";
}

TEST_F(RestingSound, InputEndsARestAtOnce) {
  frames(5);
  fake.input_after_ms = 2;
  const int64_t before = fake.now_ms;
  frame();
  EXPECT_EQ(fake.now_ms - before, 2);
  fake.input_after_ms = -1;
}

// What keeps the loop at 60 frames a second though the sound plays on.
TEST_F(RestingSound, NoRestWhileAnythingMovesOrCountsFrames) {
  struct Case {
    const char* what;
    std::function<void()> set;
  } const cases[] = {
      {"the screen changes", [] { fake.present_changes = true; }},
      {"the left button is held", [] { fake.mouse_buttons = 1; }},
      {"the right button is held", [] { fake.mouse_buttons = 2; }},
      {"subtitles show", [] { subtitles_found = subtitles_on = 1; }},
      {"the volume fades", [] {
         volume_fade = 1.0;
         step_volume_fade(0);
       }},
      {"a picture loads", [] { load_kind = kLoadImage; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frames(5);
    c.set();
    EXPECT_GE(frames_within(150), 8);
    fake.present_changes = false;
    fake.mouse_buttons = 0;
    subtitles_found = subtitles_on = 0;
    load_kind = kLoadNone;
  }
}
