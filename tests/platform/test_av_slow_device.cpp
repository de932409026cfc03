// Media on a slow device: a disk waking, a share crawling or a read that never comes
// back. The kit's reads go through a seam that makes each open and read take as long
// as such a device would. Loads whose reads keep coming back load and play; only a
// load none of whose reads came back for the stall limit fails, and reads no more.
#include <atomic>
#include <thread>

#include "platform/av/bounds.h"
#include "test_av_media.h"

namespace {

// What the device costs each open and read of the kit.
struct Device {
  std::atomic<int> open_ms{0};
  std::atomic<int64_t> bytes_per_second{0};  // 0: as fast as the disk
  std::atomic<int64_t> stall_past{-1};       // the first read reaching past this byte...
  std::atomic<int> stall_ms{0};              // ...waits this long
  std::atomic<bool> stalled{false};
  std::atomic<int> reads{0};  // opens and reads asked of it
};
Device device;

void sleep_ms(int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void device_seam(int64_t at, int64_t size) {
  device.reads++;
  if (at < 0) {
    sleep_ms(device.open_ms);
    return;
  }
  int64_t past = device.stall_past;
  if (past >= 0 && at + size > past && !device.stalled.exchange(true)) sleep_ms(device.stall_ms);
  int64_t rate = device.bytes_per_second;
  if (rate > 0) std::this_thread::sleep_for(std::chrono::microseconds(size * 1000000 / rate));
}

// Device time runs this much faster here than on a real device, the stall limit with
// it, so that a 7 s wake against the product's limit costs the test 1.4 s. The limit
// also counts the time the load's decoding takes between reads, which a machine many
// times over busy stretches by seconds under the sanitizers.
constexpr double kTimeScale = 0.2;
constexpr int kWakeMs = int(7000 * kTimeScale);
constexpr double kScaledLimit = kLoadStallSeconds * kTimeScale;
constexpr double kLinkScale = 0.02;

enum Want { kMovie, kSound, kPicture };

struct DeviceCase {
  const char* name;
  const char* file;
  Want want;
  double limit_s;  // the stall limit
  int open_ms;
  int64_t bytes_per_second;
  int64_t stall_past;  // -1: no stall
  int stall_ms;
  bool background;  // else loaded at once on this thread
  int state;        // 0 loads and plays, -1 fails
};
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class TvkSlowDeviceTest : public ::testing::TestWithParam<DeviceCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tvk_start_kit());
    tvk_media_dir();
    const DeviceCase& c = GetParam();
    device.open_ms = c.open_ms;
    device.bytes_per_second = c.bytes_per_second;
    device.stall_past = c.stall_past;
    device.stall_ms = c.stall_ms;
    device.stalled = false;
    device.reads = 0;
    tvk_test_load_stall_seconds(c.limit_s);
    tvk_test_read_seam(device_seam);
  }
  void TearDown() override { tvk_test_read_seam(nullptr); }
};

int load(const DeviceCase& c) {
  kit_async_load(c.background ? 1 : 0);
  int h;
  if (c.want == kSound) {
    kit_sound_storage(2);
    h = kit_sound_load(tvk_media(c.file).c_str(), 3, -1);
    kit_sound_storage(0);
  } else {
    h = kit_load_image(tvk_media(c.file).c_str(), 0);
  }
  kit_async_load(0);
  return h;
}

// Played silently until its position moves on: true when it does.
bool plays(int h, Want want) {
  if (want == kPicture) {
    int w = 0, ht = 0;
    return kit_image_size(h, &w, &ht) == 0 && w > 0 && ht > 0;
  }
  if (want == kMovie) {
    kit_movie_volume(0, h);
    kit_movie_play(h, 1, 0);
  } else {
    kit_sound_volume(0, h);
    kit_sound_play(h, 1, 0);
  }
  return eventually([&] {
    tvk_test_movie_advance(h);
    return (want == kMovie ? kit_movie_tell(h) : kit_sound_tell(h)) >= 500;
  });
}

TEST_P(TvkSlowDeviceTest, LoadsWhileItsReadsComeBack) {
  Alarm guard(120);
  const DeviceCase& c = GetParam();
  int h = load(c);
  int state = h == -1 ? -1 : tvk_wait_loaded(h, 60000);
  int reads_when_settled = device.reads;
  ASSERT_EQ(state, c.state);
  if (state == 0) {
    EXPECT_TRUE(plays(h, c.want)) << "it loaded but does not play";
    EXPECT_EQ(kit_release(h), 0);
  } else {
    EXPECT_TRUE(device.stalled) << "it failed before its reads stalled";
  }
  EXPECT_TRUE(eventually([] { return tvk_test_loads_running() == 0; }));
  if (state != 0) {
    EXPECT_EQ(device.reads, reads_when_settled) << "a load given up went on reading";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, TvkSlowDeviceTest,
    ::testing::Values(
        // A disk waking from sleep: the first open takes 7 s, and the limit is the
        // product's, at the same scale.
        DeviceCase{"movie_on_a_waking_disk", "good.mp4", kMovie, kScaledLimit, kWakeMs, 0, -1, 0, true, 0},
        DeviceCase{"sound_on_a_waking_disk", "good.mp3", kSound, kScaledLimit, kWakeMs, 0, -1, 0, true, 0},
        DeviceCase{"picture_on_a_waking_disk", "photo.jpg", kPicture, kScaledLimit, kWakeMs, 0, -1, 0, true, 0},
        // A share at 512 KB/s: the picture takes 4.8 s in all, more than twice the
        // limit, every read of it a quarter of the limit. The limits here leave a busy
        // machine a second or more to come back to a thread that waited.
        DeviceCase{"picture_on_a_crawling_share", "wide.bmp", kPicture, 2.0, 0, 512 << 10, -1, 0, true, 0},
        // A link of 2 KB/s, the limit with it at a fiftieth of their time: a read of the
        // whole picture would take longer than the limit, bytes come back all the while.
        DeviceCase{"picture_on_a_2_KB_per_second_link", "link.bmp", kPicture, kLoadStallSeconds * kLinkScale, 0,
                   int64_t(2000 / kLinkScale), -1, 0, true, 0},
        // A read that does not come back for three times the limit.
        DeviceCase{"movie_whose_reads_stop", "hd.mp4", kMovie, 1.0, 0, 0, 256 << 10, 3000, true, -1},
        DeviceCase{"sound_whose_reads_stop", "good.mp3", kSound, 1.0, 0, 0, 0, 3000, true, -1},
        DeviceCase{"picture_whose_reads_stop", "wide.bmp", kPicture, 1.0, 0, 0, 1 << 20, 3000, true, -1},
        DeviceCase{"movie_loaded_at_once_whose_reads_stop", "hd.mp4", kMovie, 1.0, 0, 0, 256 << 10, 3000,
                   false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A load released while it crawls reads no more than the read it was making.
TEST(TvkSlowDevice, ALoadReleasedReadsNoMore) {
  Alarm guard(120);
  ASSERT_TRUE(tvk_start_kit());
  tvk_media_dir();
  device.bytes_per_second = 1 << 20;
  tvk_test_read_seam(device_seam);
  for (const char* file : {"wide.bmp", "hd.mp4"}) {
    device.reads = 0;
    int h = tvk_load_movie_async(tvk_media(file));
    ASSERT_TRUE(eventually([] { return device.reads >= 3; })) << file;
    ASSERT_EQ(kit_async_state(h), 1) << file << " loaded before its release";
    EXPECT_EQ(kit_release(h), 0);
    int reads_when_released = device.reads;
    EXPECT_TRUE(eventually([] { return tvk_test_loads_running() == 0; }));
    // One read may have been on its way into the device as the release came.
    EXPECT_LE(device.reads, reads_when_released + 1) << file << " was read on after its release";
  }
  tvk_test_read_seam(nullptr);
}

// A load released while its open waits on a waking disk (the next item asked for) reads
// nothing of the file once the open comes back.
TEST(TvkSlowDevice, ALoadReleasedDuringItsOpenReadsNothing) {
  Alarm guard(120);
  ASSERT_TRUE(tvk_start_kit());
  tvk_media_dir();
  device.open_ms = 1000;
  device.bytes_per_second = 0;
  device.stall_past = -1;
  tvk_test_load_stall_seconds(kLoadStallSeconds);
  tvk_test_read_seam(device_seam);
  for (const char* file : {"good.mp4", "good.mp3"}) {
    device.reads = 0;
    int h = std::string(file).find(".mp3") != std::string::npos ? tvk_load_sound_async(tvk_media(file))
                                                                 : tvk_load_movie_async(tvk_media(file));
    ASSERT_TRUE(eventually([] { return device.reads >= 1; })) << file;
    EXPECT_EQ(kit_release(h), 0);
    EXPECT_TRUE(eventually([] { return tvk_test_loads_running() == 0; }));
    EXPECT_EQ(device.reads, 1) << file << " was read after its release";
  }
  tvk_test_read_seam(nullptr);
}

// A 1080p movie on a share that reads 4 MB/s, several times its own rate, loads and
// plays to its end.
TEST(TvkSlowDevice, AFilmOnAShareFasterThanItsRatePlaysThrough) {
  Alarm guard(120);
  ASSERT_TRUE(tvk_start_kit());
  std::string path = tvk_media("hd.mp4");
  device.bytes_per_second = 4 << 20;
  tvk_test_read_seam(device_seam);
  int h = tvk_load_movie_async(path);
  ASSERT_EQ(tvk_wait_loaded(h, 60000), 0);
  int length_ms = int(int64_t(kit_movie_frames(h)) * kit_movie_frame_us(h) / 1000);
  kit_movie_volume(0, h);
  kit_movie_play(h, 1, 0);
  double last_shown = 0;
  int end = tvk_now() + 60000;
  while (kit_movie_state(h) > 0 && tvk_now() < end) {
    tvk_test_movie_advance(h);
    double t;
    uint64_t stamp;
    if (tvk_test_movie_shown(h, &t, &stamp)) last_shown = t;
    kit_wait_ms(5);
  }
  EXPECT_EQ(kit_movie_state(h), 0) << "it ended";
  EXPECT_GE(kit_movie_tell(h), length_ms - 200) << "it was cut short";
  EXPECT_GE(last_shown, length_ms / 2000.0) << "its pictures stopped";
  EXPECT_EQ(kit_release(h), 0);
  tvk_test_read_seam(nullptr);
}

}  // namespace
