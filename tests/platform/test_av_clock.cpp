// The clock of a voice between the device's blocks, on made-up device timings: it
// runs smoothly through the wander of the device's timer, follows a seek or a new
// rate at once, and waits for a device that stalls. And a movie's next frame due.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/av/av.h"
#include "test_av_media.h"

namespace {

constexpr double kBlock = 1024.0 / kMixRate;  // media seconds of one device block

uint64_t at(double seconds) { return static_cast<uint64_t>(seconds * SDL_GetPerformanceFrequency()); }

struct Reading {
  double when, clock, blocks;  // blocks: where the last block taken puts the position
};

// A device that takes a block at each of `times` (seconds, rising), the first block
// holding media time `from`; the clock read every millisecond from the first to the last.
std::vector<Reading> play(const std::vector<double>& times, double from = 10.0, double rate = 1.0) {
  TvkClock c;
  std::vector<Reading> out;
  size_t next = 0;
  double block_start = from, block_taken = 0;
  for (double now = times.front(); now <= times.back(); now += 0.001) {
    while (next < times.size() && times[next] <= now) {
      block_start = from + next * kBlock * rate;
      block_taken = times[next];
      tvk_clock_heard(&c, block_start, kBlock * rate, at(times[next]), rate);
      next++;
    }
    out.push_back({now, tvk_clock_read(&c, at(now)), block_start + (now - block_taken) * rate});
  }
  return out;
}

// Block times of a device whose timer is late by up to `wander` seconds at random,
// keeping its pace on average.
std::vector<double> wandering(double period, double wander, int blocks, unsigned seed = 7) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> late(0, wander);
  std::vector<double> times;
  for (int i = 0; i < blocks; i++) times.push_back(100.0 + i * period + late(rng));
  return times;
}

TEST(TvkClock, RunsSmoothlyThroughTheWanderOfTheDevicesTimer) {
  const std::vector<Reading> r = play(wandering(kBlock, 0.008, 500));
  double worst_step = 0, worst_off = 0;
  for (size_t i = 1; i < r.size(); i++) {
    worst_step = std::fmax(worst_step, std::fabs((r[i].clock - r[i - 1].clock) - 0.001));
    if (r[i].when > r.front().when + 1.0) worst_off = std::fmax(worst_off, std::fabs(r[i].clock - r[i].blocks));
  }
  EXPECT_LT(worst_step, 0.0001) << "each ms of time moves the clock by 1 ms, give or take 5 %";
  EXPECT_LT(worst_off, 0.010) << "and it keeps within the wander of where the blocks put it";
}

// SDL's stand-in device takes a 21.33 ms block every 21.19 ms: the clock keeps the
// device's pace rather than the system clock's.
TEST(TvkClock, KeepsThePaceOfADeviceThatRunsFast) {
  std::vector<double> times;
  for (int i = 0; i < 1000; i++) times.push_back(100.0 + i * 0.02119);
  const std::vector<Reading> r = play(times);
  const Reading& a = r[r.size() / 2];
  const Reading& b = r.back();
  EXPECT_NEAR((b.clock - a.clock) / (b.when - a.when), kBlock / 0.02119, 0.0005);
  EXPECT_NEAR(b.clock, b.blocks, 0.003);
}

// A device that stalls: the clock runs on a block past what it was given (a device
// asks for its next block while playing the last), waits there, and goes on from there
// without a jump when blocks come again.
TEST(TvkClock, WaitsABlockPastWhatAStalledDeviceWasGiven) {
  std::vector<double> times;
  for (int i = 0; i < 100; i++) times.push_back(100.0 + i * kBlock);
  const double stalled = times.back();
  for (int i = 0; i < 50; i++) times.push_back(stalled + 0.1 + i * kBlock);
  const std::vector<Reading> r = play(times);
  const double end = 10.0 + 101 * kBlock;
  for (size_t i = 1; i < r.size(); i++) {
    EXPECT_GE(r[i].clock, r[i - 1].clock - 1e-9) << "never back";
    EXPECT_LE(r[i].clock - r[i - 1].clock, 0.00106) << "never a jump";
    if (r[i].when > stalled + 2 * kBlock && r[i].when < stalled + 0.1) {
      EXPECT_NEAR(r[i].clock, end, 1e-9);
    }
  }
}

// Far from where the clock runs (a seek, the start of a run, a resume) or at another
// rate: the block sets the clock at once.
TEST(TvkClock, FollowsASeekOrANewRateAtOnce) {
  struct Case {
    const char* what;
    double time, rate;
  } const cases[] = {{"seek ahead", 70.0, 1.0}, {"seek back", 2.0, 1.0}, {"faster", 10.5, 2.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TvkClock c;
    for (int i = 0; i < 50; i++) tvk_clock_heard(&c, 10.0 + i * kBlock, kBlock, at(100.0 + i * kBlock), 1.0);
    const double t = 100.0 + 50 * kBlock;
    tvk_clock_heard(&c, k.time, kBlock * k.rate, at(t), k.rate);
    EXPECT_NEAR(tvk_clock_read(&c, at(t)), k.time, 1e-6);
    EXPECT_NEAR(tvk_clock_read(&c, at(t + 0.01)), k.time + 0.01 * k.rate, 1e-6);
  }
}

// A playing movie tells when its next frame falls due: never more than a frame ahead
// (half that at twice the speed), and once its clock has run that long the next frame
// comes. The clock is the sound device's, which a busy machine may hold back against
// the wall: then the wait goes on until it has run. Paused, it tells none.
TEST(TvkMovieDue, WaitingTheDueTimeBringsTheNextFrame) {
  struct Case {
    const char* file;
    double rate;
    int frame_ms;
  } const cases[] = {{"good.mp4", 1.0, 40}, {"silent.mp4", 1.0, 33}, {"long.mp4", 2.0, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int movie = kit_load_image(tvk_media(c.file).c_str(), 0);
    ASSERT_NE(movie, -1);
    kit_movie_volume(0, movie);
    if (c.rate != 1.0) {
      ASSERT_EQ(kit_movie_speed(movie, c.rate), 0);
      ASSERT_TRUE(tvk_wait_seek(movie));
    }
    EXPECT_EQ(kit_movie_due_ms(movie), -1) << "not playing";
    kit_movie_play(movie, 1, 0);
    double first, now;
    uint64_t stamp;
    ASSERT_TRUE(tvk_test_movie_shown(movie, &first, &stamp));
    for (int waited = 0; waited < 2000; waited += 5) {  // the sound starts
      kit_wait_ms(5);
      tvk_test_movie_advance(movie);
      if (tvk_test_movie_shown(movie, &now, &stamp) && now > first) break;
    }
    int tries = 0, brought = 0;
    for (int i = 0; i < 300 && tries < 15; i++) {
      tvk_test_movie_advance(movie);
      double before, after;
      ASSERT_TRUE(tvk_test_movie_shown(movie, &before, &stamp));
      const int due = kit_movie_due_ms(movie);
      if (due < 0) {  // the next frame is not decoded yet
        kit_wait_ms(5);
        continue;
      }
      const int from = kit_movie_tell(movie);
      EXPECT_LE(due, c.frame_ms / c.rate + 1);
      kit_wait_ms(due);
      // A ms more than due: the positions are whole ms.
      while (kit_movie_tell(movie) < from + due * c.rate + 1 && kit_movie_state(movie) > 0) kit_wait_ms(1);
      if (kit_movie_state(movie) <= 0) break;
      tvk_test_movie_advance(movie);
      ASSERT_TRUE(tvk_test_movie_shown(movie, &after, &stamp));
      tries++;
      brought += after > before;
    }
    EXPECT_GE(tries, 10);
    EXPECT_EQ(brought, tries);
    kit_movie_pause(movie, 0);
    EXPECT_EQ(kit_movie_due_ms(movie), -1) << "paused";
    kit_release(movie);
  }
}

}  // namespace
