// Applied volume, tag volume, the volume fade and seeking.
#include <climits>

#include "tests/playback/playback_fixture.h"

using PlaybackVolume = PlaybackTest;

TEST_F(PlaybackVolume, AppliedVolumeTable) {
  struct Case {
    int volume, tag;
    double fade;
    int level;
  };
  // The table pins the scale: volume 100 gives 254 and 50 gives 127, a fade of 0.5 halves 127 to
  // 63, tag 9 raises 50 to 242, tag -9 pulls 5 down to 0, volume 0 stays 0 whatever the tag, and
  // volumes above 100 or below 0 end at 254 and 0.
  const Case cases[] = {
      {0, 9, 1.0, 0},       {5, -9, 1.0, 0},     {50, 9, 1.0, 242},  {100, 0, 1.0, 254},
      {50, 0, 1.0, 127},    {100, 9, 1.0, 254},  {50, 0, 0.5, 63},   {50, 0, 0.0, 0},
      {250, 0, 1.0, 254},   {INT_MAX, 9, 1.0, 254}, {-5, 0, 1.0, 0},
  };
  for (const Case& c : cases) {
    volume = c.volume;
    tag_volume = c.tag;
    volume_fade = c.fade;
    EXPECT_EQ(applied_volume_level(), c.level) << c.volume << " " << c.tag << " " << c.fade;
  }
}

TEST_F(PlaybackVolume, TagVolumeTable) {
  struct Case {
    int offset, external;
    const char* name;
    int tag;
  };
  // Tags add to the folder's offset (2 + 3 - 1 = 4), a repeated tag counts once, sums are held to
  // -9..9 even from INT_MIN, the offset is left out with external_state 2, and upper-case or
  // spaced tags are not read.
  const Case cases[] = {
      {2, 0, "song [p3] [m1]", 4},   {5, 0, "x [p9][p8]", 9},      {0, 0, "x [p3] [p3]", 3},
      {7, 2, "outside [m2]", -2},    {0, 0, "x [P3] [ p3]", 0},    {-9, 0, "x [m9]", -9},
      {0, 0, "[p1][p2][p3][p4][p5][m9]", 6},                     {1000, 0, "x", 9},
      {INT_MIN, 0, "[p9]", -9},
  };
  for (const Case& c : cases) {
    folder_volume_offset[0] = c.offset;
    current_folder = 0;
    external_state = c.external;
    strcpy(tag_name, c.name);
    compute_tag_volume();
    EXPECT_EQ(tag_volume, c.tag) << c.name;
  }
}

TEST_F(PlaybackVolume, FadeInReachesFullInTheTwelfthStepOf17Ms) {
  add_media(0, 1, "a.mp4", 20000);
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  // Direction 1 starts a fade-in from factor 0.
  step_volume_fade(1);
  EXPECT_EQ(volume_fade, 0.0);
  frame_ms = 17;
  // With 17 ms steps, eleven stay below full and the twelfth, at 204 ms, reaches 1.0.
  for (int i = 1; i <= 11; i++) {
    step_volume_fade(-1);
    ASSERT_LT(volume_fade, 1.0) << i;
  }
  step_volume_fade(-1);
  EXPECT_EQ(volume_fade, 1.0);
  EXPECT_EQ(volume_fade_direction, -1);
  EXPECT_EQ(playing()->volume, 127);  // the ending step still applies
  int applied = static_cast<int>(playing()->volumes.size());
  step_volume_fade(-1);  // idle: nothing applied
  EXPECT_EQ(static_cast<int>(playing()->volumes.size()), applied);
  step_volume_fade(0);  // a fade-out starts from the present factor
  EXPECT_EQ(volume_fade, 1.0);
}

TEST_F(PlaybackVolume, MovieSeekTable) {
  struct Case {
    int frame_us, length_ms, seek_ms;
    bool unknown_frames;
    int frame, time;  // expected kit seek by frame, or by time
  };
  // 10000 ms at 40000 us per frame is frame 250; a negative time seeks to frame 0; an unknown
  // frame count seeks by time; a frame time of 0 gives frame 0.
  const Case cases[] = {
      {40000, 20000, 10000, false, 250, -1},
      {40000, 20000, -500, false, 0, -1},
      {40000, 20000, 10000, true, -1, 10000},
      {0, 20000, 10000, false, 0, -1},
      {1, 20000, INT_MAX, false, INT_MAX, -1},  // wide arithmetic, saturated
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path = "/m/c" + std::to_string(n++) + ".mp4";
    fake_add_movie(path, c.length_ms, 640, 360, 40000);
    fake_av.files[path].frame_us = c.frame_us;
    if (c.unknown_frames) fake_av.files[path].frames = -1;
    media_handle = kit_load_image(path.c_str(), 0);
    media_state = kMediaMoviePlaying;
    paused = 1;
    seek_media(c.seek_ms);
    FakeMediaObject* m = playing();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->seek_frames, c.frame) << path;
    EXPECT_EQ(m->seek_ms, c.time) << path;
    // Every seek pauses once and plays once, clears the pause flag, restarts the volume fade
    // upwards from 0 and sets segment_settle to 30.
    EXPECT_EQ(m->pauses, 1);
    EXPECT_EQ(m->plays, 1);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(volume_fade, 0.0);
    EXPECT_EQ(volume_fade_direction, 1);
    EXPECT_EQ(segment_settle, 30);
  }
}

TEST_F(PlaybackVolume, SoundSeekPastTheEndGoesTenMsBeforeIt) {
  fake_add_sound("/m/s.mp3", 60000);
  media_handle = kit_sound_load("/m/s.mp3", 3, -1);
  media_state = kMediaSoundPlaying;
  struct Case {
    int seek, landed;
  };
  // Only seeks beyond the 60000 ms length move back; 60000 itself is kept and -20 lands at 0.
  for (Case c : {Case{70000, 59990}, Case{60000, 60000}, Case{-20, 0}, Case{1234, 1234}}) {
    seek_media(c.seek);
    EXPECT_EQ(playing()->seek_ms, c.landed) << c.seek;
  }
}

TEST_F(PlaybackVolume, SeekDoesNothingWhileNothingPlays) {
  segment_settle = 3;
  volume_fade = 0.7;
  // Idle, loading and failed all count as nothing playing: settle and fade stay as set.
  for (int state : {kMediaIdle, kMediaMovieLoading, kMediaFailed}) {
    media_state = state;
    seek_media(5000);
    EXPECT_EQ(segment_settle, 3);
    EXPECT_EQ(volume_fade, 0.7);
  }
}
