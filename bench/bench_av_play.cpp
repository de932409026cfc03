// A 1080p movie played in real time through the kit, drawn every frame as the
// player draws it: CPU seconds and peak memory over 20 s, open-to-first-frame and
// seek-to-new-frame latency.
// Usage: bench_av_play FILE [seconds] [nodraw]   (bench/bench_av_compare.sh makes
// FILE and sets the display up; a Release build gives the fair figure). nodraw
// takes the frames without drawing them, which parts decoding from rendering.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/av/test_hooks.h"
#include "bench/bench_clock.h"
#include "platform/kit.h"

namespace {

void draw(int movie) {
  kit_set_target(kBackBuffer);
  kit_clear_target();
  kit_draw_stretched(0, 0, 1280, 720, movie, 0);
  kit_present();
}

bool new_frame(int movie, uint64_t* last) {
  double t;
  uint64_t stamp;
  if (!tvk_test_movie_shown(movie, &t, &stamp) || stamp == *last) return false;
  *last = stamp;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FILE [seconds]\n", argv[0]);
    return 2;
  }
  const char* file = argv[1];
  double seconds = argc > 2 ? atof(argv[2]) : 20;
  bool drawing = !(argc > 3 && std::string(argv[3]) == "nodraw");
  std::string home = "/tmp/tasvile-bench-av-" + std::to_string(getpid());
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  kit_graphics_mode(1280, 720, 32, 60);
  if (kit_start() < 0) {
    fprintf(stderr, "the kit did not start (no display?)\n");
    return 1;
  }
  char keys[256];

  // Open to first frame on the screen, in the background as the player opens it.
  double t0 = wall_ms();
  kit_async_load(1);
  int movie = kit_load_image(file, 0);
  kit_async_load(0);
  while (kit_async_state(movie) == 1) kit_wait_ms(1);
  if (kit_async_state(movie) != 0) {
    fprintf(stderr, "%s did not load\n", file);
    return 1;
  }
  draw(movie);
  double open_ms = wall_ms() - t0;

  // Real-time play, one drawn frame every 16 ms as the main loop does.
  kit_movie_volume(127, movie);
  double cpu0 = process_cpu_ms() / 1000;
  double start = wall_ms();
  kit_movie_play(movie, 1, 0);
  int shown = 0;
  uint64_t last = 0;
  int frames_drawn = 0;
  while (wall_ms() - start < seconds * 1000 && kit_movie_state(movie) > 0) {
    kit_key_state(keys);
    if (drawing) {
      draw(movie);
      frames_drawn++;
    } else {
      tvk_test_movie_advance(movie);
    }
    if (new_frame(movie, &last)) shown++;
    kit_wait_ms(16);
  }
  double played = (wall_ms() - start) / 1000;
  double cpu = process_cpu_ms() / 1000 - cpu0;
  int position = kit_movie_tell(movie);
  kit_movie_pause(movie, 0);

  // Seek to a new place and draw: the time until that frame is on the screen.
  std::vector<double> seeks;
  int frames = kit_movie_frames(movie);
  for (int i = 0; i < 12; i++) {
    int target = int((i * 7919L) % std::max(frames - 1, 1));
    double s0 = wall_ms();
    kit_movie_seek_frame(movie, target);
    draw(movie);
    seeks.push_back(wall_ms() - s0);
  }
  std::sort(seeks.begin(), seeks.end());
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  printf("file                    %s\n", file);
  printf("open to first frame     %.1f ms\n", open_ms);
  printf("played                  %.1f s of wall time, position %.2f s, %d new frames shown, %d drawn\n",
         played, position / 1000.0, shown, frames_drawn);
  printf("cpu while playing       %.2f s (%.0f%% of one core)\n", cpu, 100 * cpu / played);
  printf("seek to new frame       median %.1f ms, max %.1f ms (%zu seeks by frame)\n",
         seeks[seeks.size() / 2], seeks.back(), seeks.size());
  printf("peak resident memory    %.1f MB\n", ru.ru_maxrss / 1024.0);
  kit_release(movie);
  kit_end();
  return 0;
}
