// Segment cuts and where items start.
#include <climits>

#include "playback/trace.h"
#include "tests/playback/playback_fixture.h"

// Fixture adding one helper, play_out, which runs frames until a given item stops playing and
// reports the last position seen while it played.
class PlaybackSegments : public PlaybackTest {
 protected:
  // Runs until the item playing is not `path` any more; the position polled last.
  int play_out(const std::string& path, int max_ms) {
    int last = 0;
    // Each pass is one 17 ms frame; the loop keeps going while nothing plays yet, such as during a
    // load, or while `path` still plays, and ends once another item plays or `max_ms` runs out.
    for (int t = 0; t < max_ms && (!is_playing() || playing_path() == path); t += 17) {
      if (is_playing() && playing_path() == path) last = play_ms;
      frame();
      // Stopping here, once the item has played and the state is idle, lets the caller read the
      // folder's resume seconds before the next item starts.
      if (!is_playing() && last > 0 && media_state == kMediaIdle) break;
    }
    return last;
  }
};

TEST_F(PlaybackSegments, LongFileIsCutAnotherFolderPlaysAndItResumesAtTheCut) {
  add_media(0, 2, "long.mp4", 110000);
  folder_interval[0] = 1;  // 60 s
  add_media(1, 2, "short.mp4", 3000);
  ASSERT_TRUE(run_until([&] { return is_playing() && playing_path() == "/media/f0/long.mp4"; }, 20000));
  // The 110 s file has 50 s left at the 60 s boundary, enough to be cut there, so the last
  // position falls between 60000 and 61000 ms.
  int last = play_out("/media/f0/long.mp4", 120000);
  EXPECT_GE(last, 60000);
  EXPECT_LT(last, 61000);
  EXPECT_EQ(folder_resume_seconds[0], 60);
  EXPECT_EQ(folder_position[0], 0);
  EXPECT_EQ(repeat_start_seconds, 0);
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(playing_path(), "/media/f1/short.mp4");  // the cut folder is refused once
  ASSERT_TRUE(run_until([&] { return is_playing() && playing_path() == "/media/f0/long.mp4"; }, 20000));
  // At 40 ms per frame, the 60 s resume point is 1500 frames.
  EXPECT_EQ(playing()->seek_frames, 60000 * 1000 / 40000);
  EXPECT_EQ(engine_trace[kTraceStart], kStartMovieAtFolderResume);
}

// With a 60 s interval, 100 s leaves only 40 s after the boundary, too little for a cut, so the
// file plays to its end and keeps no resume point.
TEST_F(PlaybackSegments, FileWithTooLittleLeftIsNotCut) {
  add_media(0, 1, "hundred.mp4", 100000);
  folder_interval[0] = 1;
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  ASSERT_TRUE(run_until([&] { return !is_playing(); }, 110000));
  EXPECT_GE(fake.now_ms - fake_clock_start(), 100000);  // played to its end
  EXPECT_EQ(engine_trace[kTraceEnd], kEndByPosition);
  EXPECT_EQ(folder_resume_seconds[0], 0);
}

TEST_F(PlaybackSegments, RepeatReplaysTheSegmentJustPlayed) {
  add_media(0, 1, "long.mp4", 400000);
  folder_interval[0] = 1;
  // Starting at 100 s lies in the 60 to 120 s segment, so the cut comes at 120 s and repeat
  // replays from 60 s.
  folder_resume_seconds[0] = 100;  // starts inside the second segment
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(playing()->seek_frames, 100000 / 40);
  repeat_on = 1;
  ASSERT_TRUE(run_until([&] { return !is_playing(); }, 30000));
  EXPECT_EQ(folder_resume_seconds[0], 120);
  EXPECT_EQ(repeat_start_seconds, 60);
  for (int round = 0; round < 2; round++) {
    // Removing the state file each round lets stored_resume_path show that this round wrote it
    // again.
    remove(state_path);
    ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
    EXPECT_EQ(playing()->seek_frames, 60000 / 40);
    EXPECT_EQ(engine_trace[kTraceStart], kStartMovieAtRepeat);
    EXPECT_EQ(stored_resume_path(), "/media/f0/long.mp4");
    ASSERT_TRUE(run_until([&] { return !is_playing(); }, 70000));
    EXPECT_EQ(folder_resume_seconds[0], 120);
  }
}

TEST_F(PlaybackSegments, IntervalOutsideTheTableDoesNotSegment) {
  // 9, -1 and 1000 all lie outside the interval table, so no cut happens and the settle count is
  // set to 30.
  for (int interval : {9, -1, 1000}) {
    segment_settle = 0;
    segment_number = 0;
    segment_second = 59;
    media_total_ms = 500000;
    play_ms = 60100;
    folder_interval[0] = interval;
    track_segment();
    EXPECT_EQ(segment_cut, 0) << interval;
    EXPECT_EQ(segment_settle, 30) << interval;
  }
}

TEST_F(PlaybackSegments, SegmentStepTable) {
  struct Case {
    int interval, settle, number, second, play, total;
    int cut, repeat_start;
  };
  // For interval 8, 4530000 minus 3600000 leaves exactly 930000 ms after the 3600 s boundary, and
  // one millisecond less gives no cut. For interval 4, segment number 2 cuts at 900 s and replays
  // from 600 s.
  const Case cases[] = {
      {1, 0, 0, 59, 60050, 110000, 1, 0},        // the first boundary: repeat from 0
      {1, 0, 0, 59, 60050, 100000, 0, 0},        // too little left
      {8, 0, 0, 3599, 3600000, 4530000, 1, 0},   // 3600 s needs 930 s left
      {8, 0, 0, 3599, 3600000, 4529999, 0, 0},
      {4, 0, 2, 899, 900200, 2000000, 1, 600},   // 300 s cut at 900 replays 600..900
      {1, 1, 0, 59, 60050, 110000, 1, 0},        // the settle runs out at this poll
      {1, 2, 0, 59, 60050, 110000, 0, 0},        // not yet
      {1, 0, 0, 58, 60050, 110000, 0, 0},        // jumped two seconds (a seek)
  };
  for (const Case& c : cases) {
    folder_interval[0] = c.interval;
    segment_settle = c.settle;
    segment_number = c.number;
    segment_second = c.second;
    // track_segment is expected to set these only on a cut, so each case clears them first.
    segment_cut = 0;
    repeat_start_seconds = 0;
    play_ms = c.play;
    media_total_ms = c.total;
    track_segment();
    EXPECT_EQ(segment_cut, c.cut) << c.play << " of " << c.total;
    EXPECT_EQ(repeat_start_seconds, c.repeat_start) << c.play;
    // The folder's resume point follows play_ms in whole seconds in every case; for example, 60050
    // gives 60.
    EXPECT_EQ(folder_resume_seconds[0], c.play / 1000);
  }
}

TEST_F(PlaybackSegments, OutsideFileIsNeverSegmentedNorChangesAFolder) {
  folder_interval[0] = 1;
  folder_resume_seconds[0] = 7;
  // An outside file is playing, so the 60 s boundary neither cuts nor moves the folder's stored 7
  // s.
  external_state = 2;
  segment_settle = 0;
  segment_number = 0;
  segment_second = 59;
  play_ms = 60050;
  media_total_ms = 500000;
  track_segment();
  EXPECT_EQ(segment_cut, 0);
  EXPECT_EQ(folder_resume_seconds[0], 7);
}

TEST_F(PlaybackSegments, HugeStoredResumeSecondsStartSaturated) {
  add_media(0, 1, "a.mp4", 10000);
  // The stored value times 1000 overflows int, and the start position is clamped to INT_MAX.
  folder_resume_seconds[0] = INT_MAX / 100;
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(play_ms, INT_MAX);
  EXPECT_EQ(seconds_to_ms(-3000000), INT_MIN);
  EXPECT_EQ(seconds_to_ms(61), 61000);
}

TEST_F(PlaybackSegments, ResumeSecondsOfOneKeepTheDrawnFileButStartAtOneSecond) {
  add_media(0, 2, "a.mp4", 10000);
  add_media(0, 2, "b.mp4", 10000);
  folder_position[0] = 0;
  folder_resume_seconds[0] = 1;
  int picked_b = 0;
  for (int i = 0; i < 20 && !picked_b; i++) {
    // Resetting the state, handle, load slot and fake objects makes the next frames choose and
    // load a file afresh.
    media_state = kMediaIdle;
    media_handle = -1;
    load_kind = 0;
    fake_av.objects.clear();
    ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
    EXPECT_EQ(playing()->seek_frames, 1000 / 40);
    picked_b = playing_path() == "/media/f0/b.mp4";
    folder_resume_seconds[0] = 1;
  }
  EXPECT_TRUE(picked_b);
}

TEST_F(PlaybackSegments, StoredResumePointIsTakenUpWithoutASave) {
  add_media(0, 1, "a.mp4", 10000);
  add_media(0, 1, "b.mp4", 10000);
  current_folder = 0;
  current_index = 1;
  resume_pending = 1;
  // 4000 ms at 40 ms per frame is 100 frames.
  resume_ms = 4000;
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(playing_path(), "/media/f0/b.mp4");
  EXPECT_EQ(playing()->seek_frames, 4000 / 40);
  EXPECT_EQ(resume_pending, 0);
  EXPECT_EQ(engine_trace[kTraceStart], kStartMovieAtStoredResume);
  EXPECT_EQ(stored_resume_path(), "");  // no state file written
  EXPECT_EQ(media_history[0].index, 1);
}

TEST_F(PlaybackSegments, SeekDuringACutCancelsIt) {
  add_media(0, 1, "long.mp4", 200000);
  folder_interval[0] = 1;
  folder_resume_seconds[0] = 50;
  // Starting at 50 s, the cut becomes pending at the 60 s boundary; seeking back to 30 s then
  // cancels it and restarts the settle count.
  ASSERT_TRUE(run_until([&] { return segment_cut == 1; }, 20000));
  seek_media(30000);
  EXPECT_EQ(segment_cut, 0);
  EXPECT_EQ(segment_settle, 30);
  run_ms(1000);
  EXPECT_TRUE(is_playing());
  EXPECT_EQ(fade_level[kFadeMedia], 0);
}
