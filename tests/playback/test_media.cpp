// The media state machine, frame by frame on the virtual clock.
#include <climits>
#include <cstring>
#include <vector>

#include "playback/trace.h"
#include "tests/playback/playback_fixture.h"

using PlaybackMedia = PlaybackTest;

TEST_F(PlaybackMedia, InOrderFolderPlaysItsFilesInTurnAndSavesAtEachChoose) {
  add_media(0, 1, "a.mp4", 2000);
  add_media(0, 1, "b.mp4", 2000);
  add_media(0, 1, "c.mp4", 2000);
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "a.mp4"}) {
    std::string path = std::string("/media/f0/") + name;
    ASSERT_TRUE(run_until([&] { return is_playing() && playing_path() == path; }, 5000)) << name;
    EXPECT_EQ(stored_resume_path(), path);
    ASSERT_TRUE(run_until([&] { return !is_playing(); }, 5000)) << name;
    EXPECT_EQ(engine_trace[8], 2);  // closed 200 ms before its end
  }
}

TEST_F(PlaybackMedia, ItemStartsSilentAndFadesIn) {
  add_media(0, 1, "a.mp4", 5000);
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  FakeMediaObject* m = playing();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->volumes.front(), 0);
  EXPECT_TRUE(m->playing);
  run_ms(300);
  EXPECT_EQ(m->volume, 127);  // volume 50 at full factor
  EXPECT_DOUBLE_EQ(volume_fade, 1.0);
}

TEST_F(PlaybackMedia, BlackWhileAMovieLoadsThenClears) {
  add_media(0, 1, "a.mp4", 5000);
  fake_av.files["/media/f0/a.mp4"].load_polls = 10;
  ASSERT_TRUE(run_until([&] { return load_kind == kLoadMovie; }, 1000));
  frame();
  EXPECT_EQ(fade_level[kFadeMedia], kFadeBlack);
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  run_ms(300);
  EXPECT_EQ(fade_level[kFadeMedia], 0);
}

TEST_F(PlaybackMedia, FirstPollComesAboutAPollIntervalAfterTheStart) {
  add_media(0, 1, "a.mp4", 20000);
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  int polled_after = -1;
  for (int t = 17; t < 400; t += 17) {
    frame();
    if (play_ms > 0) {
      polled_after = t;
      break;
    }
  }
  EXPECT_GE(polled_after, 160);
  EXPECT_LE(polled_after, 200);
}

// Having shown nothing by then, it ends as a failure (below).
TEST_F(PlaybackMedia, MovieWithoutFrameCountEndsInItsFirstPlayingFrame) {
  add_media(0, 1, "a.mp4", 5000);
  fake_av.files["/media/f0/a.mp4"].frames = -1;
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(media_total_ms, 40);  // one frame's duration
  frame();
  EXPECT_EQ(media_state, kMediaFailed);
  EXPECT_EQ(engine_trace[8], 2);
}

// An item that ends without having shown a picture or played a sample is a failed
// load: the failure mark, the halt until a press and release, the in-order step. A
// file alone in its folder is tried once per press, not many times a second.
struct UnpresentedItem {
  const char* name;
  int length_ms;
  int frames;  // a movie's count, -1 unknown
  bool blank;
  int end;     // engine_trace[8]
};
void PrintTo(const UnpresentedItem& c, std::ostream* os) { *os << c.name; }
class PlaybackUnpresented : public PlaybackTest, public ::testing::WithParamInterface<UnpresentedItem> {};

TEST_P(PlaybackUnpresented, AloneInAnInOrderFolderItHaltsAfterItsOneTry) {
  const UnpresentedItem& c = GetParam();
  add_media(0, 1, c.name, c.length_ms);
  FakeMediaFile& file = fake_av.files[std::string("/media/f0/") + c.name];
  if (!file.sound) file.frames = c.frames;
  file.blank = c.blank;
  ASSERT_TRUE(run_until([&] { return media_state == kMediaFailed; }, 5000));
  EXPECT_EQ(engine_trace[8], c.end);
  EXPECT_EQ(engine_trace[6], 3);  // a failure, and the in-order position stepped (wrapping to 0)
  EXPECT_EQ(folder_position[0], 0);
  run_ms(3000);
  EXPECT_EQ(media_state, kMediaFailed);
  EXPECT_EQ(caption_timer, 3000);  // the top panel marks the failed item
  EXPECT_EQ(fake_av.loads.size(), 1u);
  press_and_release();
  ASSERT_TRUE(run_until([&] { return media_state == kMediaFailed; }, 5000));
  EXPECT_EQ(fake_av.loads.size(), 2u);  // one more try per press
}

INSTANTIATE_TEST_SUITE_P(
    Items, PlaybackUnpresented,
    ::testing::Values(UnpresentedItem{"cut.mp4", 5000, -1, false, 2},   // unknown length: one frame's
                      UnpresentedItem{"empty.mp4", 0, 0, false, 3},     // over as it starts
                      UnpresentedItem{"blank.mp4", 2000, 50, true, 3},  // runs with nothing to show
                      UnpresentedItem{"empty.mp3", 0, -1, false, 3},
                      UnpresentedItem{"blank.mp3", 2000, -1, true, 3}),
    [](const ::testing::TestParamInfo<UnpresentedItem>& info) {
      std::string name = info.param.name;
      return name.replace(name.find('.'), 1, "_");
    });

// However short, an item that shows its picture or plays its sound has played: each
// ends as at its natural end and the in-order folder goes on with no press, also when
// the window's frames are longer than the item.
class PlaybackShortItems : public PlaybackTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlaybackShortItems, AnInOrderFolderPlaysThemAllInTurn) {
  const int frame_ms = GetParam();
  add_media(0, 1, "one.mp4", 40);     // one frame
  add_media(0, 1, "three.mp4", 120);  // three frames
  add_media(0, 1, "tick.mp3", 50);
  add_media(0, 1, "movie.mp4", 2000);
  std::vector<int> started;
  bool was_playing = false;
  for (int t = 0; t < 20000 && started.size() < 5 && media_state != kMediaFailed; t += frame_ms) {
    frame(frame_ms);
    if (is_playing() && !was_playing) started.push_back(current_index);
    was_playing = is_playing();
  }
  EXPECT_NE(media_state, kMediaFailed) << "halted on " << current_index;
  EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 0}));
  EXPECT_EQ(fake_av.loads.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, PlaybackShortItems, ::testing::Values(17, 50, 150));

// Items that play only a few frames have presented something: they end as before.
TEST_F(PlaybackMedia, ShortItemsThatPlayedEndAsBefore) {
  add_media(0, 1, "short.mp4", 300);
  add_media(0, 1, "tick.mp3", 50);
  ASSERT_TRUE(run_until([&] { return is_playing() && playing_path() == "/media/f0/short.mp4"; }, 2000));
  ASSERT_TRUE(run_until([&] { return is_playing() && playing_path() == "/media/f0/tick.mp3"; }, 2000));
  EXPECT_EQ(engine_trace[8], 2);
  EXPECT_EQ(engine_trace[6], 1);
  ASSERT_TRUE(run_until([&] { return is_playing() && playing_path() == "/media/f0/short.mp4"; }, 2000));
  EXPECT_EQ(engine_trace[8], 3);  // the sound played out by itself
  EXPECT_EQ(engine_trace[6], 1);
  EXPECT_NE(media_state, kMediaFailed);
}

// A stored point past the end of a file that changed: that start shows nothing and
// fails once; the point is given up, so the next try plays the file from its start.
TEST_F(PlaybackMedia, ResumePointPastTheEndFailsOnceThenTheFilePlaysFromItsStart) {
  add_media(0, 1, "a.mp4", 5000);
  folder_resume_seconds[0] = 60;
  ASSERT_TRUE(run_until([&] { return media_state == kMediaFailed; }, 2000));
  EXPECT_EQ(folder_resume_seconds[0], 0);
  press_and_release();
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  run_ms(1000);
  EXPECT_TRUE(is_playing());
  EXPECT_GE(play_ms, 500);
}

TEST_F(PlaybackMedia, PausedMovieDoesNotEndUntilResumed) {
  add_media(0, 1, "a.mp4", 5000);
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  kit_movie_pause(media_handle, 0);
  paused = 1;
  run_ms(1000);
  EXPECT_EQ(media_state, kMediaMoviePlaying);
  paused = 0;
  frame();
  EXPECT_NE(media_state, kMediaMoviePlaying);
  EXPECT_EQ(engine_trace[8], 3);
}

TEST_F(PlaybackMedia, MovieFadesOutBeforeItsEndButASoundDoesNot) {
  add_media(0, 1, "a.mp4", 3000);
  ASSERT_TRUE(run_until([&] { return is_playing() && play_ms > 2560; }, 5000));
  frame();
  EXPECT_EQ(volume_fade_direction, 0);
  EXPECT_GT(fade_level[kFadeMedia], 0);

  folder_mode[0] = 0;
  add_media(1, 1, "s.mp3", 3000);
  ASSERT_TRUE(run_until([&] { return media_state == kMediaSoundPlaying && play_ms > 2600; }, 8000));
  frame();
  EXPECT_EQ(fade_level[kFadeMedia], 0);
  EXPECT_NE(volume_fade_direction, 0);
}

TEST_F(PlaybackMedia, FailedMovieHaltsUntilPressAndRelease) {
  add_media(0, 1, "bad.mp4", 5000);
  add_media(0, 1, "good.mp4", 5000);
  fake_av.files["/media/f0/bad.mp4"].fail = true;
  ASSERT_TRUE(run_until([&] { return media_state == kMediaFailed; }, 2000));
  EXPECT_EQ(engine_trace[6], 3);  // the in-order position stepped past it
  EXPECT_EQ(folder_position[0], 1);
  EXPECT_EQ(load_kind, kLoadNone);
  run_ms(2000);
  EXPECT_EQ(media_state, kMediaFailed);
  EXPECT_EQ(caption_timer, 3000);
  left_held = 1;
  run_ms(500);
  EXPECT_EQ(media_state, kMediaFailedPressed);
  left_held = 0;
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(playing_path(), "/media/f0/good.mp4");
}

TEST_F(PlaybackMedia, FailedLoadWithRepeatRetriesTheSameItem) {
  add_media(0, 2, "bad.mp4", 5000);
  add_media(0, 2, "other.mp4", 5000);
  fake_av.files["/media/f0/bad.mp4"].fail = true;
  repeat_on = 1;
  ASSERT_TRUE(run_until([&] { return media_state == kMediaFailed; }, 20000));
  int before = static_cast<int>(fake_av.loads.size());
  press_and_release();
  ASSERT_TRUE(run_until([&] { return media_state == kMediaFailed; }, 2000));
  ASSERT_EQ(static_cast<int>(fake_av.loads.size()), before + 1);
  EXPECT_EQ(fake_av.loads.back(), "/media/f0/bad.mp4");
}

TEST_F(PlaybackMedia, OutsideFileTakesOverAtOnceAndLeavesTheHistory) {
  add_media(0, 1, "a.mp4", 20000);
  add_media(0, 1, "b.mp4", 20000);
  fake_add_movie("/elsewhere/x.mp4", 3000);
  ASSERT_TRUE(run_until([&] { return is_playing() && play_ms > 2000; }, 5000));
  int resume = folder_resume_seconds[0];
  strcpy(external_path, "/elsewhere/x.mp4");
  external_state = 1;
  frame();
  EXPECT_EQ(media_state, kMediaIdle);
  EXPECT_EQ(external_state, 2);
  EXPECT_EQ(fade_level[kFadeMedia], kFadeBlack);
  std::string saved = stored_resume_path();
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(playing_path(), "/elsewhere/x.mp4");
  EXPECT_EQ(playing()->seek_frames, -1);  // from its beginning, no seek
  EXPECT_EQ(engine_trace[0], 1);
  EXPECT_EQ(stored_resume_path(), saved);  // not written for the outside file
  EXPECT_EQ(current_folder, 0);
  EXPECT_EQ(current_index, 0);
  EXPECT_EQ(media_history[0].folder, 0);
  EXPECT_EQ(media_history[0].index, 0);
  EXPECT_EQ(media_history[1].folder, -1);
  EXPECT_EQ(folder_resume_seconds[0], resume);  // kept for the interrupted item
  ASSERT_TRUE(run_until([&] { return !is_playing(); }, 5000));
  EXPECT_EQ(external_state, 0);
  EXPECT_EQ(folder_resume_seconds[0], resume);  // an outside file changes no folder
  EXPECT_EQ(folder_position[0], 0);             // nor steps the in-order position
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(playing_path(), "/media/f0/a.mp4");
  EXPECT_EQ(playing()->seek_frames, resume * 1000 / 40);
}

TEST_F(PlaybackMedia, FailedOutsideFileLeavesTheInOrderPositionAlone) {
  add_media(0, 1, "a.mp4", 20000);
  add_media(0, 1, "b.mp4", 20000);
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  strcpy(external_path, "/elsewhere/missing.mp4");
  external_state = 1;
  ASSERT_TRUE(run_until([&] { return media_state == kMediaFailed; }, 2000));
  EXPECT_EQ(folder_position[0], 0);
  EXPECT_EQ(engine_trace[6], 2);
  EXPECT_EQ(external_state, 0);
}

// With repeat on, an outside file that fails is tried again after every press; one kept
// from the last run is tried once, so the press goes on to the folders.
class FailedOutsideFile : public PlaybackTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailedOutsideFile, WithRepeatOnIsRetriedUnlessKeptFromTheLastRun) {
  const int stored = GetParam();
  add_media(0, 1, "a.mp4", 20000);
  fake_add_movie("/elsewhere/broken.mp4", 5000);
  fake_av.files["/elsewhere/broken.mp4"].fail = true;
  repeat_on = 1;
  strcpy(external_path, "/elsewhere/broken.mp4");
  external_state = kOutsideRequested;
  outside_file_stored = stored;
  ASSERT_TRUE(run_until([&] { return media_state == kMediaFailed; }, 2000));
  EXPECT_EQ(external_state, stored ? kOutsideNone : kOutsideChosen);
  press_and_release();
  ASSERT_TRUE(run_until([&] { return fake_av.loads.size() == 2; }, 2000));
  EXPECT_EQ(fake_av.loads[1], stored ? "/media/f0/a.mp4" : "/elsewhere/broken.mp4");
}

INSTANTIATE_TEST_SUITE_P(DroppedOrStored, FailedOutsideFile, ::testing::Values(0, 1));

// A file dropped while a folder item is loading waits; the item that then fails is the
// folder's, so its in-order position steps past it, and the dropped file plays next.
TEST_F(PlaybackMedia, AFolderItemFailingWhileADroppedFileWaitsStepsItsFolder) {
  add_media(0, 1, "bad.mp4", 5000);
  add_media(0, 1, "good.mp4", 5000);
  fake_av.files["/media/f0/bad.mp4"].fail = true;
  fake_av.files["/media/f0/bad.mp4"].load_polls = 10;
  fake_add_movie("/elsewhere/x.mp4", 1000);
  ASSERT_TRUE(run_until([&] { return load_kind == kLoadMovie; }, 1000));
  strcpy(external_path, "/elsewhere/x.mp4");
  external_state = 1;
  ASSERT_TRUE(run_until([&] { return media_state == kMediaFailed; }, 2000));
  EXPECT_EQ(engine_trace[kTraceLoad], kLoadPolledFailedInOrder);
  EXPECT_EQ(folder_position[0], 1);
  EXPECT_EQ(external_state, 1) << "the dropped file is still wanted";
  press_and_release();
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(playing_path(), "/elsewhere/x.mp4");
  ASSERT_TRUE(run_until([&] { return !is_playing(); }, 3000));
  EXPECT_EQ(external_state, 0);
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(playing_path(), "/media/f0/good.mp4");
}

// A file dropped in the frame in which the folder item ends or is cut is not forgotten:
// only the outside file's own end clears the request.
enum class ItemClose { kEnds, kIsCut };

class PlaybackDropAtClose : public PlaybackTest, public ::testing::WithParamInterface<ItemClose> {};

TEST_P(PlaybackDropAtClose, TheDroppedFilePlaysNext) {
  const bool cut = GetParam() == ItemClose::kIsCut;
  add_media(0, 1, "a.mp4", cut ? 200000 : 5000);
  add_media(0, 1, "b.mp4", 5000);
  fake_add_movie("/elsewhere/x.mp4", 1000);
  if (cut) {
    folder_interval[0] = 1;  // a minute
    ASSERT_TRUE(run_until([&] { return segment_cut == 1; }, 70000));
    // The cut closes the item in the first poll frame once the picture is black.
    ASSERT_TRUE(run_until([&] { return fade_level[kFadeMedia] >= kFadeBlack && poll_ms == 0; }, 3000));
    ASSERT_TRUE(is_playing());
  } else {
    ASSERT_TRUE(run_until([&] { return is_playing() && play_ms > 1000; }, 3000));
    playing()->playing = false;  // the kit reports the movie over
  }
  strcpy(external_path, "/elsewhere/x.mp4");
  external_state = 1;
  frame();
  ASSERT_EQ(media_state, kMediaIdle);
  EXPECT_EQ(external_state, 1);
  // The closed item was the folder's: its end steps the folder, a cut keeps the point.
  EXPECT_EQ(folder_position[0], cut ? 0 : 1);
  EXPECT_EQ(folder_resume_seconds[0], cut ? 60 : 0);
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(playing_path(), "/elsewhere/x.mp4");
  ASSERT_TRUE(run_until([&] { return !is_playing(); }, 3000));
  EXPECT_EQ(external_state, 0);
}

INSTANTIATE_TEST_SUITE_P(Closes, PlaybackDropAtClose, ::testing::Values(ItemClose::kEnds, ItemClose::kIsCut),
                         [](const ::testing::TestParamInfo<ItemClose>& info) {
                           return std::string(info.param == ItemClose::kEnds ? "Ends" : "IsCut");
                         });

TEST_F(PlaybackMedia, SwitchingEveryFolderOffStopsAFolderItemButNotTheOutsideFile) {
  add_media(0, 1, "a.mp4", 20000);
  ASSERT_TRUE(run_until([&] { return is_playing() && play_ms > 1000; }, 5000));
  folder_mode[0] = 0;
  recount_library();
  frame();
  EXPECT_EQ(media_state, kMediaIdle);
  EXPECT_EQ(engine_trace[8], 1);
  EXPECT_EQ(folder_resume_seconds[0], 0);
  run_ms(500);
  EXPECT_EQ(media_state, kMediaIdle);  // nothing playable: waits

  fake_add_movie("/elsewhere/x.mp4", 5000);
  strcpy(external_path, "/elsewhere/x.mp4");
  external_state = 1;
  ASSERT_TRUE(run_until([&] { return is_playing() && play_ms > 1000; }, 3000));
  run_ms(500);
  EXPECT_TRUE(is_playing());
}

TEST_F(PlaybackMedia, RepeatPlaysTheItemAgainAndSavesEachTime) {
  add_media(0, 1, "a.mp4", 1500);
  add_media(0, 1, "b.mp4", 1500);
  repeat_on = 1;
  int loads_of_a = 0;
  for (int i = 0; i < 3; i++) {
    remove(state_path);
    ASSERT_TRUE(run_until([&] { return is_playing(); }, 3000));
    EXPECT_EQ(playing_path(), "/media/f0/a.mp4");
    EXPECT_EQ(stored_resume_path(), "/media/f0/a.mp4");
    ASSERT_TRUE(run_until([&] { return !is_playing(); }, 3000));
    loads_of_a++;
  }
  EXPECT_EQ(loads_of_a, 3);
}

TEST_F(PlaybackMedia, SoundPlaysToItsFullLength) {
  add_media(0, 1, "s.mp3", 1000);
  ASSERT_TRUE(run_until([&] { return media_state == kMediaSoundPlaying; }, 2000));
  EXPECT_EQ(media_total_ms, 1000);
  int handle = media_handle;
  double last_pos = 0;
  while (media_state == kMediaSoundPlaying && fake.now_ms < fake_clock_start() + 100000) {
    last_pos = fake_media_find(handle)->pos_ms;
    frame();
  }
  EXPECT_GE(last_pos + 17, 1000);  // not closed before its length
  EXPECT_EQ(engine_trace[8], 3);   // the kit ran it out
  EXPECT_EQ(fake_media_find(handle), nullptr);
}

TEST_F(PlaybackMedia, MovieIsDrawnCentredOnlyInImageModeZero) {
  add_media(0, 1, "a.mp4", 20000);
  frame_mode = 1;
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  struct Case {
    int mode, pictures, strips;
  };
  for (Case c : {Case{0, 1, 2}, Case{1, 0, 0}, Case{2, 0, 0}}) {
    image_mode = c.mode;
    fake_clear_draws();
    frame();
    int pictures = 0;
    for (const FakeDraw& d : fake.draws) pictures += d.op == "pivot" && d.image == media_handle;
    EXPECT_EQ(pictures, c.pictures) << c.mode;
    EXPECT_EQ(fake_count_draws("stretched"), c.strips) << c.mode;
  }
  draw_this_frame = 0;
  image_mode = 0;
  fake_clear_draws();
  frame();
  EXPECT_EQ(fake.draws.size(), 0u);
}

TEST_F(PlaybackMedia, LengthFromAHugeFrameCountIsSaturated) {
  add_media(0, 1, "a.mp4", 20000);
  fake_av.files["/media/f0/a.mp4"].frames = 2000000000;
  fake_av.files["/media/f0/a.mp4"].frame_us = 1000000;
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 2000));
  EXPECT_EQ(media_total_ms, INT_MAX);
  run_ms(500);
  EXPECT_TRUE(is_playing());
}
