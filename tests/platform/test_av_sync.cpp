// Picture and sound stay together: over 20 s of a movie whose white flashes and
// beeps start at the same instants, each flash is shown within 40 ms of its beep
// leaving the mixer.
#include <SDL.h>

#include <cmath>
#include <mutex>

#include "test_av_media.h"

namespace {

std::mutex g_lock;
std::vector<double> g_beeps;  // seconds on the performance counter
int g_quiet = 0;

double seconds(uint64_t stamp) { return double(stamp) / double(SDL_GetPerformanceFrequency()); }

void listen(const float* samples, int frames, uint64_t stamp) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (int i = 0; i < frames; i++) {
    if (std::fabs(samples[2 * i]) > 0.03f) {
      if (g_quiet > 48000 / 2) g_beeps.push_back(seconds(stamp) + double(i) / 48000);
      g_quiet = 0;
    } else {
      g_quiet++;
    }
  }
}

TEST(TvkSync, FlashesAreShownWithin40MillisecondsOfTheirBeeps) {
  int h = tvk_load_movie_async(tvk_media("sync.mp4"));
  ASSERT_EQ(tvk_wait_loaded(h), 0);
  kit_movie_volume(255, h);
  tvk_mixer_tap(listen);
  kit_movie_play(h, 1, 0);
  // The first frame has been up since the load; its flash says nothing of sync.
  double started = seconds(SDL_GetPerformanceCounter());
  std::vector<double> flashes;
  uint64_t last_stamp = 0;
  bool white = false;
  static uint8_t luma[160 * 120];
  int end = tvk_now() + 20000;
  while (tvk_now() < end) {
    tvk_test_movie_advance(h);
    double t;
    uint64_t stamp;
    int w, hh;
    if (tvk_test_movie_shown(h, &t, &stamp) && stamp != last_stamp &&
        tvk_test_movie_luma(h, luma, sizeof luma, &w, &hh)) {
      last_stamp = stamp;
      long sum = 0;
      for (int i = 0; i < w * hh; i++) sum += luma[i];
      bool now_white = sum / (w * hh) > 128;
      if (now_white && !white && seconds(stamp) > started) flashes.push_back(seconds(stamp));
      white = now_white;
    }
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
  for (double f : flashes) {
    if (f > listened_until) continue;
    double nearest = 1e9;
    for (double b : g_beeps)
      if (std::fabs(b - f) < std::fabs(nearest)) nearest = b - f;
    EXPECT_LT(std::fabs(nearest), 0.040) << "flash at " << f - flashes[0] << " s";
    if (std::fabs(nearest) < 0.040) paired++;
    worst = std::max(worst, std::fabs(nearest));
  }
  EXPECT_GE(paired, 18);
  RecordProperty("worst_ms", int(worst * 1000));
  printf("%d flashes, worst distance from its beep %.1f ms\n", int(flashes.size()), worst * 1000);
}

}  // namespace
