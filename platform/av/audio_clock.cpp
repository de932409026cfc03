// A voice's position between the blocks the device takes.
//
// The device takes a block whenever its own timer says, which wanders by a few ms
// from block to block (much more on a busy machine). Reading the position as "start
// of the last block plus the time since" steps back and forth with that wander, and
// every step moves a movie frame by a tick. So the clock runs on by itself at the
// play rate, and each block only leans its speed towards where the blocks say it is;
// a block far from it (a seek, a resume) sets it outright. A device asks for its next
// block while still playing the last, so the clock runs on up to a block past what
// the device was given, and waits there for a device that has stalled.
#include <cmath>

#include "platform/av/av.h"

namespace {

constexpr double kSetOutright = 0.1;  // s: further off than this is no wander
constexpr double kCatchUp = 0.25;     // s in which a difference is made up
constexpr double kMostLean = 0.05;    // the speed stays within 5 % of the rate

double furthest(const TvkClock* c) { return c->end + c->rate * kDeviceBlockFrames / kMixRate; }

}  // namespace

void tvk_clock_heard(TvkClock* c, double time, double length, uint64_t stamp, double rate) {
  const double running = c->time + tvk_stamp_seconds(c->stamp, stamp) * c->speed;
  const double expected = std::fmin(running, furthest(c));
  const double off = time - expected;
  if (!c->set || rate != c->rate || std::fabs(off) > kSetOutright) {
    *c = TvkClock{time, stamp, rate, rate, time + length, true};
    return;
  }
  c->time = expected;
  c->stamp = stamp;
  c->speed = rate * (1.0 + std::fmax(-kMostLean, std::fmin(kMostLean, off / kCatchUp)));
  c->end = time + length;
}

double tvk_clock_read(const TvkClock* c, uint64_t now) {
  return std::fmin(c->time + tvk_stamp_seconds(c->stamp, now) * c->speed, furthest(c));
}
