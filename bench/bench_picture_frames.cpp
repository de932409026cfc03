// What one drawn frame of the slideshow costs on the real kit: the whole process's CPU
// (the renderer's threads included) per presented frame, for the frames a slideshow
// draws: the picture alone, the picture under the fade's cover, the cover closed, and
// the picture zoomed past 1:1. Each frame differs from the last, so each is drawn.
// The picture is loaded as the slideshow loads it for the window (1440 x 810 unless
// given), so at the smaller fit it shows at 1:1.
// Run under a display (Xvfb, software GL for the figure that matters):
//   build/bench/bench_picture_frames PICTURE [WIDTH HEIGHT]
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

#include "bench/bench_clock.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "platform/sdl/sdl.h"

namespace {

constexpr int kFrames = 240;

int window_w = 1440, window_h = 810;
int picture = -1;
int picture_w = 1, picture_h = 1;

// The slideshow's centred draw at the smaller fit, then the cover at opacity level.
void draw_frame(double zoom, int cover) {
  kit_set_target(kBackBuffer);
  kit_clear_target();
  double fit = std::min(static_cast<double>(window_w) / picture_w, static_cast<double>(window_h) / picture_h);
  kit_draw_pivot(window_w / 2.0f, window_h / 2.0f, picture_w / 2, picture_h / 2,
                 static_cast<float>(fit * zoom), 0.0, picture, 0, 0, 0);
  if (cover >= 0) {
    kit_blend(kBlendPremultiplied, cover);
    kit_draw_box(0, 0, window_w, window_h, kit_colour(0, 0, 0), 1, 1);
    kit_blend(kBlendPremultiplied, 255);
  }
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
  int drawn = sdl_present_count() - presents;
  printf("| %s | %.2f | %.2f | %.2f | %d |\n", name, (process_cpu_ms() - cpu) / drawn,
         (thread_cpu_ms() - thread) / drawn, (wall_ms() - wall) / drawn, drawn);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s PICTURE [WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  if (argc >= 4) {
    window_w = atoi(argv[2]);
    window_h = atoi(argv[3]);
  }
  std::string home = "/tmp/tasvile-picture-frames-" + std::to_string(getpid());
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  ChangeWindowMode(1);
  kit_graphics_mode(window_w, window_h, 32, 60);
  kit_window_resize(window_w, window_h);
  kit_window_move(0, 0);
  if (kit_start() != 0) {
    fprintf(stderr, "the kit did not start (no display?)\n");
    return 1;
  }
  kit_blend(kBlendPremultiplied, 255);
  picture = kit_picture_upload(kit_picture_load(argv[1], kit_picture_room()), -1);
  if (picture < 0 || kit_image_size(picture, &picture_w, &picture_h) != 0) {
    fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(kit_renderer(), &info);
  printf("%d x %d window, renderer %s, picture %d x %d; ms per presented frame\n\n", window_w, window_h,
         info.name, picture_w, picture_h);
  printf("| frame | process CPU | window thread CPU | wall | frames |\n|---|---|---|---|---|\n");
  measure("black (nothing drawn)", [](int) {
    kit_set_target(kBackBuffer);
    kit_clear_target();
  });
  measure("picture at 1:1", [](int) { draw_frame(1.0, -1); });
  measure("picture under the cover", [](int i) { draw_frame(1.0, 1 + i % 253); });
  measure("cover closed", [](int) { draw_frame(1.0, 255); });
  measure("picture zoomed 1.2", [](int) { draw_frame(1.2, -1); });
  measure("picture zoomed 1.2 under the cover", [](int i) { draw_frame(1.2, 1 + i % 253); });
  kit_release(picture);
  kit_end();
  std::string remove = "rm -rf '" + home + "'";
  return system(remove.c_str()) == 0 ? 0 : 1;
}
