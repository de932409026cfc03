// Picture and sound stay together: over 20 s of a movie whose white flashes and
// beeps start at the same instants, each flash is shown within 40 ms of its beep
// leaving the mixer. Both are placed on the sound device's own clock, its samples: a
// block's samples leave the mixer one after the other from the moment it is mixed, up
// to a block past what the device was given, as the kit's clock has it. A busy machine
// that holds the device back holds that clock too, where the wall's runs on.
// A flash is shown at the first look after it falls due, so it is in time when its
// beep lies within 40 ms of where the device stood from the look before to that one.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "test_av_media.h"

namespace {

std::mutex g_lock;
struct Block {
  double stamp;   // when it was mixed, seconds on the performance counter
  int64_t first;  // its first sample's place among all the device took
  int frames;
};
std::vector<Block> g_blocks;
int64_t g_taken = 0;
std::vector<int64_t> g_beeps;  // the sample each starts at
int g_quiet = 0;

double seconds(uint64_t stamp) { return double(stamp) / double(SDL_GetPerformanceFrequency()); }

void listen(const float* samples, int frames, uint64_t stamp) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_blocks.push_back({seconds(stamp), g_taken, frames});
  for (int i = 0; i < frames; i++) {
    if (std::fabs(samples[2 * i]) > 0.03f) {
      if (g_quiet > kMixRate / 2) g_beeps.push_back(g_taken + i);
      g_quiet = 0;
    } else {
      g_quiet++;
    }
  }
  g_taken += frames;
}

// The sample leaving the mixer at time t (seconds on the performance counter).
double device_at(double t) {
  auto after = std::upper_bound(g_blocks.begin(), g_blocks.end(), t,
                                [](double x, const Block& b) { return x < b.stamp; });
  if (after == g_blocks.begin()) return 0;
  const Block& b = *(after - 1);
  return double(b.first) + std::min((t - b.stamp) * kMixRate, double(b.frames + kDeviceBlockFrames));
}

TEST(TvkSync, FlashesAreShownWithin40MillisecondsOfTheirBeeps) {
  int h = tvk_load_movie_async(tvk_media("sync.mp4"));
  ASSERT_EQ(tvk_wait_loaded(h), 0);
  kit_movie_volume(255, h);
  tvk_mixer_tap(listen);
  kit_movie_play(h, 1, 0);
  // The first frame has been up since the load; its flash says nothing of sync.
  double started = seconds(SDL_GetPerformanceCounter());
  struct Flash {
    double look_before, shown;
  };
  std::vector<Flash> flashes;
  uint64_t last_stamp = 0;
  bool white = false;
  static uint8_t luma[160 * 120];
  double look_before = started, t = 0;
  // Until 20 flashes were seen: 20 s of the movie, or more where a busy machine kept this
  // thread from looking in time (a late look skips the frames that fell due meanwhile);
  // then it goes round again from 0.5 s. The wall clock only guards against a hang.
  for (int end = tvk_now() + 120000; flashes.size() < 20 && tvk_now() < end;) {
    if (t >= 20.5) {
      ASSERT_EQ(kit_movie_seek_ms(h, 500), 0);
      ASSERT_TRUE(tvk_wait_seek(h));
    }
    const double look = seconds(SDL_GetPerformanceCounter());
    tvk_test_movie_advance(h);
    uint64_t stamp;
    int w, hh;
    if (tvk_test_movie_shown(h, &t, &stamp) && stamp != last_stamp &&
        tvk_test_movie_luma(h, luma, sizeof luma, &w, &hh)) {
      last_stamp = stamp;
      long sum = 0;
      for (int i = 0; i < w * hh; i++) sum += luma[i];
      bool now_white = sum / (w * hh) > 128;
      if (now_white && !white && seconds(stamp) > started) flashes.push_back({look_before, seconds(stamp)});
      white = now_white;
    }
    look_before = look;
    SDL_Delay(2);
  }
  kit_movie_pause(h, 0);
  tvk_mixer_tap(nullptr);
  // A flash in the last moments may have its beep still in the mixer when the tap goes.
  const double listened_until = seconds(SDL_GetPerformanceCounter()) - 0.2;
  kit_release(h);

  std::lock_guard<std::mutex> hold(g_lock);
  ASSERT_GE(flashes.size(), 18u);
  double worst = 0;
  ASSERT_GE(g_beeps.size(), 18u);
  int paired = 0;
  for (const Flash& f : flashes) {
    if (f.shown > listened_until) continue;
    // How far the nearest beep lies outside where the device stood while the flash fell due.
    const double from = device_at(f.look_before), to = device_at(f.shown);
    double nearest = 1e9;
    for (int64_t b : g_beeps) nearest = std::min(nearest, b > to ? b - to : std::max(0.0, from - b));
    nearest /= kMixRate;
    EXPECT_LT(nearest, 0.040) << "flash at " << f.shown - flashes[0].shown << " s, looked "
                              << (f.shown - f.look_before) * 1000 << " ms after the look before";
    if (nearest < 0.040) paired++;
    worst = std::max(worst, nearest);
  }
  EXPECT_GE(paired, 18);
  RecordProperty("worst_ms", int(worst * 1000));
  printf("%d flashes, worst distance from its beep %.1f ms\n", int(flashes.size()), worst * 1000);
}

}  // namespace
