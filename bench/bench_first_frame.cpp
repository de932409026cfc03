// A movie opened in the background as the player opens it, again and again: the time
// from asking to the first frame ready, and the CPU seconds (all threads) each open
// costs, which is what a start on a busy machine waits for.
// Usage: bench_first_frame FILE [opens, default 20]. Prints the median and the spread.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/kit.h"

namespace {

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
  std::vector<double> wall, cpu;
  for (int i = 0; i < opens; i++) {
    double t0 = wall_ms(), c0 = process_cpu_ms();
    kit_async_load(1);
    int movie = kit_load_image(argv[1], 0);
    kit_async_load(0);
    while (kit_async_state(movie) == 1) kit_wait_ms(1);
    wall.push_back(wall_ms() - t0);
    cpu.push_back((process_cpu_ms() - c0) / 1000);
    if (kit_movie_frames(movie) <= 0) {
      fprintf(stderr, "bench_first_frame: %s did not open as a movie\n", argv[1]);
      return 1;
    }
    kit_release(movie);
  }
  printf("open to first frame: median %.1f ms (%.1f .. %.1f), CPU %.3f s an open (median), %d opens\n",
         median(wall), *std::min_element(wall.begin(), wall.end()), *std::max_element(wall.begin(), wall.end()),
         median(cpu), opens);
  return 0;
}
