// Clocks the benchmarks read, in milliseconds.
#pragma once

#include <ctime>

namespace bench_clock {

// Seconds and nanoseconds are both scaled to milliseconds, so the result keeps its fraction.
inline double read_ms(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

}  // namespace bench_clock

// Steady time, unaffected by clock changes.
inline double wall_ms() { return bench_clock::read_ms(CLOCK_MONOTONIC); }
// CPU time of every thread in the process.
inline double process_cpu_ms() { return bench_clock::read_ms(CLOCK_PROCESS_CPUTIME_ID); }
// CPU time of the calling thread only.
inline double thread_cpu_ms() { return bench_clock::read_ms(CLOCK_THREAD_CPUTIME_ID); }
