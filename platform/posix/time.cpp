// The millisecond clock, waits and random numbers.
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "platform/kit.h"

namespace {

int64_t clock_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::mt19937& generator() {
  static std::mt19937 mt(static_cast<uint32_t>(clock_ms()));
  return mt;
}

}  // namespace

// Counted from the kit's first reading: the int clock wraps only after 24.8 days of
// running, and readers take differences with kit_ms_between, which survive the wrap.
int kit_now_ms() {
  static const int64_t origin = clock_ms();
  return static_cast<int>(clock_ms() - origin);
}

void kit_wait_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int kit_random(int max) {
  if (max <= 0) return 0;
  std::uniform_int_distribution<int> pick(0, max);
  return pick(generator());
}
