// A movie or a picture loaded in the background as the player loads it, again and
// again: the time from asking to its first frame ready, and the CPU seconds (all
// threads) each load costs, which is what a start on a busy machine waits for. A
// picture is decoded for a 1440 x 810 window, so the kit is started (a display is
// needed then). Run with opens 1 in a fresh process each time for a start's figure:
// later loads find memory the earlier ones freed.
// Usage: bench_first_frame FILE [opens, default 20]. Prints the median and the spread.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/kit.h"

namespace {

constexpr int kWindowWidth = 1440, kWindowHeight = 810;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bench_first_frame FILE [opens]\n");
    return 2;
  }
  const int opens = argc > 2 ? atoi(argv[2]) : 20;
  if (getenv("DISPLAY")) {
    ChangeWindowMode(1);
    kit_window_resize(kWindowWidth, kWindowHeight);
    if (kit_start() < 0) return 1;
  }
  std::vector<double> wall, cpu;
  for (int i = 0; i < opens; i++) {
    double t0 = wall_ms(), c0 = process_cpu_ms();
    kit_async_load(1);
    int movie = kit_load_image(argv[1], 0);
    kit_async_load(0);
    while (kit_async_state(movie) == 1) kit_wait_ms(1);
    wall.push_back(wall_ms() - t0);
    cpu.push_back((process_cpu_ms() - c0) / 1000);
    int w = 0, h = 0;
    if (kit_image_size(movie, &w, &h) != 0 || w <= 0) {
      fprintf(stderr, "bench_first_frame: %s did not open\n", argv[1]);
      return 1;
    }
    kit_release(movie);
  }
  kit_end();
  printf("open to first frame: median %.1f ms (%.1f .. %.1f), CPU %.3f s an open (median), %d opens\n",
         median(wall), *std::min_element(wall.begin(), wall.end()), *std::max_element(wall.begin(), wall.end()),
         median(cpu), opens);
  return 0;
}
