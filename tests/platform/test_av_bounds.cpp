// Every movie and sound loads in bounded memory and time, whatever its file
// claims, and a silent slow movie plays for its length.
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "test_av_media.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps the count; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the heap holds for the program now.
size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

// The most the heap grew over its size at the start while this watched, sampled
// on a thread of its own.
class HeapPeak {
 public:
  HeapPeak() : base_(heap_in_use()), peak_(base_) {
    watcher_ = std::thread([this] {
      while (!stop_) {
        sample();
        usleep(200);
      }
    });
  }
  ~HeapPeak() { stop(); }
  size_t growth_mb() {
    stop();
    return peak_ > base_ ? (peak_ - base_) >> 20 : 0;
  }

 private:
  void sample() {
    size_t now = heap_in_use();
    if (now > peak_) peak_ = now;
  }
  void stop() {
    stop_ = true;
    if (watcher_.joinable()) watcher_.join();
    sample();
  }
  size_t base_;
  std::atomic<size_t> peak_;
  std::atomic<bool> stop_{false};
  std::thread watcher_;
};

enum Want { kMovie, kSound };

struct BoundCase {
  const char* name;
  const char* file;
  Want want;
  int state;          // the load's last state: 0 ready, -1 failed
  double length_s;    // ready: its length as the kit gives it (0: not checked)
  size_t max_growth_mb;
};
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.file; }

class TvkBoundsTest : public ::testing::TestWithParam<BoundCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tvk_start_kit());
    tvk_media_dir();  // made before the heap is watched
  }
};

// Loaded in the background as the player does, then played for 3 s: past the end
// of the pictures of a movie whose sound goes on.
TEST_P(TvkBoundsTest, LoadsAndPlaysWithinItsBound) {
  Alarm guard(120);
  const BoundCase& c = GetParam();
  std::string path = tvk_media(c.file);
  HeapPeak heap;
  int h = c.want == kMovie ? tvk_load_movie_async(path) : tvk_load_sound_async(path);
  ASSERT_NE(h, -1);
  EXPECT_EQ(tvk_wait_loaded(h, 30000), c.state);
  if (c.state == 0) {
    int length_ms = c.want == kMovie ? int(int64_t(kit_movie_frames(h)) * kit_movie_frame_us(h) / 1000)
                                     : kit_sound_length(h);
    if (c.length_s > 0) {
      EXPECT_NEAR(length_ms / 1000.0, c.length_s, 0.2);
    }
    int start = tvk_now();
    if (c.want == kMovie) {
      kit_movie_volume(0, h);
      kit_movie_play(h, 1, 0);
    } else {
      kit_sound_volume(0, h);
      kit_sound_play(h, 1, 1);
    }
    while (tvk_now() - start < 3000) {
      tvk_test_movie_advance(h);
      kit_wait_ms(10);
    }
    int at = c.want == kMovie ? kit_movie_tell(h) : kit_sound_tell(h);
    EXPECT_GT(at, 0) << "it plays";
  }
  EXPECT_EQ(kit_release(h), 0);
  EXPECT_LE(heap.growth_mb(), c.max_growth_mb);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TvkBoundsTest,
    ::testing::Values(
        // Zeros from the first byte: no container is found in them.
        BoundCase{"unfinished_download", "zeros.mp3", kSound, -1, 0, 32},
        BoundCase{"unfinished_download_as_movie", "zeros.mp3", kMovie, -1, 0, 32},
        // One-byte sound packets: probing stops at its packet count, and the queues
        // count what a packet costs besides its byte, also once the pictures end.
        BoundCase{"tiny_packets", "tiny_packets.mkv", kMovie, 0, 0, 48},
        // With the first picture behind 50 s of them, or the second 10 s after the
        // first, more than the queues hold: the load fails once they are full.
        BoundCase{"tiny_packets_late_pictures", "tiny_packets_late.mkv", kMovie, -1, 0, 48},
        BoundCase{"tiny_packets_slow_pictures", "tiny_packets_slow.mkv", kMovie, -1, 0, 48},
        // 8200 x 8200 frames: refused by the header, or by the decoder when the
        // header lies, before a frame is made.
        BoundCase{"huge_frames", "huge.mkv", kMovie, -1, 0, 32},
        BoundCase{"huge_frames_hidden", "huge_hidden.avi", kMovie, -1, 0, 32},
        // Read as they play, never held whole.
        BoundCase{"long_silence", "silence.wav", kSound, 0, 9895.8, 32},
        BoundCase{"huge_tag_picture", "tagged.mp3", kSound, 0, 3.0, 32}),
    [](const auto& info) { return std::string(info.param.name); });

// A load none of whose reads comes back for the stall limit fails, whether polled or
// waited for, and the loader frees what it made once it ends.
TEST(TvkLoadStall, ALoadThatReadsNothingFails) {
  Alarm guard(60);
  ASSERT_TRUE(tvk_start_kit());
  std::string path = tvk_media("good.mp4");
  tvk_test_load_stall_seconds(0.3);
  tvk_test_hold_loads(true);
  int waited = tvk_load_movie_async(path);
  int polled = tvk_load_movie_async(path);
  EXPECT_EQ(kit_async_state(polled), 1);
  EXPECT_EQ(kit_movie_state(waited), -1) << "a call on the loading handle waits until the stall limit";
  EXPECT_EQ(kit_async_state(waited), -1) << "and the handle is gone";
  EXPECT_TRUE(eventually([&] { return kit_async_state(polled) != 1; }));
  EXPECT_EQ(kit_async_state(polled), -1);
  EXPECT_EQ(tvk_test_loads_running(), 2) << "neither load ran";
  tvk_test_hold_loads(false);
  EXPECT_TRUE(eventually([] { return tvk_test_loads_running() == 0; }));
}

// Zeros after 3 s of sound: the demuxer reads a bounded stretch of them and the
// sound ends there.
TEST(TvkUnfinishedDownload, EndsWhereItsDataEnds) {
  Alarm guard(60);
  ASSERT_TRUE(tvk_start_kit());
  std::string path = tvk_media("partial.mp3");
  HeapPeak heap;
  int h = kit_sound_load(path.c_str(), 3, -1);
  ASSERT_NE(h, -1);
  kit_sound_volume(0, h);
  ASSERT_EQ(kit_sound_seek(2500, h), 0);
  kit_sound_play(h, 1, 0);
  EXPECT_TRUE(eventually([&] { return kit_sound_playing(h) == 0; })) << "it plays on in the zeros";
  EXPECT_EQ(kit_release(h), 0);
  EXPECT_LE(heap.growth_mb(), 160u);
}

struct SlowCase {
  const char* name;
  const char* file;
  double length_s;
  int pictures;  // one every length_s / pictures, from 0
};
void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.file; }

class TvkSlowMovieTest : public ::testing::TestWithParam<SlowCase> {};

// A silent movie whose pictures stand long, all of them decoded long before the
// first one is due, shows each at its time and plays for its length. It plays at
// 20 times its speed, and the stall rule is set to 1 s, less than the time
// between two pictures at that speed.
TEST_P(TvkSlowMovieTest, PlaysForItsLength) {
  const SlowCase& c = GetParam();
  ASSERT_TRUE(tvk_start_kit());
  tvk_test_stall_seconds(1.0);
  int h = kit_load_image(tvk_media(c.file).c_str(), 0);
  ASSERT_NE(h, -1);
  EXPECT_NEAR(kit_movie_frames(h) * (kit_movie_frame_us(h) / 1e6), c.length_s, 0.1);
  ASSERT_EQ(kit_movie_speed(h, 20.0), 0);
  kit_movie_play(h, 1, 0);
  double shown = 0;
  int pictures = 1;
  int end = tvk_now() + 60000;
  while (kit_movie_state(h) > 0 && tvk_now() < end) {
    double t;
    uint64_t stamp;
    int at = kit_movie_tell(h);
    if (tvk_test_movie_shown(h, &t, &stamp) && t != shown) {
      EXPECT_GE(at, t * 1000 - 200) << "the picture at " << t << " s came early";
      shown = t;
      pictures++;
    }
    kit_wait_ms(2);
  }
  EXPECT_EQ(kit_movie_state(h), 0) << "it ended";
  EXPECT_EQ(pictures, c.pictures);
  EXPECT_EQ(shown, c.length_s / c.pictures * (c.pictures - 1));
  EXPECT_GE(kit_movie_tell(h), c.length_s * 1000 - 200) << "it was cut short";
  EXPECT_EQ(kit_release(h), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, TvkSlowMovieTest,
                         ::testing::Values(SlowCase{"every_50_s", "slow50.mp4", 150, 3},
                                           SlowCase{"every_10_s", "slow10.mp4", 30, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
