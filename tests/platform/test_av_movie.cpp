// Movies through the real kit: loading, counts, playing out, exact seeks, pause, speed.
#include <cmath>
#include <filesystem>

#include "test_av_media.h"

namespace {

// One movie under test: its file in the media folder, the frame count the checks expect (within
// one frame), and the time of its first frame. The seek test expects frame n at first_ms + n * 40
// ms, so for good.wmv frame 37 is due at 46 + 1480 = 1526 ms.
struct MovieCase {
  const char* file;
  int frames;    // as decoded by the ffmpeg CLI
  int first_ms;  // time of the first frame
};
// Lets gtest name a failing case by its file alone instead of dumping the struct's bytes.
void PrintTo(const MovieCase& c, std::ostream* os) { *os << c.file; }

// Each test starts with its movie loaded in the background and fully waited for, and TearDown
// releases it. Tests call the kit on the handle directly.
class TvkMovieTest : public ::testing::TestWithParam<MovieCase> {
 protected:
  void SetUp() override {
    // The result is kept, not asserted, so the tests run without a renderer. Only the picture-size
    // check depends on it.
    kit_started = tvk_start_kit();
    path = tvk_media(GetParam().file);
    handle = tvk_load_movie_async(path);
    // If this assert fails, SetUp stops with handle still -1 and TearDown skips the release. A
    // load that fails later in the wait still leaves a handle that TearDown releases.
    ASSERT_NE(handle, -1);
    ASSERT_EQ(tvk_wait_loaded(handle), 0);
  }
  void TearDown() override {
    if (handle != -1) {
      // Releasing a handle whose load failed is still expected to return 0, as the broken-file
      // tests below require.
      EXPECT_EQ(kit_release(handle), 0);
    }
  }
  bool kit_started = false;
  std::string path;
  int handle = -1;
};

TEST_P(TvkMovieTest, ReadyWithSizeFrameCountAndFrameDuration) {
  if (kit_started) {
    int w = 0, h = 0;
    ASSERT_EQ(kit_image_size(handle, &w, &h), 0);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
  }
  // The kit's count may differ by one from the frame count the CLI decodes.
  EXPECT_NEAR(kit_movie_frames(handle), GetParam().frames, 1);
  // 40000 us per frame is 25 frames a second, so 50 frames last 2000 ms.
  EXPECT_EQ(kit_movie_frame_us(handle), 40000);
  EXPECT_EQ(kit_movie_state(handle), 0) << "a movie does not play before it is told to";
  EXPECT_EQ(kit_movie_tell(handle), 0);
}

TEST_P(TvkMovieTest, PlaysToTheEndAndStops) {
  kit_movie_volume(0, handle);
  kit_movie_play(handle, 1, 0);
  EXPECT_EQ(kit_movie_state(handle), 1);
  // Polls every 10 ms and gives up after 8 s, four times the 2 s length, so a movie that never
  // stops fails the check below instead of hanging.
  int end = tvk_now() + 8000;
  while (kit_movie_state(handle) > 0 && tvk_now() < end) kit_wait_ms(10);
  EXPECT_EQ(kit_movie_state(handle), 0);
  // 50 frames at 40 ms end at 2000 ms. The 120 ms slack is three frames.
  EXPECT_NEAR(kit_movie_tell(handle), 2000, 120);
  // Stays at the end.
  kit_wait_ms(100);
  EXPECT_EQ(kit_movie_state(handle), 0);
}

TEST_P(TvkMovieTest, SeekToFrameShowsExactlyThatFrame) {
  uint8_t luma[160 * 120];
  // The order goes forward, back to the start, forward again, then to the last frame, so both
  // backward and forward seeks are checked.
  for (int n : {37, 0, 18, GetParam().frames - 1}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(kit_movie_seek_frame(handle, n), 0);
    ASSERT_TRUE(tvk_wait_seek(handle));
    int w = 0, h = 0;
    ASSERT_TRUE(tvk_test_movie_luma(handle, luma, sizeof luma, &w, &h));
    ASSERT_EQ(w * h, 160 * 120);
    double t;
    uint64_t stamp;
    ASSERT_TRUE(tvk_test_movie_shown(handle, &t, &stamp));
    EXPECT_NEAR(t * 1000, GetParam().first_ms + n * 40, 1);
    EXPECT_NEAR(kit_movie_tell(handle), t * 1000, 1) << "the position is that frame's time";
    // The luma plane is compared byte for byte with what the CLI decodes at the time the kit
    // reports showing, so a frame off by one fails even when the timing is right.
    std::vector<uint8_t> want = tvk_cli_frame(path, t, sizeof luma);
    ASSERT_EQ(want.size(), sizeof luma);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), luma)) << "not the frame the CLI decodes";
    EXPECT_EQ(kit_movie_state(handle), 0) << "a seek keeps the movie paused";
  }
}

TEST_P(TvkMovieTest, PauseHoldsThePosition) {
  kit_movie_volume(0, handle);
  kit_movie_play(handle, 1, 0);
  // About 500 ms of play. The 200 to 900 ms window below leaves room for a slow start and a late
  // wake.
  kit_wait_ms(500);
  kit_movie_pause(handle, 0);
  EXPECT_EQ(kit_movie_state(handle), 0);
  int held = kit_movie_tell(handle);
  EXPECT_GT(held, 200);
  EXPECT_LT(held, 900);
  kit_wait_ms(300);
  // Exact equality: while paused the position must not move at all.
  EXPECT_EQ(kit_movie_tell(handle), held);
  kit_movie_play(handle, 1, 0);
  kit_wait_ms(300);
  // After 300 ms of play it must have moved more than 100 ms past the held point.
  EXPECT_GT(kit_movie_tell(handle), held + 100);
  EXPECT_EQ(kit_movie_state(handle), 1);
}

TEST_P(TvkMovieTest, SeekWhilePlayingGoesOnFromThere) {
  kit_movie_volume(0, handle);
  kit_movie_play(handle, 1, 0);
  kit_wait_ms(100);
  // Called 100 ms into play. The position jumps to the target at once, within 25 ms, without
  // leaving the playing state.
  ASSERT_EQ(kit_movie_seek_ms(handle, 1500), 0);
  EXPECT_NEAR(kit_movie_tell(handle), 1500, 25);
  EXPECT_EQ(kit_movie_state(handle), 1);
  int end = tvk_now() + 5000;
  while (kit_movie_state(handle) > 0 && tvk_now() < end) kit_wait_ms(10);
  EXPECT_EQ(kit_movie_state(handle), 0);
  // From 1500 ms about 500 ms remain. The 5 s cap keeps a stuck movie from hanging the test.
  EXPECT_NEAR(kit_movie_tell(handle), 2000, 120);
}

// A playing movie has its picture up: it has presented something once a whole frame
// (kit_key_state to kit_key_state) has gone by with it playing, not before.
TEST_P(TvkMovieTest, HasPresentedOnceAFrameWentByWithItPlaying) {
  char keys[256];
  // The first pair of calls lets a whole frame go by without playing, so nothing may count as
  // presented yet.
  kit_key_state(keys);
  kit_wait_ms(50);
  kit_key_state(keys);
  EXPECT_EQ(kit_media_presented(handle), 0) << "not played";
  kit_movie_volume(0, handle);
  kit_movie_play(handle, 1, 0);
  kit_key_state(keys);
  kit_wait_ms(100);
  EXPECT_EQ(kit_movie_state(handle), 1);
  // Play began inside the frame opened at the previous kit_key_state call, so presented stays 0
  // until the next one.
  EXPECT_EQ(kit_media_presented(handle), 0) << "the frame it began in";
  kit_key_state(keys);
  EXPECT_EQ(kit_media_presented(handle), 1);
  kit_movie_pause(handle, 0);
  kit_key_state(keys);
  // Pausing does not clear the presented flag.
  EXPECT_EQ(kit_media_presented(handle), 1);  // kept
}

// An item shorter than a frame of the window that plays out to its end before the next
// frame begins has shown or played all it holds.
struct ShortItem {
  const char* file;
  // True loads and plays the item as a movie, false as a sound.
  bool movie;
};
void PrintTo(const ShortItem& c, std::ostream* os) { *os << c.file; }
class TvkShortItem : public ::testing::TestWithParam<ShortItem> {};

TEST_P(TvkShortItem, PlayedOutWithinAFrameItHasPresented) {
  Alarm alarm(60);
  ASSERT_TRUE(tvk_start_kit());
  const ShortItem& c = GetParam();
  int h = c.movie ? tvk_load_movie_async(tvk_media(c.file)) : tvk_load_sound_async(tvk_media(c.file));
  ASSERT_EQ(tvk_wait_loaded(h), 0);
  char keys[256];
  // This opens the frame in which the item plays out. No later kit_key_state call follows, so
  // presented must already be 1 without a frame boundary.
  kit_key_state(keys);
  if (c.movie) {
    kit_movie_volume(0, h);
    kit_movie_play(h, 1, 0);
    // Playing out is counted as a state of 0 or below.
    ASSERT_TRUE(eventually([&] { return kit_movie_state(h) <= 0; }));
  } else {
    kit_sound_volume(0, h);
    kit_sound_play(h, 1, 1);
    ASSERT_TRUE(eventually([&] { return kit_sound_playing(h) == 0; }));
  }
  EXPECT_EQ(kit_media_presented(h), 1);
  EXPECT_EQ(kit_release(h), 0);
}

// Case names replace the first dot with an underscore, so "short.mp4" and "short.wav" become
// short_mp4 and short_wav. That keeps them distinct and within the characters gtest allows in
// names.
INSTANTIATE_TEST_SUITE_P(Items, TvkShortItem,
                         ::testing::Values(ShortItem{"one.mp4", true}, ShortItem{"one_sound.mp4", true},
                                           ShortItem{"short.mp4", true}, ShortItem{"short.wav", false}),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           return n.replace(n.find('.'), 1, "_");
                         });

// Presented answers -1 for anything that is not a movie or sound: a picture, the handle -1, and a
// released handle.
TEST(TvkMovie, OnlyMoviesAndSoundsPresent) {
  if (!tvk_start_kit()) GTEST_SKIP() << "no renderer";
  int picture = kit_load_image(tvk_media("picture.png").c_str(), 0);
  // Skipped when no renderer starts, since the picture is loaded through the image path.
  EXPECT_EQ(kit_media_presented(picture), -1);
  EXPECT_EQ(kit_media_presented(-1), -1);
  kit_release(picture);
  EXPECT_EQ(kit_media_presented(picture), -1);
}

// Cases are named by extension, "good.ogv" giving ogv. Only good.wmv starts late, with its first
// frame at 46 ms.
INSTANTIATE_TEST_SUITE_P(Formats, TvkMovieTest,
                         ::testing::Values(MovieCase{"good.ogv", 50, 0}, MovieCase{"good.mp4", 50, 0},
                                           MovieCase{"good.wmv", 50, 46}, MovieCase{"good.avi", 50, 0}),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           return n.substr(n.find('.') + 1);
                         });

TEST(TvkMovie, SeekByTimeShowsTheFrameOfThatTime) {
  std::string path = tvk_media("good.mp4");
  // Loaded at once through the image call and without starting the kit, so the movie is ready on
  // return.
  int h = kit_load_image(path.c_str(), 0);
  ASSERT_NE(h, -1);
  ASSERT_EQ(kit_movie_seek_ms(h, 1000), 0);
  // The position reads as the target right after the call and again once the seek's frame is
  // decoded.
  EXPECT_EQ(kit_movie_tell(h), 1000);
  ASSERT_TRUE(tvk_wait_seek(h));
  EXPECT_EQ(kit_movie_tell(h), 1000);
  uint8_t luma[160 * 120];
  int w, hh;
  ASSERT_TRUE(tvk_test_movie_luma(h, luma, sizeof luma, &w, &hh));
  std::vector<uint8_t> want = tvk_cli_frame(path, 1.0, sizeof luma);
  ASSERT_EQ(want.size(), sizeof luma);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), luma));
  // Past the end is refused and the position stays.
  EXPECT_EQ(kit_movie_seek_ms(h, 60000), -1);
  EXPECT_EQ(kit_movie_seek_frame(h, 500), -1);
  EXPECT_EQ(kit_movie_tell(h), 1000);
  EXPECT_EQ(kit_release(h), 0);
}

TEST(TvkMovie, WithoutSoundRunsOnTheSystemClock) {
  int h = tvk_load_movie_async(tvk_media("silent.mp4"));
  ASSERT_EQ(tvk_wait_loaded(h), 0);
  // 60 frames at 33333 us is 1999.98 ms, so the end is checked near 2000 below.
  EXPECT_EQ(kit_movie_frames(h), 60);
  EXPECT_EQ(kit_movie_frame_us(h), 33333);
  kit_movie_play(h, 1, 0);
  int start = tvk_now();
  kit_wait_ms(500);
  // With no sound, position should track elapsed wall time within 60 ms.
  EXPECT_NEAR(kit_movie_tell(h), tvk_now() - start, 60);
  int end = tvk_now() + 5000;
  while (kit_movie_state(h) > 0 && tvk_now() < end) kit_wait_ms(10);
  EXPECT_EQ(kit_movie_state(h), 0);
  EXPECT_NEAR(kit_movie_tell(h), 2000, 100);
  EXPECT_EQ(kit_release(h), 0);
}

TEST(TvkMovie, SpeedTwoPlaysFourSecondsInAboutTwo) {
  int h = tvk_load_movie_async(tvk_media("long.mp4"));
  ASSERT_EQ(tvk_wait_loaded(h), 0);
  kit_movie_volume(0, h);
  // The speed is set before play. At 2.0 the movie's 4000 ms should take about 2000 ms of wall
  // time, within 400 ms.
  ASSERT_EQ(kit_movie_speed(h, 2.0), 0);
  int start = tvk_now();
  kit_movie_play(h, 1, 0);
  int end = start + 8000;
  while (kit_movie_state(h) > 0 && tvk_now() < end) kit_wait_ms(5);
  int took = tvk_now() - start;
  EXPECT_EQ(kit_movie_state(h), 0);
  EXPECT_NEAR(kit_movie_tell(h), 4000, 120);
  EXPECT_NEAR(took, 2000, 400);
  EXPECT_EQ(kit_release(h), 0);
}

// The calls the engine makes right after starting a load wait for it.
TEST(TvkMovie, CallsOnALoadingHandleWaitForTheLoad) {
  int h = tvk_load_movie_async(tvk_media("good.mp4"));
  ASSERT_NE(h, -1);
  // No wait precedes this. Getting the full count, and async state 0 right after, shows the call
  // blocked until the load finished.
  EXPECT_EQ(kit_movie_frames(h), 50);
  EXPECT_EQ(kit_async_state(h), 0);
  EXPECT_EQ(kit_release(h), 0);
}

TEST(TvkMovie, ReleaseWhileLoadingAndTwiceNeverFails) {
  int a = tvk_load_movie_async(tvk_media("good.ogv"));
  int b = tvk_load_movie_async(tvk_media("good.avi"));
  EXPECT_EQ(kit_release(a), 0);
  // Play is asked of b while it is still loading, and then b is released twice. Each release
  // returns 0, and afterwards every query answers -1.
  kit_movie_play(b, 1, 0);
  EXPECT_EQ(kit_release(b), 0);
  EXPECT_EQ(kit_release(b), 0);
  EXPECT_EQ(kit_async_state(b), -1);
  EXPECT_EQ(kit_movie_state(b), -1);
}

// A 12 s movie with one key frame: a seek near its end decodes from the start.
// Made once beside the other media; written under a temporary name and renamed, as
// test processes run side by side.
std::string long_gop_movie() {
  std::string path = tvk_media("longgop.mp4");
  // Reuses a movie made earlier if it is readable.
  if (access(path.c_str(), R_OK) == 0) return path;
  // The pid in the temporary name keeps parallel processes from writing the same partial file.
  // Renaming within one folder puts the finished file in place in one step.
  std::string part = path + "." + std::to_string(getpid()) + ".mp4";
  // 12 s at 25 frames a second is 300 frames. A key-frame interval of 400 with scene-cut detection
  // off leaves only the first frame as a key frame.
  std::string cmd =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=25:duration=12"
      " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=12 -c:v libx264 -preset veryfast"
      " -g 400 -sc_threshold 0 -pix_fmt yuv420p -c:a aac -ac 2 '" + part + "'";
  if (system(cmd.c_str()) != 0 || rename(part.c_str(), path.c_str()) != 0) {
    unlink(part.c_str());
    // An empty path tells callers the movie could not be made, and they assert on it.
    return "";
  }
  return path;
}

// The seek call only records the target: the frame is decoded afterwards, the old
// one stays up meanwhile, the position is the target, and a play waits for it.
TEST(TvkMovieSeek, ReturnsBeforeItsFrameIsDecodedAndLandsExactly) {
  std::string path = long_gop_movie();
  ASSERT_FALSE(path.empty()) << "could not make the long-GOP movie";
  int h = kit_load_image(path.c_str(), 0);
  ASSERT_NE(h, -1);
  kit_movie_volume(0, h);
  // Frame 280 at 40 ms is 11200 ms, near the end, so decoding runs from the lone key frame at the
  // start.
  ASSERT_EQ(kit_movie_seek_frame(h, 280), 0);
  // As the message says, a state of 2 right after the call marks a seek still decoding.
  EXPECT_EQ(tvk_test_movie_seek_state(h), 2) << "the call waited for the decoder";
  double t;
  uint64_t stamp;
  ASSERT_TRUE(tvk_test_movie_shown(h, &t, &stamp));
  EXPECT_EQ(t, 0) << "the old frame stays up";
  EXPECT_EQ(kit_movie_tell(h), 11200);
  kit_movie_play(h, 1, 0);
  EXPECT_EQ(kit_movie_state(h), 1) << "playing while the seek decodes";
  // A second seek replaces the first.
  ASSERT_EQ(kit_movie_seek_frame(h, 262), 0);
  EXPECT_EQ(kit_movie_tell(h), 10480);
  EXPECT_EQ(kit_movie_state(h), 1);
  ASSERT_TRUE(tvk_wait_seek(h));
  // The clock starts from the target once the frame is there.
  int landed = kit_movie_tell(h);
  ASSERT_TRUE(tvk_test_movie_shown(h, &t, &stamp));
  EXPECT_NEAR(t, 10.48, 1e-3);
  std::vector<uint8_t> luma(640 * 360);
  int w, hh;
  ASSERT_TRUE(tvk_test_movie_luma(h, luma.data(), int(luma.size()), &w, &hh));
  std::vector<uint8_t> want = tvk_cli_frame(path, t, luma.size());
  ASSERT_EQ(want.size(), luma.size());
  EXPECT_TRUE(want == luma) << "not the frame the CLI decodes";
  // The clock resumes from 10480 only once the frame is shown, so the landed position sits at or
  // above it, with 200 ms for the poll to notice.
  EXPECT_GE(landed, 10480);
  EXPECT_LT(landed, 10480 + 200);
  EXPECT_GT(kit_movie_tell(h), landed) << "and goes on";
  EXPECT_EQ(kit_movie_state(h), 1);
  EXPECT_EQ(kit_release(h), 0);
}

// A fresh movie sought to the frame it shows does no work: the frame stays.
TEST(TvkMovieSeek, ToTheFrameShownDoesNothing) {
  int h = kit_load_image(tvk_media("good.mp4").c_str(), 0);
  ASSERT_NE(h, -1);
  double t0, t;
  uint64_t stamp0, stamp;
  // A fresh movie already shows frame 0, and its stamp identifies that decode.
  ASSERT_TRUE(tvk_test_movie_shown(h, &t0, &stamp0));
  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(kit_movie_seek_frame(h, 0), 0);
    EXPECT_EQ(tvk_test_movie_seek_state(h), 0) << "nothing to decode";
    ASSERT_TRUE(tvk_test_movie_shown(h, &t, &stamp));
    // An unchanged stamp shows no decode took place, not merely that the same picture reappeared.
    EXPECT_EQ(stamp, stamp0) << "the same frame, not a new decode of it";
    EXPECT_EQ(kit_movie_tell(h), 0);
  }
  ASSERT_EQ(kit_movie_seek_ms(h, 0), 0);
  EXPECT_EQ(tvk_test_movie_seek_state(h), 0);
  // Once it has played, frame 0 is decoded again.
  kit_movie_volume(0, h);
  kit_movie_play(h, 1, 0);
  kit_wait_ms(100);
  kit_movie_pause(h, 0);
  ASSERT_EQ(kit_movie_seek_frame(h, 0), 0);
  ASSERT_TRUE(tvk_wait_seek(h));
  ASSERT_TRUE(tvk_test_movie_shown(h, &t, &stamp));
  EXPECT_EQ(t, 0);
  // After playing, seeking to 0 decodes frame 0 afresh, so its stamp differs.
  EXPECT_NE(stamp, stamp0);
  EXPECT_EQ(kit_release(h), 0);
}

// Releasing a movie whose seek is still decoding, paused or playing, loaded in the
// background or not, and after seeks that replaced each other.
TEST(TvkMovieSeek, ReleaseDuringASeekIsSafe) {
  std::string path = long_gop_movie();
  ASSERT_FALSE(path.empty());
  // Variant 0 stays paused, 1 plays, 2 plays and replaces the seek twice, and 3 loads in the
  // background. Frame 290 is 11600 ms, so the decode from the start is long enough to still be
  // running at release.
  for (int variant = 0; variant < 4; variant++) {
    SCOPED_TRACE(variant);
    int h = variant == 3 ? tvk_load_movie_async(path) : kit_load_image(path.c_str(), 0);
    ASSERT_NE(h, -1);
    kit_movie_volume(0, h);
    ASSERT_EQ(kit_movie_seek_frame(h, 290), 0);
    if (variant >= 1) kit_movie_play(h, 1, 0);
    if (variant == 2) {
      ASSERT_EQ(kit_movie_seek_ms(h, 5000), 0);
      ASSERT_EQ(kit_movie_seek_frame(h, 10), 0);
    }
    EXPECT_EQ(kit_release(h), 0);
    EXPECT_EQ(kit_movie_state(h), -1) << "the handle is gone";
  }
}

struct BrokenCase {
  const char* name;
  // The name field gives the test's instance name.
  const char* file;  // in the media folder; "missing/..." as it stands
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.file; }

class TvkBrokenMovieTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(TvkBrokenMovieTest, FailsAndLeavesNoHandle) {
  std::string f = GetParam().file;
  // Paths starting with "missing" are used as they stand, relative to the working folder, instead
  // of being looked up in the media folder.
  std::string path = f.find("missing") == 0 ? f : tvk_media(GetParam().file);
  int h = tvk_load_movie_async(path);
  ASSERT_NE(h, -1) << "a background load answers with a handle at once";
  EXPECT_EQ(tvk_wait_loaded(h), -1);
  EXPECT_EQ(kit_async_state(h), -1) << "the failed handle is gone";
  EXPECT_EQ(kit_movie_state(h), -1);
  EXPECT_EQ(kit_release(h), 0);
  // Once the background load has failed, a load of the same path returns -1 at once.
  EXPECT_EQ(kit_load_image(path.c_str(), 0), -1) << "loading now fails at once";
}

INSTANTIATE_TEST_SUITE_P(Files, TvkBrokenMovieTest,
                         ::testing::Values(BrokenCase{"random", "random.mp4"},
                                           BrokenCase{"empty", "empty.mp4"},
                                           BrokenCase{"truncated", "truncated.mp4"},
                                           BrokenCase{"missing", "missing/none.mp4"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A name is a local file name and nothing else: a URL or a protocol name opens the
// file of that name, or fails like any missing file.
TEST(TvkMovie, NamesAreNeverUrls) {
  namespace fs = std::filesystem;
  // Made absolute because the working folder changes below.
  fs::path good = fs::absolute(tvk_media("good.mp4"));
  char tmpl[] = "/tmp/tasvile-names-XXXXXX";
  // mkdtemp fills in the Xs and creates a fresh, empty folder.
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path here = fs::current_path();
  fs::current_path(tmpl);
  // The fresh folder holds none of these names, so each load must fail as a missing file.
  for (const char* name : {"http://x/a.mp4", "concat:a.mp4|b.mp4", "file:a.mp4"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kit_load_image(name, 0), -1);
  }
  fs::create_directories("http:/x");
  fs::copy_file(good, "http:/x/a.mp4");
  fs::copy_file(good, "concat:a.mp4|b.mp4");
  for (const char* name : {"http://x/a.mp4", "concat:a.mp4|b.mp4"}) {
    SCOPED_TRACE(name);
    int h = kit_load_image(name, 0);
    EXPECT_NE(h, -1);
    // Fifty frames confirms it opened the copy of good.mp4.
    EXPECT_EQ(kit_movie_frames(h), 50);
    kit_release(h);
  }
  // The working folder is restored before the temporary folder is removed.
  fs::current_path(here);
  fs::remove_all(tmpl);
}

TEST(TvkMovie, APictureLoadsAsAnImage) {
  if (!tvk_start_kit()) GTEST_SKIP() << "no renderer";
  int h = tvk_load_movie_async(tvk_media("picture.png"));
  ASSERT_EQ(tvk_wait_loaded(h), 0);
  int w = 0, hh = 0;
  EXPECT_EQ(kit_image_size(h, &w, &hh), 0);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(hh, 48);
  // Loaded through the movie call, the PNG comes back as an image with its size, and movie queries
  // answer -1.
  EXPECT_EQ(kit_movie_state(h), -1) << "a picture is no movie";
  EXPECT_EQ(kit_release(h), 0);
}

}  // namespace
