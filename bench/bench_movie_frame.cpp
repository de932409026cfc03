// What a drawn movie frame costs, and what it shows, on the two ways the kit draws it:
// the YUV texture drawn scaled by the renderer (bilinear), and (on a software renderer)
// the frame scaled once on the CPU (bicubic) and copied into the window 1:1.
//
// First the same frames drawn both ways, fitted in the window as the player draws a
// movie (upright, mirrored, upside down, turned, zoomed and small in the corner): how
// far apart the two pictures are (PSNR, and the largest difference of a colour channel
// where the picture is flat, which a wrong matrix or range would show). Then SECONDS of
// real-time play each way, a frame drawn whenever a new one is due: the CPU milliseconds
// per drawn frame of the window thread (and of it, in the draw calls, which make and
// upload the copy, and in the present, which clears, draws or copies and shows), of the
// renderer's own threads (llvmpipe) and of the rest (decoding, sound).
// Usage: bench_movie_frame FILE [seconds, default 10] [width height, default 1440 810]
// (a Release build, on a display with Mesa's software renderer: Xvfb).
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/av/test_hooks.h"
#include "platform/kit.h"
#include "platform/sdl/sdl.h"

namespace {

int win_w = 1440, win_h = 810;

// CPU milliseconds of the process's threads: the window thread, llvmpipe's, the rest.
struct ThreadCpu {
  double window = 0, renderer = 0, other = 0;
};

ThreadCpu thread_cpu() {
  ThreadCpu c;
  double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  DIR* d = opendir("/proc/self/task");
  if (!d) return c;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string base = std::string("/proc/self/task/") + e->d_name;
    char stat[1024] = {};
    FILE* f = fopen((base + "/stat").c_str(), "r");
    if (!f) continue;
    size_t n = fread(stat, 1, sizeof stat - 1, f);
    fclose(f);
    stat[n] = 0;
    const char* open = strchr(stat, '(');
    const char* close = strrchr(stat, ')');
    if (!open || !close) continue;
    std::string comm(open + 1, close);
    unsigned long user = 0, system = 0;
    // After the name: state, then fields 4..13 of stat; utime and stime are 14 and 15.
    if (sscanf(close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) continue;
    double ms = (user + system) * 1000.0 / tick;
    if (atoi(e->d_name) == getpid()) {
      c.window += ms;
    } else if (comm.rfind("llvmpipe", 0) == 0) {
      c.renderer += ms;
    } else {
      c.other += ms;
    }
  }
  closedir(d);
  return c;
}

struct Placement {
  const char* name;
  double scale;  // of the fitted size
  double angle;
  int mirror;
  bool corner;
};

constexpr double kQuarterTurn = 1.5708;  // the player's own angle

// As the player draws a movie: centred and fitted, turned and mirrored about the
// centre; or small at the top-left.
void draw(int movie, int w, int h, const Placement& p) {
  bool turned = std::fabs(std::sin(p.angle)) > 0.5;
  double fit = turned ? std::min(static_cast<double>(win_w) / h, static_cast<double>(win_h) / w)
                      : std::min(static_cast<double>(win_w) / w, static_cast<double>(win_h) / h);
  kit_set_target(kBackBuffer);
  kit_clear_target();
  kit_blend(kBlendPremultiplied, 255);
  if (p.corner) {
    kit_draw_pivot(0, 0, 0, 0, fit * p.scale, 0.0, movie, 0, 0, 0);
  } else {
    kit_draw_pivot(win_w / 2.0f, win_h / 2.0f, static_cast<float>(w / 2), static_cast<float>(h / 2),
                   fit * p.scale, p.angle, movie, 0, p.mirror, 0);
  }
}

int channel_difference(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    d = std::max(d, std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255)));
  }
  return d;
}

// No channel varies by more than 2 levels within 4 pixels: past either filter's edges.
bool flat(const std::vector<uint32_t>& px, int x, int y) {
  constexpr int kReach = 4, kLevels = 2;
  if (x < kReach || y < kReach || x >= win_w - kReach || y >= win_h - kReach) return false;
  uint32_t centre = px[static_cast<size_t>(y) * win_w + x];
  for (int dy = -kReach; dy <= kReach; dy += 2) {
    for (int dx = -kReach; dx <= kReach; dx += 2) {
      if (channel_difference(px[static_cast<size_t>(y + dy) * win_w + x + dx], centre) > kLevels) return false;
    }
  }
  return true;
}

std::vector<uint32_t> window_pixels() {
  std::vector<uint32_t> px(static_cast<size_t>(win_w) * win_h);
  sdl_read_pixels(kBackBuffer, 0, 0, win_w, win_h, px.data());
  return px;
}

void compare(int movie, int w, int h) {
  const Placement placements[] = {{"fitted", 1.0, 0.0, 0, false},
                                  {"mirrored", 1.0, 0.0, 1, false},
                                  {"upside down", 1.0, 2 * kQuarterTurn, 0, false},
                                  {"turned", 1.0, kQuarterTurn, 0, false},
                                  {"zoomed 130%", 1.3, 0.0, 0, false},
                                  {"corner", 0.26, 0.0, 0, true}};
  int frames = std::max(kit_movie_frames(movie), 1);
  printf("the same frames drawn both ways (%dx%d window): PSNR of the copy against the texture, and the\n"
         "largest channel difference over the flat parts of the picture\n",
         win_w, win_h);
  for (const Placement& p : placements) {
    int largest_flat = 0;
    double squares = 0;
    long samples = 0, flat_pixels = 0;
    int copies = 0;
    for (int k = 1; k <= 3; k++) {
      kit_movie_seek_frame(movie, frames * k / 4);
      while (tvk_test_movie_seek_state(movie) != 0) {
        tvk_test_movie_advance(movie);
        kit_wait_ms(1);
      }
      sdl_test_renderer_software(0);
      draw(movie, w, h, p);
      std::vector<uint32_t> before = window_pixels();
      kit_present();
      int made = sdl_window_copies();
      sdl_test_renderer_software(-1);
      draw(movie, w, h, p);
      std::vector<uint32_t> after = window_pixels();
      kit_present();
      copies += sdl_window_copies() - made;
      for (size_t i = 0; i < before.size(); i++) {
        for (int shift = 0; shift < 24; shift += 8) {
          double d = static_cast<double>(before[i] >> shift & 255) - static_cast<double>(after[i] >> shift & 255);
          squares += d * d;
          samples++;
        }
        int x = static_cast<int>(i % win_w), y = static_cast<int>(i / win_w);
        if ((before[i] & 0xFFFFFF) != 0 && flat(before, x, y)) {
          flat_pixels++;
          largest_flat = std::max(largest_flat, channel_difference(before[i], after[i]));
        }
      }
    }
    double psnr = squares > 0 ? 10 * std::log10(255.0 * 255.0 * samples / squares) : 99;
    printf("  %-12s PSNR %5.1f dB; flat: largest %3d over %ld pixels%s\n", p.name, psnr, largest_flat, flat_pixels,
           copies ? "" : " (not copied: both drawn from the YUV texture)");
  }
}

void play(int movie, int w, int h, double seconds, bool copying) {
  sdl_test_renderer_software(copying ? -1 : 0);
  kit_movie_seek_ms(movie, 0);
  while (tvk_test_movie_seek_state(movie) != 0) {
    tvk_test_movie_advance(movie);
    kit_wait_ms(1);
  }
  char keys[256];
  const Placement fitted{"fitted", 1.0, 0.0, 0, false};
  uint64_t last = 0;
  int drawn = 0;
  double draw_ms = 0, present_ms = 0;
  ThreadCpu t0 = thread_cpu();
  double start = wall_ms();
  kit_movie_play(movie, 1, 0);
  while (wall_ms() - start < seconds * 1000 && kit_movie_state(movie) > 0) {
    kit_key_state(keys);
    double time;
    uint64_t stamp;
    tvk_test_movie_advance(movie);
    if (tvk_test_movie_shown(movie, &time, &stamp) && stamp != last) {
      last = stamp;
      double c0 = thread_cpu_ms();
      draw(movie, w, h, fitted);
      double c1 = thread_cpu_ms();
      kit_present();
      draw_ms += c1 - c0;
      present_ms += thread_cpu_ms() - c1;
      drawn++;
    }
    kit_wait_ms(2);
  }
  kit_movie_pause(movie, 0);
  ThreadCpu t1 = thread_cpu();
  double n = std::max(drawn, 1);
  printf("  %-22s %4d frames, ms a frame: window thread %.2f (draw calls %.2f, present %.2f), renderer's "
         "threads %.2f, other threads %.2f\n",
         copying ? "scaled once, copied" : "YUV texture drawn", drawn, (t1.window - t0.window) / n, draw_ms / n,
         present_ms / n, (t1.renderer - t0.renderer) / n, (t1.other - t0.other) / n);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FILE [seconds] [width height]\n", argv[0]);
    return 2;
  }
  double seconds = argc > 2 ? atof(argv[2]) : 10;
  if (argc > 4) {
    win_w = atoi(argv[3]);
    win_h = atoi(argv[4]);
  }
  std::string home = "/tmp/tasvile-bench-frame-" + std::to_string(getpid());
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  kit_graphics_mode(win_w, win_h, 32, 60);
  if (kit_start() < 0) {
    fprintf(stderr, "the kit did not start (no display?)\n");
    return 1;
  }
  int movie = kit_load_image(argv[1], 0);
  int w = 0, h = 0;
  if (movie == -1 || kit_image_size(movie, &w, &h) != 0) {
    fprintf(stderr, "%s did not load\n", argv[1]);
    return 1;
  }
  printf("%s, %dx%d; software renderer: %s, window copies: %s\n", argv[1], w, h,
         sdl_renderer_is_software() ? "yes" : "no", sdl_window_copy_ready() ? "yes" : "no");
  compare(movie, w, h);
  printf("%.0f s of play each way, CPU per drawn frame:\n", seconds);
  play(movie, w, h, seconds, false);
  play(movie, w, h, seconds, true);
  kit_release(movie);
  kit_end();
  std::string rm = "rm -rf '" + home + "'";
  return system(rm.c_str()) == 0 ? 0 : 1;
}
