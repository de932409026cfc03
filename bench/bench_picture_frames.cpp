// What one drawn frame of the slideshow costs on the real kit: the whole process's CPU
// (the renderer's threads included) per presented frame, for the frames a slideshow
// draws: the picture alone, under the fade's cover, with the cover closed, zoomed, in
// its frame decoration. Each frame is drawn by the program's own placement and fade
// code, and each is presented even when it is the same as the last.
// The picture is loaded in the background as the slideshow loads it, for a 1440 x 810
// window, so at its fit it shows texel for pixel.
//
// Run under a display (Xvfb: software GL is the figure that matters), from the build
// folder (the frame pictures are read from sys/zt/):
//   bench/bench_picture_frames PICTURE               CPU per frame of each kind
//   bench/bench_picture_frames PICTURE --shots DIR   each scene's window as DIR/NAME.ppm
//   bench/bench_picture_frames --compare DIR1 DIR2   largest channel difference per scene
// Shots from two builds compared show what a change to drawing does to the pixels.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_loop.h"
#include "bench/bench_clock.h"
#include "display/fade.h"
#include "display/placement.h"
#include "platform/kit.h"
#include "platform/sdl/sdl.h"
#include "playback/engine.h"
#include "playback/slideshow.h"
#include "ui/key_map.h"
#include "ui/sheet.h"

namespace {

constexpr int kWindowW = 1440, kWindowH = 810;
constexpr int kFrames = 240;

// How the slideshow's picture is shown: the settings the commands change, and the
// cover's opacity (-1: no fade channel raised, 0..255).
struct Scene {
  const char* name;
  int cover;
  int zoom = 100;
  int frame = 0;
  int turn = 0;
  int mirrored = 0;
};

// One frame as the slideshow and the per-frame interface draw it: the picture at the
// layout centre with its frame decoration, then the cover.
void draw_scene(const Scene& s) {
  kit_set_target(kBackBuffer);
  kit_clear_target();
  zoom_percent = s.zoom;
  frame_mode = s.frame;
  rotation = s.turn;
  mirror = s.mirrored;
  compute_image_fit();
  draw_content(1);
  fade_set(kFadeImage, s.cover < 0 ? 0 : s.cover * 10);
  fade_set(kFadeMedia, 0);
  fade_overlay(-1, 0, 0);
}

// CPU and wall ms per presented frame; frame(i) draws the i-th.
void measure(const char* name, const std::function<void(int)>& frame) {
  for (int i = 0; i < 10; i++) {  // warm: shaders made, textures settled
    frame(i);
    sdl_frame_window_changed();
    kit_present();
  }
  int presents = sdl_present_count();
  double cpu = process_cpu_ms(), thread = thread_cpu_ms(), wall = wall_ms();
  for (int i = 0; i < kFrames; i++) {
    frame(i);
    sdl_frame_window_changed();  // drawn even when the same as the last
    kit_present();
  }
  int drawn = std::max(sdl_present_count() - presents, 1);
  printf("| %s | %.2f | %.2f | %.2f | %d |\n", name, (process_cpu_ms() - cpu) / drawn,
         (thread_cpu_ms() - thread) / drawn, (wall_ms() - wall) / drawn, drawn);
}

std::string load_average() {
  char text[64] = "?";
  if (FILE* f = fopen("/proc/loadavg", "r")) {
    if (!fgets(text, sizeof text, f)) snprintf(text, sizeof text, "?");
    fclose(f);
  }
  std::string s = text;
  return s.substr(0, s.find(' ', s.find(' ', s.find(' ') + 1) + 1));
}

void measure_frames() {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(kit_renderer(), &info);
  printf("%d x %d window, renderer %s, picture %d x %d; ms per presented frame; load average %s\n\n",
         kWindowW, kWindowH, info.name, image_width, image_height, load_average().c_str());
  printf("| frame | process CPU | window thread CPU | wall | frames |\n|---|---|---|---|---|\n");
  measure("black (nothing drawn)", [](int) {
    kit_set_target(kBackBuffer);
    kit_clear_target();
  });
  measure("picture at its fit", [](int) { draw_scene({"", -1}); });
  measure("picture under the cover", [](int i) { draw_scene({"", 1 + i % 253}); });
  measure("cover closed", [](int) { draw_scene({"", 255}); });
  measure("picture in frame 1 under the cover", [](int i) { draw_scene({"", 1 + i % 253, 100, 1}); });
  // Last: drawn larger than its pixels, the picture asks for more in the background.
  measure("picture zoomed 120 %", [](int) { draw_scene({"", -1, 120}); });
  measure("picture zoomed 120 % under the cover", [](int i) { draw_scene({"", 1 + i % 253, 120}); });
}

const Scene kScenes[] = {
    {"fit", -1},
    {"fit_cover_1", 1},
    {"fit_cover_64", 64},
    {"fit_cover_128", 128},
    {"fit_cover_200", 200},
    {"fit_cover_254", 254},
    {"fit_closed", 255},
    {"zoom60_cover_77", 77, 60},
    {"frame1_cover_128", 128, 100, 1},
    {"frame2_cover_64", 64, 100, 2},
    {"turned_cover_128", 128, 100, 0, 1},
    {"mirrored_frame1_cover_200", 200, 100, 1, 0, 1},
    // Last: drawn larger than its pixels, the picture asks for more in the background.
    {"zoom120_cover_128", 128, 120},
};

bool write_shot(const std::string& path) {
  std::vector<uint32_t> argb(static_cast<size_t>(kWindowW) * kWindowH);
  if (sdl_read_pixels(kBackBuffer, 0, 0, kWindowW, kWindowH, argb.data()) != 0) return false;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  fprintf(f, "P6\n%d %d\n255\n", kWindowW, kWindowH);
  for (uint32_t p : argb) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    fwrite(rgb, 1, 3, f);
  }
  return fclose(f) == 0;
}

int take_shots(const std::string& dir) {
  for (const Scene& s : kScenes) {
    draw_scene(s);
    if (!write_shot(dir + "/" + s.name + ".ppm")) {
      fprintf(stderr, "cannot write %s/%s.ppm\n", dir.c_str(), s.name);
      return 1;
    }
    kit_present();
  }
  return 0;
}

std::vector<unsigned char> read_ppm(const std::string& path) {
  std::vector<unsigned char> rgb;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return rgb;
  int w = 0, h = 0, max = 0;
  if (fscanf(f, "P6 %d %d %d", &w, &h, &max) == 3 && fgetc(f) != EOF && w > 0 && h > 0) {
    rgb.resize(static_cast<size_t>(w) * h * 3);
    if (fread(rgb.data(), 1, rgb.size(), f) != rgb.size()) rgb.clear();
  }
  fclose(f);
  return rgb;
}

int compare_shots(const std::string& a, const std::string& b) {
  printf("| scene | largest channel difference | pixels that differ |\n|---|---|---|\n");
  int worst = 0;
  for (const Scene& s : kScenes) {
    std::vector<unsigned char> x = read_ppm(a + "/" + s.name + ".ppm"), y = read_ppm(b + "/" + s.name + ".ppm");
    if (x.empty() || x.size() != y.size()) {
      printf("| %s | missing or of another size | - |\n", s.name);
      worst = 255;
      continue;
    }
    int largest = 0;
    size_t differ = 0;
    for (size_t i = 0; i < x.size(); i += 3) {
      int d = 0;
      for (size_t c = 0; c < 3; c++) d = std::max(d, std::abs(x[i + c] - y[i + c]));
      largest = std::max(largest, d);
      differ += d > 0;
    }
    worst = std::max(worst, largest);
    printf("| %s | %d | %zu |\n", s.name, largest, differ);
  }
  printf("\nlargest over every scene: %d\n", worst);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "--compare") == 0) return compare_shots(argv[2], argv[3]);
  if (argc != 2 && !(argc == 4 && strcmp(argv[2], "--shots") == 0)) {
    fprintf(stderr, "usage: %s PICTURE [--shots DIR] | --compare DIR1 DIR2\n", argv[0]);
    return 2;
  }
  std::string home = "/tmp/tasvile-picture-frames-" + std::to_string(getpid());
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  ChangeWindowMode(1);
  kit_graphics_mode(kWindowW, kWindowH, 32, 60);
  kit_window_resize(kWindowW, kWindowH);
  kit_window_move(0, 0);
  if (kit_start() != 0) {
    fprintf(stderr, "the kit did not start (no display?)\n");
    return 1;
  }
  kit_premultiplied_load(1);
  layout_cap_width = kWindowW;
  layout_cap_height = kWindowH;
  compute_layout(kWindowW, kWindowH);
  frame_images[0] = kit_load_image("sys/zt/zt_grd1.png", 0);
  frame_images[1] = kit_load_image("sys/zt/zt_grd2.png", 0);
  kit_async_load(1);
  image_handle = kit_load_image(argv[1], 0);
  kit_async_load(0);
  while (kit_async_state(image_handle) == 1) kit_wait_ms(5);
  if (kit_async_state(image_handle) != 0 || kit_image_size(image_handle, &image_width, &image_height) != 0) {
    fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  if (frame_images[0] < 0 || frame_images[1] < 0) fprintf(stderr, "no frame pictures: run from the build folder\n");
  draw_this_frame = 1;
  engine_draw = 1;
  engine_scale = 1.0;
  engine_angle = 0.0;
  int result = argc == 4 ? take_shots(argv[3]) : (measure_frames(), 0);
  kit_release(image_handle);
  kit_end();
  std::string remove = "rm -rf '" + home + "'";
  return system(remove.c_str()) == 0 ? result : 1;
}
