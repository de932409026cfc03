// A trace of how long the window's thread goes between two rounds of handling the
// window's events, for measuring a responsive window from outside. With
// TASVILE_FRAME_TRACE naming a file, every round (once a frame, from kit_key_state;
// the first from the window's showing) writes a line "ms-since-shown gap-ms
// cpu-wait-ms" there: the last is the part of the gap the thread was ready to run but
// waited for a processor, which a busy machine adds and the program does not.
// Unset, a round costs one test of a flag.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sdl.h"

namespace {

FILE* trace = nullptr;
Uint64 shown_at = 0;
Uint64 last_round = 0;
unsigned long long last_cpu_wait_ns = 0;

double ms_between(Uint64 a, Uint64 b) {
  return static_cast<double>(b - a) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The time this thread has waited for a processor, by the scheduler's account (its
// second figure); 0 where the system keeps none.
unsigned long long cpu_wait_ns() {
  FILE* f = fopen("/proc/thread-self/schedstat", "r");
  if (!f) return 0;
  unsigned long long ran = 0, waited = 0;
  if (fscanf(f, "%llu %llu", &ran, &waited) != 2) waited = 0;
  fclose(f);
  return waited;
}

}  // namespace

void sdl_frame_trace_start() {
  const char* name = getenv("TASVILE_FRAME_TRACE");
  if (!name || !*name || trace) return;
  trace = fopen(name, "w");
  if (!trace) return;
  // A line at a time: the trace is whole up to the last frame however the run ends.
  setvbuf(trace, nullptr, _IOLBF, 0);
  shown_at = last_round = SDL_GetPerformanceCounter();
  last_cpu_wait_ns = cpu_wait_ns();
}

void sdl_frame_trace_round() {
  if (!trace) return;
  Uint64 now = SDL_GetPerformanceCounter();
  unsigned long long waited = cpu_wait_ns();
  fprintf(trace, "%.1f %.2f %.2f\n", ms_between(shown_at, now), ms_between(last_round, now),
          static_cast<double>(waited - last_cpu_wait_ns) / 1e6);
  last_round = now;
  last_cpu_wait_ns = waited;
}

void sdl_frame_trace_end() {
  if (!trace) return;
  fclose(trace);
  trace = nullptr;
}
