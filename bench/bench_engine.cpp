// The playback engine on the real kit: CPU time of playback_update per frame while a
// 1080p movie plays with a slideshow image loaded behind it, the longest frame
// during 60 s of unattended play (image loads and item changes included), and the
// longest frame while a movie with a large or dense .srt file beside it starts.
// Media come from bench/bench_engine.sh, which also runs this under Xvfb:
//   bash bench/bench_engine.sh [build dir]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_player.h"
#include "app/layout.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "app/window.h"
#include "library/folders.h"
#include "library/scan.h"
#include "library/startup.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/slideshow.h"
#include "subtitles/subtitles.h"
#include "ui/ui.h"

namespace {

// Folder 0 the movies (in order), folder 1 the pictures; everything else off.
bool use_folders(const char* movies, const char* pictures) {
  const char* root = getenv("TASVILE_BENCH_MEDIA");
  if (!root) return false;
  for (int f = 0; f < kFolderCount; f++) {
    folder_path[f][0] = 0;
    folder_mode[f] = 0;
    folder_position[f] = 0;
    folder_resume_seconds[f] = 0;
    folder_interval[f] = 0;
  }
  snprintf(folder_path[0], kPathSlot, "%s/%s", root, movies);
  snprintf(folder_path[1], kPathSlot, "%s/%s", root, pictures);
  folder_mode[0] = 1;
  folder_mode[1] = 1;
  rescan_library();
  recount_library();
  return media_count[0] > 0 && image_count[1] > 0;
}

// One frame as the main loop runs it (keys, engine, interface, present, pacing to
// 60 per second), with the engine's share timed on its own.
struct FrameStats {
  std::vector<double> engine_cpu, engine_wall, period;
  double last_end = 0;
  // The slowest engine call: the media and image states before and after it.
  double slowest = 0;
  int slowest_states[4] = {};
};

void engine_frame(FrameStats& s) {
  char keys[256];
  kit_key_state(keys);  // also lets the kit upload movie frames and mix sound
  int media_before = media_state, image_before = image_state;
  double c0 = thread_cpu_ms(), w0 = wall_ms();
  playback_update(1.0, 0.0);
  s.engine_cpu.push_back(thread_cpu_ms() - c0);
  s.engine_wall.push_back(wall_ms() - w0);
  if (s.engine_wall.back() > s.slowest) {
    s.slowest = s.engine_wall.back();
    int states[4] = {media_before, media_state, image_before, image_state};
    std::copy(states, states + 4, s.slowest_states);
  }
  ui_update();
  kit_present();
  double target = s.last_end + 1000.0 / 60;
  double now = wall_ms();
  if (s.last_end > 0 && now < target) kit_wait_ms(static_cast<int>(target - now));
  now = wall_ms();
  if (s.last_end > 0) s.period.push_back(now - s.last_end);
  s.last_end = now;
  kit_clear_target();
}

double max_of(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
double mean_of(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / v.size();
}
double p99_of(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() * 99 / 100];
}

void BM_EngineWhile1080pPlays(benchmark::State& state) {
  if (!bench_start_player("bench-engine")) {
    state.SkipWithError("the kit did not start (no display?)");
    return;
  }
  if (!use_folders("long1080", "pictures")) {
    state.SkipWithError("no media: run bench/bench_engine.sh");
    return;
  }
  image_time = 1060;  // the loaded picture waits behind the movie all the time
  FrameStats warm;
  double deadline = wall_ms() + 20000;
  while ((media_state != kMediaMoviePlaying || image_state != kImageShowing) && wall_ms() < deadline) {
    engine_frame(warm);
  }
  if (media_state != kMediaMoviePlaying || image_state != kImageShowing) {
    state.SkipWithError("the movie or the picture did not come up");
    return;
  }
  FrameStats s;
  double process_start = process_cpu_ms();
  for (auto _ : state) engine_frame(s);
  state.counters["engine_cpu_ms_mean"] = mean_of(s.engine_cpu);
  state.counters["engine_cpu_ms_p99"] = p99_of(s.engine_cpu);
  state.counters["engine_cpu_ms_max"] = max_of(s.engine_cpu);
  state.counters["engine_wall_ms_max"] = max_of(s.engine_wall);
  state.counters["process_cpu_ms_per_frame"] = (process_cpu_ms() - process_start) / state.iterations();
  state.counters["still_playing"] = media_state == kMediaMoviePlaying;
}
BENCHMARK(BM_EngineWhile1080pPlays)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnattendedPlay60s(benchmark::State& state) {
  if (!bench_start_player("bench-engine")) {
    state.SkipWithError("the kit did not start (no display?)");
    return;
  }
  if (!use_folders("clips", "pictures")) {
    state.SkipWithError("no media: run bench/bench_engine.sh");
    return;
  }
  image_time = 60;  // a new picture every 900 ms of visible time
  for (auto _ : state) {
    FrameStats s;
    s.engine_cpu.reserve(4000);
    s.engine_wall.reserve(4000);
    s.period.reserve(4000);
    int changes = 0, image_loads = 0, last_media = media_state, last_image = image_state;
    double end = wall_ms() + 60000;
    while (wall_ms() < end) {
      engine_frame(s);
      if (media_state == kMediaClassify && last_media != kMediaClassify) changes++;
      if (image_state == kImageLoading && last_image != kImageLoading) image_loads++;
      last_media = media_state;
      last_image = image_state;
    }
    state.counters["frames"] = s.period.size();
    state.counters["period_max_ms"] = max_of(s.period);
    state.counters["period_p99_ms"] = p99_of(s.period);
    state.counters["engine_wall_ms_max"] = max_of(s.engine_wall);
    state.counters["engine_cpu_ms_mean"] = mean_of(s.engine_cpu);
    state.counters["engine_cpu_ms_max"] = max_of(s.engine_cpu);
    state.counters["slowest_media_from"] = s.slowest_states[0];
    state.counters["slowest_media_to"] = s.slowest_states[1];
    state.counters["slowest_image_from"] = s.slowest_states[2];
    state.counters["slowest_image_to"] = s.slowest_states[3];
    state.counters["item_changes"] = changes;
    state.counters["image_loads"] = image_loads;
  }
}
BENCHMARK(BM_UnattendedPlay60s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The subtitle file is read by the kit while the item starts, and taken into the cue
// table a frame's worth at a time.
void BM_StartWithSubtitleFile(benchmark::State& state) {
  static const char* const kFolders[] = {"srt_newlines", "srt_dense", "srt_real"};
  const char* folder = kFolders[state.range(0)];
  state.SetLabel(folder);
  if (!bench_start_player("bench-engine")) {
    state.SkipWithError("the kit did not start (no display?)");
    return;
  }
  for (auto _ : state) {
    if (!use_folders(folder, "pictures")) {
      state.SkipWithError("no media: run bench/bench_engine.sh");
      return;
    }
    // Until the item of the folder taken now plays (after the one playing, if any, ends).
    FrameStats s;
    bool left = media_state != kMediaMoviePlaying;
    double deadline = wall_ms() + 60000;
    while (wall_ms() < deadline && !(left && media_state == kMediaMoviePlaying)) {
      engine_frame(s);
      left = left || media_state != kMediaMoviePlaying;
    }
    state.counters["engine_wall_ms_max"] = max_of(s.engine_wall);
    state.counters["period_max_ms"] = max_of(s.period);
    state.counters["playing"] = media_state == kMediaMoviePlaying;
    // The reading alone, once more: from asking until the whole file is in the cue
    // table, and the longest of the frames' shares of it.
    double t = wall_ms();
    double longest = 0;
    load_subtitles(media_list[0][0]);
    while (subtitle_file_pending()) {
      double step = wall_ms();
      read_subtitle_file();
      longest = std::max(longest, wall_ms() - step);
    }
    state.counters["srt_read_ms"] = wall_ms() - t;
    state.counters["srt_frame_ms_max"] = longest;
    state.counters["cues"] = cue_count;
  }
}
BENCHMARK(BM_StartWithSubtitleFile)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
