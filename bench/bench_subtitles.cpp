// The subtitle step on the real kit: CPU time of subtitle_update per frame while ten
// lines stand and a new one scrolls in every 30 frames, beside the 16.7 ms frame budget.
// The frames on which a line is rendered into its off-screen are counted apart. Lines
// are Latin, or of five scripts and an emoji (drawn in runs of several faces).
// Run under a display: bash bench/bench_subtitles.sh [build dir]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_player.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "subtitles/subtitles.h"

namespace {

constexpr int kFramesPerCue = 30;

void BM_SubtitleStep(benchmark::State& state) {
  if (!bench_start_player("subtitles")) {
    state.SkipWithError("the kit did not start (no display?)");
    return;
  }
  bool mixed = state.range(0) == 1;
  state.SetLabel(mixed ? "mixed scripts" : "latin");
  cue_count = kCueCount - 1;
  for (int c = 0; c < cue_count; c++) {
    cue_times[c] = c * kFramesPerCue * 17;
    snprintf(cue_text[c][0], kCueTextSlot,
             mixed ? "第%d行の字幕 자막 Субтитры Υπότιτλοι 👍 mixed" : "Line %d of the subtitles, long enough to be a real one",
             c);
  }
  subtitle_lines = 10;
  subtitles_on = 1;
  subtitles_found = 1;
  next_cue = 0;
  media_on = 1;
  play_ms = 0;
  std::vector<double> step_ms, emit_ms;
  for (auto _ : state) {
    int before = next_cue;
    double t = thread_cpu_ms();
    subtitle_update();
    double spent = thread_cpu_ms() - t;
    (next_cue != before ? emit_ms : step_ms).push_back(spent);
    kit_present();
    play_ms += 17;
  }
  auto mean = [](const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0.0 : s / v.size();
  };
  std::sort(step_ms.begin(), step_ms.end());
  state.counters["scroll_cpu_ms_mean"] = mean(step_ms);
  state.counters["scroll_cpu_ms_p99"] = step_ms.empty() ? 0 : step_ms[step_ms.size() * 99 / 100];
  state.counters["new_line_cpu_ms_mean"] = mean(emit_ms);
  state.counters["new_line_cpu_ms_max"] = emit_ms.empty() ? 0 : *std::max_element(emit_ms.begin(), emit_ms.end());
  state.counters["frame_budget_ms"] = 1000.0 / 60;
}
BENCHMARK(BM_SubtitleStep)->Arg(0)->Arg(1)->Iterations(1800)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
