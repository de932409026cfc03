#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "display/fade.h"
#include "library/extensions.h"
#include "library/folders.h"
#include "library/startup.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/segments.h"
#include "playback/slideshow.h"
#include "playback/volume.h"
#include "subtitles/subtitles.h"
#include "tests/app/app_fixture.h"
#include "ui/buttons.h"
#include "ui/key_map.h"
#include "ui/ui.h"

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
    play_sound("/s.mp3", 3000);
    fake.present_changes = false;
    fade_set(kFadeImage, 0);  // the cover that opens at the start has opened
    fade_set(kFadeMedia, 0);
  }
  // An outside file: plays with the library empty.
  void play_sound(const char* path, int length_ms) {
    close_media();
    fake_add_sound(path, length_ms);
    media_handle = kit_sound_load(path, 3, -1);
    ASSERT_NE(media_handle, -1);
    media_total_ms = length_ms;
    external_state = 2;
    media_state = kMediaSoundPlaying;
    play_ms = 0;
    poll_ms = 0;
    kit_sound_play(media_handle, 1, 1);
  }
  // The loop as it runs with something on the screen moving, and as it runs with the
  // screen still: the kit then finds each present the same as the last.
  void awake() {
    fake.present_compares = false;
    fake.present_changes = true;
  }
  void resting() {
    fake.present_compares = true;
    const int waits = fake.input_waits;
    for (int i = 0; i < 300 && fake.input_waits == waits; i++) frame();
    ASSERT_GT(fake.input_waits, waits) << "the loop does not rest";
  }
  // Rests until a rest is cut short ms in by input, which the caller then makes, and
  // runs the frame that counts the rest: the next one reads the input.
  void input_cuts_a_rest(int ms = 5) {
    fake.present_compares = true;
    fake.input_after_ms = ms;
    const int waits = fake.input_waits;
    for (int i = 0; i < 300 && fake.input_waits == waits; i++) frame();
    fake.input_after_ms = -1;
    ASSERT_GT(fake.input_waits, waits) << "the loop does not rest";
    frame();
  }
  // Frames run here note when they start: their clock reading, as work takes no time.
  int frame(int work_ms = 0) {
    last_frame_start = fake.now_ms + work_ms;
    return AppTest::frame(work_ms);
  }
  void frames(int n) {
    for (int i = 0; i < n; i++) frame();
  }
  int64_t since_last_frame() const { return fake.now_ms - last_frame_start; }
  int64_t last_frame_start = 0;
  // Milliseconds of the clock from now until changed() holds after a frame.
  int64_t ms_until(const std::function<bool()>& changed, int64_t max_ms = 10000) {
    const int64_t start = fake.now_ms;
    do {
      frame();
    } while (!changed() && fake.now_ms - start < max_ms);
    return fake.now_ms - start;
  }
  int frames_within(int ms) {
    const int64_t end = fake.now_ms + ms;
    int n = 0;
    for (; fake.now_ms < end; n++) frame();
    return n;
  }
};

// The loop sleeps until the next timed change, waking once a second for what no timer
// announces, and presents nothing; its timers still count the time that passed: the
// sound's end is seen in the frame it falls due.
TEST_F(RestingSound, SleepsUntilTheNextChangeAndPresentsNothing) {
  frames(5);
  const int shown = fake.pictures_shown;
  const int64_t end = fake_clock_start() + 3000;
  int n = 0;
  for (; media_state == kMediaSoundPlaying && fake.now_ms < end + 10000; n++) frame();
  EXPECT_NE(media_state, kMediaSoundPlaying);
  EXPECT_LE(n, 4) << "frames over the sound's last 3 s";
  EXPECT_EQ(fake.pictures_shown, shown);
  EXPECT_GE(last_frame_start, end);
  EXPECT_LE(last_frame_start - end, 17) << "the end was seen late";
  play_sound("/long.mp3", 600000);
  resting();
  const int waits = fake.input_waits, shown_then = fake.pictures_shown;
  EXPECT_LE(frames_within(10000), 12);
  EXPECT_GE(fake.input_waits - waits, 9);
  EXPECT_EQ(fake.pictures_shown, shown_then);
}

// A rest ends at once on input. The rest is counted by a frame that reads no input,
// and the input is read in the frame after it, at once: a timer the input starts (the
// menu's, shown by the pointer) does not lose the time the loop slept.
TEST_F(RestingSound, InputEndsARestAtOnce) {
  play_sound("/long.mp3", 600000);
  for (int after : {2, 600}) {
    SCOPED_TRACE(after);
    fake.mouse_x = fake.mouse_y = 0;
    frames(40);
    resting();
    fake.input_after_ms = after;
    const int64_t before = fake.now_ms;
    frame();
    fake.input_after_ms = -1;
    EXPECT_EQ(fake.now_ms - before, after);
    fake.mouse_x = 640;
    fake.mouse_y = 360;
    frame();
    EXPECT_EQ(fake.now_ms - before, after) << "the frame counting the rest waited";
    EXPECT_EQ(menu_timer, 0) << "the input was read with the rest";
    frame();
    EXPECT_GE(menu_timer, 500 - 1);
  }
}

// Input that comes for one reading after a rest is taken: what held the input before
// it back (the key delay, the window lock) ran out before the loop slept.
TEST_F(RestingSound, InputAfterARestIsNotHeldBack) {
  constexpr int kRight = 0xCD;
  struct Case {
    const char* what;
    std::function<void(bool)> set;  // the input down, or up
    std::function<int()> seen;      // changes each time the input acts
  } const cases[] = {
      {"a key and the key delay", [](bool down) { fake.keys[kRight] = down; }, [] { return play_ms; }},
      {"a right click and the window lock", [](bool down) { fake.mouse_buttons = down ? 2 : 0; },
       [] { return window_framed; }},
  };
  play_sound("/long.mp3", 600000);
  for (const Case& c : cases) {
    for (int after : {100, 600}) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << after << " ms into a rest");
      resting();
      const int before = c.seen();
      c.set(true);
      frame();
      c.set(false);
      frames(2);
      const int first = c.seen();
      ASSERT_NE(first, before) << "the input before the rest";
      input_cuts_a_rest(after);
      c.set(true);
      frame();
      c.set(false);
      frames(2);
      EXPECT_NE(c.seen(), first) << "the input after the rest";
    }
  }
}

// News from the kit ends a rest at once: a sound whose reads fail stops before its end
// and no timer foretells it.
TEST_F(RestingSound, NewsFromTheKitEndsARestAtOnce) {
  play_sound("/cut.mp3", 600000);
  fake_media_find(media_handle)->file.read_error_ms = 1500;
  const int64_t stop = fake.now_ms + 1500;
  const int waits = fake.input_waits;
  while (media_state == kMediaSoundPlaying && fake.now_ms < stop + 10000) frame();
  EXPECT_GT(fake.input_waits, waits) << "the loop did not rest";
  EXPECT_EQ(media_state, kMediaFailed);
  EXPECT_GE(last_frame_start, stop);
  EXPECT_LE(last_frame_start - stop, 17) << "the stop was seen late";
}

// What keeps the loop at 60 frames a second though the sound plays on.
TEST_F(RestingSound, NoRestWhileAnythingMovesOrCountsFrames) {
  struct Case {
    const char* what;
    std::function<void()> set;
  } const cases[] = {
      {"the screen changes", [] {
         fake.present_compares = false;
         fake.present_changes = true;
       }},
      {"the left button is held", [] { fake.mouse_buttons = 1; }},
      {"the right button is held", [] { fake.mouse_buttons = 2; }},
      {"subtitles show", [] { subtitles_found = subtitles_on = 1; }},
      {"the volume fades", [] {
         volume_fade = 1.0;
         step_volume_fade(0);
       }},
      {"a picture loads", [] { load_kind = kLoadImage; }},
      {"the cover fades", [] { fade_level[kFadeImage] = kFadeBlack; }},
      {"a key is held", [] { fake.keys[0x2A] = 1; }},
      {"a key's delay runs", [] { key_delay_ms = 250; }},
      {"a command's cooldown runs", [] { command_cooldown = 150; }},
      {"the window lock runs",
       [this] {
         fake.mouse_buttons = 2;
         frame();
         fake.mouse_buttons = 0;
       }},
  };
  play_sound("/long.mp3", 600000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input_cuts_a_rest();
    c.set();
    EXPECT_GE(frames_within(150), 8);
    fake.present_changes = false;
    fake.present_compares = true;
    fake.mouse_buttons = 0;
    subtitles_found = subtitles_on = 0;
    load_kind = kLoadNone;
    volume_fade_direction = -1;
    fake.keys[0x2A] = 0;
  }
}

// Held keys repeat as evenly as with the loop awake, also the first repeat after a press
// that ended a rest.
TEST_F(RestingSound, AHeldKeyRepeatsAsWithTheLoopAwake) {
  constexpr int kRight = 0xCD;
  play_sound("/long.mp3", 600000);  // room for the seeks
  auto hold_right = [&] {
    std::vector<int64_t> acted;
    fake.keys[kRight] = 1;
    const int64_t end = fake.now_ms + 1600;
    while (fake.now_ms < end) {
      const int64_t at = fake.now_ms;
      frame();
      if (key_delay_ms == 250) acted.push_back(at);
    }
    fake.keys[kRight] = 0;
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < acted.size(); i++) gaps.push_back(acted[i] - acted[i - 1]);
    return gaps;
  };
  // 250 ms counted down by frames of 16 and 17 ms, then the frame that acts.
  auto expect_even = [](const std::vector<int64_t>& gaps) {
    for (int64_t gap : gaps) {
      EXPECT_GE(gap, 250);
      EXPECT_LE(gap, 250 + 2 * 17);
    }
  };
  awake();
  frames(5);
  const std::vector<int64_t> awake_gaps = hold_right();
  ASSERT_GE(awake_gaps.size(), 5u);
  expect_even(awake_gaps);
  input_cuts_a_rest(30);  // the press ends a rest 30 ms in
  const std::vector<int64_t> resting_gaps = hold_right();
  EXPECT_EQ(resting_gaps.size(), awake_gaps.size());
  expect_even(resting_gaps);
}

// Each timed change under a resting sound is seen as soon as with the loop awake: the
// rest ends in time for it.
TEST_F(RestingSound, RestsEndInTimeForTimedChanges) {
  struct Case {
    const char* what;
    std::function<void()> start;
    std::function<bool()> changed;
    // A timer of the interface counts from the clock reading of the last frame, a
    // sound's position from now.
    bool from_last_frame = true;
  } const cases[] = {
      {"the menu hides",
       [] {
         fake.mouse_x = 640 + (fake.mouse_x == 640);
         fake.mouse_y = 360;
       },
       [] { return menu_timer < 1; }},
      {"the caption gives way to the play time",
       [] {
         fake.mouse_x = 640;
         fake.mouse_y = 100;  // in the band: the menu stays
         caption_timer = 3000;
       },
       [] { return caption_timer <= 0; }},
      {"the volume bar gives way to the caption",
       [] {
         fake.mouse_x = 640;
         fake.mouse_y = 100;
         caption_timer = 3000;
         volume_flash_ms = 400;
       },
       [] { return volume_flash_ms <= 0; }},
      {"the sound ends",
       [this] { play_sound(fake.present_compares ? "/b.mp3" : "/a.mp3", 2000); },
       [] { return media_state != kMediaSoundPlaying; },
       false},
  };
  init_buttons();  // the menu's top panel shows the volume bar, the caption, the play time
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (media_state != kMediaSoundPlaying) play_sound("/next.mp3", 600000);
    awake();
    frames(5);
    const int64_t awake_before = c.from_last_frame ? since_last_frame() : 0;
    c.start();
    const int64_t awake_ms = ms_until(c.changed) + awake_before;
    fake.mouse_x = fake.mouse_y = 0;
    frames(40);
    if (media_state != kMediaSoundPlaying) play_sound("/next.mp3", 600000);
    input_cuts_a_rest();
    const int64_t before = c.from_last_frame ? since_last_frame() : 0;
    c.start();
    const int64_t resting_ms = ms_until(c.changed) + before;
    EXPECT_LT(awake_ms, 5000);
    EXPECT_NEAR(static_cast<double>(resting_ms), static_cast<double>(awake_ms), 17.0);
    fake.mouse_x = fake.mouse_y = 0;
    frames(40);
  }
}

// A library sound cut into 60 s segments: each cut starts at the first position poll
// past its boundary, as with the loop awake (the polls come every 166 ms and a frame),
// not a few rests later.
TEST_F(RestingSound, SegmentCutsAreSeenAtTheFirstPollPastTheirBoundary) {
  close_media();
  fake_add_sound("/m/long.mp3", 900000);
  strcpy(folder_path[0], "/m");
  strcpy(media_list[0][0], "/m/long.mp3");
  media_count[0] = 1;
  folder_mode[0] = 1;
  folder_interval[0] = 1;
  strcpy(extension_table[11], ".mp3");
  external_state = 0;
  recount_library();
  media_state = kMediaIdle;
  // A cut every 60 s to 780 s: each start goes on from the last cut. A frame of some work
  // on the way to each boundary puts the polls in another place against it.
  for (int boundary = 60000; boundary <= 780000; boundary += 60000) {
    SCOPED_TRACE(boundary);
    resting();
    ASSERT_EQ(media_state, kMediaSoundPlaying);
    frame(boundary / 60000 * 37 % 100);
    while (media_state == kMediaSoundPlaying && fake_media_find(media_handle)->pos_ms < boundary) frame();
    ASSERT_EQ(media_state, kMediaSoundPlaying);
    ms_until([] { return segment_cut == 1; });
    EXPECT_LE(fake_media_find(media_handle)->pos_ms - boundary, 166 + 2 * 17) << "the cut started late";
    ASSERT_LT(ms_until([] { return media_state == kMediaSoundPlaying && segment_cut == 0; }), 10000);
  }
}

// A picture beside the resting sound: the slideshow shows each for 900 ms.
class RestingSlideshow : public RestingSound {
 protected:
  void SetUp() override {
    RestingSound::SetUp();
    play_sound("/long.mp3", 600000);
    strcpy(folder_path[0], "/p");
    for (const char* name : {"/p/a.png", "/p/b.png", "/p/c.png"}) {
      fake.image_files[name] = {};
      strcpy(image_list[0][image_count[0]++], name);
    }
    folder_mode[0] = 1;
    recount_library();
    image_time = 60;
  }
  // Until the next picture is ready and shown.
  void next_picture() {
    while (image_state == kImageShowing) frame();
    while (image_state != kImageShowing) frame();
  }
  // The cover's level in each frame of the next picture change, from the frame it
  // starts to close to the one it is shut.
  std::vector<int> next_cover_closing() {
    next_picture();
    int last = fade_level[kFadeImage];
    while (fade_level[kFadeImage] <= last) {
      last = fade_level[kFadeImage];
      frame();
    }
    std::vector<int> levels{fade_level[kFadeImage]};
    while (levels.back() < kFadeBlack) {
      frame();
      levels.push_back(fade_level[kFadeImage]);
    }
    return levels;
  }
};

// The cover closes over a picture whose time is up frame by frame as with the loop
// awake, its first step included, and starts as soon.
TEST_F(RestingSlideshow, APictureChangeFadesAsWithTheLoopAwake) {
  awake();
  const std::vector<int> awake_levels = next_cover_closing();
  next_picture();
  const int64_t awake_ms = ms_until([] { return fade_level[kFadeImage] > 0 && image_shown_ms >= 900; });
  resting();
  const int waits = fake.input_waits;
  const std::vector<int> resting_levels = next_cover_closing();
  EXPECT_GT(fake.input_waits, waits) << "the loop did not rest under the picture";
  ASSERT_EQ(resting_levels.size(), awake_levels.size());
  for (size_t i = 0; i < awake_levels.size(); i++) {
    EXPECT_NEAR(resting_levels[i], awake_levels[i], 15) << "frame " << i;
  }
  next_picture();
  const int64_t resting_ms = ms_until([] { return fade_level[kFadeImage] > 0 && image_shown_ms >= 900; });
  EXPECT_NEAR(static_cast<double>(resting_ms), static_cast<double>(awake_ms), 17.0);
}

// One picture alone in the library, nothing to play: at each picture time it is shown
// again behind its fade (3 s a showing).
class LonePicture : public RestingSound {
 protected:
  void SetUp() override {
    RestingSound::SetUp();
    close_media();
    external_state = 0;
    strcpy(folder_path[0], "/p");
    fake.image_files["/p/a.png"] = {};
    strcpy(image_list[0][image_count[0]++], "/p/a.png");
    folder_mode[0] = 1;
    recount_library();
    image_time = 200;
    while (image_state != kImageShowing || fade_level[kFadeImage] > 0) frame();
  }
  // One showing and the change after it, from the frame the cover is open to the one
  // it is open again over the picture shown anew: the cover's level in each frame the
  // change, how many frames the loop made and how many new pictures it put up.
  struct Cycle {
    std::vector<int> levels;
    int frames = 0;
    int pictures = 0;
  };
  Cycle next_cycle() {
    Cycle c;
    const int shown = fake.pictures_shown;
    bool changing = false;
    for (; c.frames < 2000; c.frames++) {
      frame();
      changing = changing || fade_level[kFadeImage] > 0;
      if (changing) c.levels.push_back(fade_level[kFadeImage]);
      if (changing && fade_level[kFadeImage] == 0) break;
    }
    c.pictures = fake.pictures_shown - shown;
    return c;
  }
};

// The picture is taken out and loaded again at each picture time, the cover closing and
// opening over it frame by frame as with the loop awake; between the changes the loop
// sleeps, and puts no picture up that the cover's movement does not ask for.
TEST_F(LonePicture, IsShownAgainBehindItsFadeWithTheLoopResting) {
  awake();
  next_cycle();
  const Cycle awake_cycle = next_cycle();
  resting();
  next_cycle();
  const int waits = fake.input_waits;
  const int handle_before = image_handle;
  const Cycle resting_cycle = next_cycle();
  EXPECT_GT(fake.input_waits, waits) << "the loop did not rest under the picture";
  EXPECT_NE(image_handle, handle_before) << "the picture was not loaded again";
  EXPECT_EQ(fake.images[image_handle].path, "/p/a.png");
  ASSERT_EQ(resting_cycle.levels.size(), awake_cycle.levels.size());
  for (size_t i = 0; i < awake_cycle.levels.size(); i++) {
    EXPECT_NEAR(resting_cycle.levels[i], awake_cycle.levels[i], 15) << "frame " << i;
  }
  EXPECT_GE(awake_cycle.frames, 180);
  const int fade_frames = static_cast<int>(resting_cycle.levels.size());
  EXPECT_LE(resting_cycle.frames, fade_frames + 8);
  EXPECT_LE(resting_cycle.pictures, fade_frames + 2);
}
