// A movie or sound whose reads fail while it plays and whose file no longer answers (its
// disk pulled out) has not played out: its folder keeps its place, and the player halts.
// One whose file still answers is damaged at that spot, and ends there.
#include <sys/stat.h>

#include <vector>

#include "playback/trace.h"
#include "tests/playback/playback_fixture.h"

namespace {

struct ReadErrorCase {
  const char* label;
  const char* ext;  // ".mp3" plays as a sound, ".mp4" as a movie
  int mode;         // 1 in order, 2 random
  int interval;     // segment interval index, 0 none
};

const ReadErrorCase kCases[] = {
    {"SoundInOrder", ".mp3", 1, 0},
    {"MovieInOrder", ".mp4", 1, 0},
    {"SegmentedSoundInRandomFolder", ".mp3", 2, 1},
    {"SegmentedMovieInOrder", ".mp4", 1, 1},
};

void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << c.label; }

constexpr int kErrorAtMs = 50000;  // before the first 60 s boundary

class PlaybackReadError : public PlaybackTest, public ::testing::WithParamInterface<ReadErrorCase> {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    const ReadErrorCase& c = GetParam();
    first = std::string("/media/f0/01 long") + c.ext;
    add_media(0, c.mode, std::string("01 long") + c.ext, 600000);
    add_media(0, c.mode, std::string("02 next") + c.ext, 5000);
    folder_interval[0] = c.interval;
    // A random folder plays its stored file only while it has a resume point.
    if (c.mode == 2) folder_resume_seconds[0] = 2;
    fake_av.files[first].read_error_ms = kErrorAtMs;
  }
  bool sound() const { return std::string(GetParam().ext) == ".mp3"; }
  bool state_file_written() const {
    struct stat st;
    return stat(state_path, &st) == 0;
  }
  // Plays the first file until its reads fail; the state file is removed once it plays.
  void play_into_the_read_error() {
    ASSERT_TRUE(run_until([&] { return is_playing(); }, 5000));
    ASSERT_EQ(playing_path(), first);
    remove(state_path);
    ASSERT_TRUE(run_until([&] { return !is_playing(); }, kErrorAtMs + 5000));
  }
  std::string first;
};

TEST_P(PlaybackReadError, KeepsThePlaceAndHaltsWithoutRetrying) {
  play_into_the_read_error();
  EXPECT_EQ(engine_trace[kTraceEnd], kEndReadError);
  EXPECT_EQ(media_state, kMediaFailed);
  EXPECT_EQ(folder_position[0], 0) << "the in-order position stays on the file";
  EXPECT_GE(folder_resume_seconds[0], kErrorAtMs / 1000 - 1);
  EXPECT_LE(folder_resume_seconds[0], kErrorAtMs / 1000);
  // Halted until a click: no load of the file again and again, no state file rewritten.
  size_t loads = fake_av.loads.size();
  run_ms(10000);
  EXPECT_EQ(media_state, kMediaFailed);
  EXPECT_EQ(caption_timer, 3000);
  EXPECT_EQ(fake_av.loads.size(), loads);
  EXPECT_FALSE(state_file_written());
  EXPECT_EQ(folder_position[0], 0);
}

TEST_P(PlaybackReadError, DiskBackGoesOnWhereItWas) {
  play_into_the_read_error();
  int kept = folder_resume_seconds[0];
  fake_av.files[first].read_error_ms = -1;  // the disk is back
  press_and_release();
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 5000));
  EXPECT_EQ(playing_path(), first);
  FakeMediaObject* m = playing();
  ASSERT_NE(m, nullptr);
  if (sound()) {
    EXPECT_EQ(m->seek_ms, kept * 1000);
    EXPECT_EQ(engine_trace[kTraceStart], kStartSoundAtFolderResume);
  } else {
    EXPECT_EQ(m->seek_frames, kept * 1000 / 40);
    EXPECT_EQ(engine_trace[kTraceStart], kStartMovieAtFolderResume);
  }
  EXPECT_EQ(stored_resume_path(), first);
  EXPECT_EQ(folder_position[0], 0);
}

// While the disk is gone the file fails to load, and that failure is an ordinary one.
TEST_P(PlaybackReadError, DiskStillGoneFailsAsAFailedLoad) {
  play_into_the_read_error();
  int kept = folder_resume_seconds[0];
  fake_av.files[first].fail = true;
  press_and_release();
  ASSERT_TRUE(run_until([&] { return media_state == kMediaFailed; }, 5000));
  EXPECT_EQ(fake_av.loads.back(), first);
  EXPECT_EQ(engine_trace[kTraceLoad], GetParam().mode == 1 ? kLoadPolledFailedInOrder : kLoadPolledFailed);
  EXPECT_EQ(folder_resume_seconds[0], kept);
  EXPECT_EQ(folder_position[0], GetParam().mode == 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Items, PlaybackReadError, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A file whose reads fail at a spot while the file still answers (a bad sector) is
// damaged there: it ends there as at its natural end, its folder's point cleared and the
// in-order folder on to the next file, pass after pass and never halting on it.
class PlaybackDamagedFile : public PlaybackTest, public ::testing::WithParamInterface<ReadErrorCase> {};

TEST_P(PlaybackDamagedFile, EndsThereAndTheFolderGoesOn) {
  const ReadErrorCase& c = GetParam();
  add_media(0, 1, std::string("01 first") + c.ext, 3000);
  add_media(0, 1, std::string("02 damaged") + c.ext, 600000);
  add_media(0, 1, std::string("03 third") + c.ext, 3000);
  folder_interval[0] = c.interval;
  const std::string damaged = std::string("/media/f0/02 damaged") + c.ext;
  fake_av.files[damaged].read_error_ms = kErrorAtMs;
  fake_av.files[damaged].damaged = true;
  std::vector<int> started;
  bool was_playing = false;
  for (int t = 0; t < 3 * (kErrorAtMs + 10000) && started.size() < 7; t += 17) {
    frame();
    if (is_playing() && !was_playing) started.push_back(current_index);
    if (!is_playing() && was_playing && current_index == 1) {
      EXPECT_EQ(engine_trace[kTraceEnd], kEndDamagedThere);
      EXPECT_EQ(folder_resume_seconds[0], 0);
      EXPECT_EQ(folder_position[0], 2);
    }
    was_playing = is_playing();
    ASSERT_NE(media_state, kMediaFailed) << "halted at " << t << " ms";
  }
  EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
  FakeMediaObject* m = playing();
  ASSERT_NE(m, nullptr);
  EXPECT_LE(m->seek_ms, 0) << "not started again at a point kept";
  EXPECT_LE(m->seek_frames, 0);
}

INSTANTIATE_TEST_SUITE_P(Items, PlaybackDamagedFile, ::testing::Values(kCases[0], kCases[1], kCases[3]),
                         [](const auto& info) { return std::string(info.param.label); });

class PlaybackStopsShort : public PlaybackTest, public ::testing::WithParamInterface<const char*> {};

// A file shorter than it claims (cut in place, a download that stopped) stops with its
// reads working: that is its end.
TEST_P(PlaybackStopsShort, WithoutAReadErrorItIsTheEnd) {
  std::string ext = GetParam();
  add_media(0, 1, "cut" + ext, 600000);
  add_media(0, 1, "after" + ext, 600000);
  ASSERT_TRUE(run_until([&] { return is_playing() && play_ms > 5000; }, 10000));
  ASSERT_EQ(playing_path(), "/media/f0/cut" + ext);
  playing()->playing = false;  // its data ran out
  frame();
  EXPECT_EQ(engine_trace[kTraceEnd], kEndStoppedByItself);
  EXPECT_EQ(folder_position[0], 1);
  EXPECT_EQ(folder_resume_seconds[0], 0);
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 5000));
  EXPECT_EQ(playing_path(), "/media/f0/after" + ext);
}

INSTANTIATE_TEST_SUITE_P(Items, PlaybackStopsShort, ::testing::Values(".mp3", ".mp4"),
                         [](const auto& info) { return std::string(info.param + 1); });

using PlaybackOutsideReadError = PlaybackTest;

// An outside file has no folder to keep its place: it is not tried again, and the folder
// played before it keeps its own place.
TEST_F(PlaybackOutsideReadError, IsNotRetriedAndLeavesTheFolderAlone) {
  add_media(0, 1, "a.mp3", 600000);
  add_media(0, 1, "b.mp3", 600000);
  folder_resume_seconds[0] = 7;
  fake_add_sound("/elsewhere/out.mp3", 600000);
  fake_av.files["/elsewhere/out.mp3"].read_error_ms = 3000;
  strcpy(external_path, "/elsewhere/out.mp3");
  external_state = 1;
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 5000));
  ASSERT_EQ(playing_path(), "/elsewhere/out.mp3");
  ASSERT_TRUE(run_until([&] { return !is_playing(); }, 10000));
  EXPECT_EQ(engine_trace[kTraceEnd], kEndReadError);
  EXPECT_EQ(media_state, kMediaFailed);
  EXPECT_EQ(external_state, 0);
  EXPECT_EQ(folder_position[0], 0);
  EXPECT_EQ(folder_resume_seconds[0], 7);
  press_and_release();
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 5000));
  EXPECT_EQ(playing_path(), "/media/f0/a.mp3");
}

}  // namespace
