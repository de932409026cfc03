// The main loop with nothing playing, on the real kit: CPU time per frame, and how
// steadily the frames come (jitter of the frame period over 600 frames).
// Run under a display (Xvfb): xvfb-run -a build/bench/bench_frame_loop
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_player.h"
#include "app/layout.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "app/window.h"
#include "library/startup.h"

namespace {

void BM_IdleFrame(benchmark::State& state) {
  if (!bench_start_player("bench")) {
    state.SkipWithError("the kit did not start (no display?)");
    return;
  }
  std::vector<double> periods;
  periods.reserve(600);
  double last = wall_ms();
  double cpu_start = process_cpu_ms() / 1000;
  for (auto _ : state) {
    run_frame();
    double now = wall_ms();
    periods.push_back(now - last);
    last = now;
  }
  double cpu = process_cpu_ms() / 1000 - cpu_start;
  periods.erase(periods.begin());  // the first period includes the set-up
  double mean = 0;
  for (double p : periods) mean += p;
  mean /= periods.size();
  double var = 0;
  for (double p : periods) var += (p - mean) * (p - mean);
  std::sort(periods.begin(), periods.end());
  state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / state.iterations();
  state.counters["period_mean_ms"] = mean;
  state.counters["period_sd_ms"] = std::sqrt(var / periods.size());
  state.counters["period_p99_ms"] = periods[periods.size() * 99 / 100];
  state.counters["period_max_ms"] = periods.back();
}
BENCHMARK(BM_IdleFrame)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
