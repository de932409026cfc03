// Hostile and damaged files: every load ends, every movie ends, a release never
// waits, and nothing the kit opens leaks into a started program.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/kit_internal.h"
#include "test_av_media.h"

namespace {

struct HostileCase {
  const char* name;
  const char* file;  // in the media folder; "fifo" is made here
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.file; }

class TvkHostileTest : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    if (std::string(GetParam().file) == "fifo") {
      char tmpl[] = "/tmp/tasvile-fifo-XXXXXX";
      ASSERT_NE(mkdtemp(tmpl), nullptr);
      folder = tmpl;
      path = folder + "/clip.mp4";
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else {
      path = tvk_media(GetParam().file);
    }
  }
  void TearDown() override {
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
  std::string folder;
  std::string path;
};

// Playlists, a concat script and a FIFO named like a movie: none is opened as one,
// whether loaded now or in the background, as a movie or as a sound.
TEST_P(TvkHostileTest, FailsWithoutOpeningAnythingElse) {
  Alarm guard(60);
  EXPECT_EQ(kit_load_image(path.c_str(), 0), -1);
  EXPECT_EQ(kit_sound_load(path.c_str(), 3, -1), -1);
  for (int h : {tvk_load_movie_async(path), tvk_load_sound_async(path)}) {
    ASSERT_NE(h, -1);
    EXPECT_TRUE(eventually([&] { return kit_async_state(h) != 1; }));
    EXPECT_EQ(kit_async_state(h), -1);
    EXPECT_EQ(kit_release(h), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, TvkHostileTest,
                         ::testing::Values(HostileCase{"fifo", "fifo"},
                                           HostileCase{"live_playlist", "live.mp4"},
                                           HostileCase{"vod_playlist", "vod.mp4"},
                                           HostileCase{"concat_script", "concat.mp4"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The release returns while the load is still held back, and the loader frees what
// it made once it goes on.
TEST(TvkLoads, ReleaseDuringALoadDoesNotWaitForIt) {
  Alarm guard(60);
  tvk_test_hold_loads(true);
  int movie = tvk_load_movie_async(tvk_media("good.mp4"));
  int sound = tvk_load_sound_async(tvk_media("good.wav"));
  EXPECT_EQ(kit_async_state(movie), 1);
  EXPECT_EQ(kit_release(movie), 0);
  EXPECT_EQ(kit_release(sound), 0);
  EXPECT_EQ(tvk_test_loads_running(), 2) << "the release waited for the load";
  EXPECT_EQ(kit_async_state(movie), -1) << "the handle went at once";
  EXPECT_EQ(kit_movie_state(movie), -1);
  tvk_test_hold_loads(false);
  EXPECT_TRUE(eventually([] { return tvk_test_loads_running() == 0; }));
}

// The kit's end gives loads a short while and abandons the rest.
TEST(TvkLoads, TheEndAbandonsLoadsThatDoNotFinish) {
  Alarm guard(60);
  EXPECT_EQ(tvk_end_loads(), 0);
  tvk_test_hold_loads(true);
  int h = tvk_load_movie_async(tvk_media("good.mp4"));
  EXPECT_EQ(kit_release(h), 0);
  EXPECT_EQ(tvk_end_loads(), 1);
  tvk_test_hold_loads(false);
  EXPECT_TRUE(eventually([] { return tvk_test_loads_running() == 0; }));
  EXPECT_EQ(tvk_end_loads(), 0);
}

// Plays until the movie stops by itself; false when it does not within 60 s.
bool plays_out(int h) {
  kit_movie_volume(0, h);
  kit_movie_play(h, 1, 0);
  int end = tvk_now() + 60000;
  while (kit_movie_state(h) > 0) {
    if (tvk_now() >= end) return false;
    kit_wait_ms(10);
  }
  return true;
}

// 2 s of media whose rate claims 75 hours: it ends once nothing moves for the
// stall time, but never while paused.
TEST(TvkDamagedTimestamps, AStalledMovieEndsButAPausedOneNever) {
  tvk_test_stall_seconds(1.0);
  int h = kit_load_image(tvk_media("badts.avi").c_str(), 0);
  ASSERT_NE(h, -1);
  EXPECT_GT(kit_movie_frame_us(h), 0);
  kit_movie_volume(0, h);
  kit_movie_play(h, 1, 0);
  kit_wait_ms(300);
  kit_movie_pause(h, 0);
  // Paused for well past the stall time, and past the sound's end.
  for (int i = 0; i < 300; i++) {
    kit_movie_state(h);
    kit_wait_ms(10);
  }
  int at = kit_movie_tell(h);
  kit_movie_play(h, 1, 0);
  EXPECT_EQ(kit_movie_state(h), 1) << "the paused movie ended";
  EXPECT_GE(kit_movie_tell(h), at);
  EXPECT_TRUE(plays_out(h));
  EXPECT_EQ(kit_movie_state(h), 0);
  kit_movie_play(h, 1, 0);
  EXPECT_EQ(kit_movie_state(h), 0) << "an ended movie stays ended";
  EXPECT_EQ(kit_release(h), 0);
}

// Three silent frames 5328 s apart, all decoded before the first is due: once the
// decoder is done nothing waits for their stamps, without the stall rule.
TEST(TvkDamagedTimestamps, TheLastFramesAreNotWaitedFor) {
  tvk_test_stall_seconds(1e9);
  int h = kit_load_image(tvk_media("badts3.avi").c_str(), 0);
  ASSERT_NE(h, -1);
  EXPECT_TRUE(plays_out(h));
  double t;
  uint64_t stamp;
  ASSERT_TRUE(tvk_test_movie_shown(h, &t, &stamp));
  EXPECT_EQ(t, 10656) << "every frame was shown";
  EXPECT_EQ(kit_release(h), 0);
}

// A seek far into the claimed length lands the sound's first samples hours before
// the place sought: the samples to drop are counted without overflow.
TEST(TvkDamagedTimestamps, SeekFarIntoTheClaimedLength) {
  tvk_test_stall_seconds(1.0);
  int h = kit_load_image(tvk_media("badts.avi").c_str(), 0);
  ASSERT_NE(h, -1);
  ASSERT_EQ(kit_movie_seek_ms(h, 36 * 3600 * 1000), 0);
  EXPECT_TRUE(plays_out(h));
  EXPECT_EQ(kit_release(h), 0);
}

// A paused movie's demuxer, its queues full, sleeps until something is taken.
TEST(TvkIdle, APausedMoviesDemuxerSleeps) {
  int h = kit_load_image(tvk_media("sync.mp4").c_str(), 0);
  ASSERT_NE(h, -1);
  // The queues fill, however long a busy machine takes: the sound's is full and the
  // demuxer has not woken for a while. A demuxer that never sleeps never gets here.
  ASSERT_TRUE(eventually([&] {
    if (tvk_test_voice_frames(h) < int(kMixRate * kVoiceSeconds)) return false;
    int wakes = tvk_test_movie_demux_wakes(h);
    kit_wait_ms(300);
    return tvk_test_movie_demux_wakes(h) == wakes;
  }));
  int before = tvk_test_movie_demux_wakes(h);
  kit_wait_ms(500);
  EXPECT_LE(tvk_test_movie_demux_wakes(h) - before, 2);
  kit_movie_volume(0, h);
  kit_movie_play(h, 1, 0);
  EXPECT_TRUE(eventually([&] { return kit_movie_tell(h) > 0; })) << "and goes on when played";
  EXPECT_EQ(kit_release(h), 0);
}

// The descriptors of a movie, a sound and a text reader are not inherited by a
// program the player starts (a file manager opening a folder).
TEST(TvkDescriptors, AreClosedOnExec) {
  std::string movie_path = std::filesystem::canonical(tvk_media("good.mp4"));
  std::string sound_path = std::filesystem::canonical(tvk_media("good.wav"));
  int movie = kit_load_image(movie_path.c_str(), 0);
  int sound = kit_sound_load(sound_path.c_str(), 3, -1);
  int reader = kit_file_open(movie_path.c_str(), 0);
  ASSERT_NE(movie, -1);
  ASSERT_NE(sound, -1);
  ASSERT_NE(reader, -1);
  int seen = 0;
  for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    std::string to = std::filesystem::read_symlink(e.path(), ec);
    if (ec || (to != movie_path && to != sound_path)) continue;
    int fd = std::stoi(e.path().filename());
    SCOPED_TRACE(to);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    seen++;
  }
  EXPECT_GE(seen, 2) << "the movie's and the reader's";
  kit_release(reader);
  kit_release(sound);
  kit_release(movie);
}

// A damaged movie makes the decoder complain about every packet; standard error
// gets a few lines.
TEST(TvkDecoderMessages, AFewLinesPerFile) {
  char log[] = "/tmp/tasvile-log-XXXXXX";
  int fd = mkstemp(log);
  ASSERT_GE(fd, 0);
  fflush(stderr);
  int saved = dup(2);
  dup2(fd, 2);
  int h = kit_load_image(tvk_media("flipped.mp4").c_str(), 0);
  bool ended = h != -1 && plays_out(h);
  kit_release(h);
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(fd);
  std::ifstream in(log);
  int lines = 0;
  for (std::string line; std::getline(in, line);) lines++;
  unlink(log);
  EXPECT_TRUE(ended);
  EXPECT_GT(lines, 0) << "the first messages still show";
  EXPECT_LE(lines, 5);
}

}  // namespace
