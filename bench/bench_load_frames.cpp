// The longest window-thread frame while a movie or sound loads: the player's own
// frame loop on the real kit, the file handed over as a dropped path is (and so
// played at once as the outside file). bench/bench_bounds.sh runs it under Xvfb, one file per
// process:
//   bench_load_frames FILE
// Prints "longest_frame_ms load_ms outcome": the longest time between two frame
// starts from the request until 1 s after the load ended (the set-up and the first
// frames of play included), the time until it ended, and "ready" or "failed".
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/main_loop.h"
#include "bench/bench_clock.h"
#include "bench/bench_player.h"
#include "library/extensions.h"
#include "library/incoming.h"
#include "playback/engine.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  if (!bench_start_player("bench-load-frames")) {
    fprintf(stderr, "the kit did not start (no display?)\n");
    return 1;
  }
  strcpy(extension_table[6], ".mkv");  // among the movies, as a user would add it
  for (int i = 0; i < 60; i++) run_frame();  // the window settles
  accept_path(argv[1]);
  double start = wall_ms(), last = start, longest = 0, ended = -1;
  bool failed = false;
  while (ended < 0 || wall_ms() - ended < 1000) {
    if (run_frame() != kFrameGoOn) break;
    double now = wall_ms();
    longest = std::max(longest, now - last);
    last = now;
    failed = media_state == kMediaFailed || media_state == kMediaFailedPressed;
    bool playing = media_state == kMediaMoviePlaying || media_state == kMediaSoundPlaying;
    if (ended < 0 && (failed || playing)) ended = now;
    if (now - start > 60000) break;
  }
  printf("%.1f %.0f %s\n", longest, ended < 0 ? -1 : ended - start, ended < 0 ? "stuck" : failed ? "failed" : "ready");
  return 0;
}
