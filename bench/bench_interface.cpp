// The interface with the folder page open, on the real kit: CPU time of ui_update on
// the window thread (41 buttons drawn and hit-tested per frame), and the whole process's
// CPU per paced frame with the menu shown against the menu hidden.
// Run under a display (Xvfb): xvfb-run -a build/bench/bench_interface
#include <benchmark/benchmark.h>

#include "app/main_loop.h"
#include "app/startup.h"
#include "library/folders.h"
#include "bench/bench_clock.h"
#include "bench/bench_player.h"
#include "platform/kit.h"
#include "ui/commands.h"
#include "ui/ui.h"

namespace {

// The player with the interface font, so the folder rows carry their labels.
bool start_with_labels() {
  if (!bench_start_player("interface")) return false;
  if (ui_font < 0) {
    ui_font = CreateFontToHandle(nullptr, 38, 9, kFontAntialiased, 0, -1, 0, -1);
    text_colour = kit_colour(255, 255, 255);
    shadow_colour = kit_colour(0, 0, 0);
    ui_font_half_size = kit_font_size(ui_font) / 2;
    for (int f = 0; f < kFolderCount; f++) render_folder_label(f);
  }
  return true;
}

void BM_UiUpdateFolderPage(benchmark::State& state) {
  if (!start_with_labels()) {
    state.SkipWithError("the kit did not start (no display?)");
    return;
  }
  menu_page = kPageFolders;
  mouse_x = centre_x;  // over the folder rows, no button held
  mouse_y = usable_height / 2;
  draw_this_frame = 1;
  double cpu = 0;
  for (auto _ : state) {
    const double start = thread_cpu_ms();
    ui_update();
    cpu += thread_cpu_ms() - start;
    kit_present();
    kit_clear_target();
  }
  state.counters["ui_update_cpu_ms"] = cpu / state.iterations();
  state.counters["budget_ms"] = 1000.0 / 60;
}
BENCHMARK(BM_UiUpdateFolderPage)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

// Paced frames of the main loop; page 2 keeps the menu shown, page 0 with a resting
// pointer lets it hide.
void paced_frames(benchmark::State& state, int page) {
  if (!start_with_labels()) {
    state.SkipWithError("the kit did not start (no display?)");
    return;
  }
  menu_page = page;
  for (int i = 0; i < 60; i++) run_frame();  // a hidden menu has hidden by now
  const double cpu_start = process_cpu_ms();
  for (auto _ : state) run_frame();
  state.counters["process_cpu_ms_per_frame"] = (process_cpu_ms() - cpu_start) / state.iterations();
  state.counters["menu_shown"] = menu_timer > 0 ? 1 : 0;
}

void BM_FramesMenuHidden(benchmark::State& state) { paced_frames(state, kPageControlBar); }
void BM_FramesFolderPageShown(benchmark::State& state) { paced_frames(state, kPageFolders); }
BENCHMARK(BM_FramesMenuHidden)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FramesFolderPageShown)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
