// Decode time of pictures through the kit's path beside SDL2_image, the decoder it
// replaced, on the same files in one run. Each path makes a 32-bit ARGB picture:
//   kit decode   the file read, its header checked, FFmpeg's decoder, libswscale
//   SDL2_image   IMG_Load and the conversion to ARGB8888 it needed
//   kit whole    kit_picture_load: the kit decode plus alpha rules and premultiplying
//   for 1440x810 the same, loaded for a 1440 x 810 window as a background load is
// Usage: bench_picture_decode FILE... (bench/bench_picture_compare.sh makes the
// files and adds the ffmpeg CLI; a Release build gives the fair figure).
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/kit_internal.h"
#include "platform/sdl/picture.h"

namespace {

constexpr int kRounds = 30;

bool kit_decode(const char* path) {
  size_t size = 0;
  uint8_t* data = sdl_picture_read(path, &size);
  PictureHeader header;
  PicturePixels pixels;
  bool alpha = false;
  bool known = data && sdl_picture_header(data, size, &header);
  PicturePlan plan = sdl_picture_plan(header, 0, 0, 0, 1);
  bool done = known && sdl_picture_decode(data, size, header, 0, &plan, &pixels, &alpha);
  sdl_picture_free(data);
  sdl_pixels_free(&pixels);
  return done;
}

bool sdl_image_decode(const char* path) {
  SDL_Surface* loaded = IMG_Load(path);
  if (!loaded) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  SDL_FreeSurface(s);
  return s != nullptr;
}

bool kit_load(const char* path, const KitPictureRoom& room) {
  KitPicture* picture = kit_picture_load(path, room);
  kit_picture_free(picture);
  return picture != nullptr;
}

// Least CPU time of one decode in milliseconds: each path decodes on one thread,
// and the least is what other work on a busy machine disturbs least. -1 when it failed.
double best_ms(const std::function<bool(const char*)>& decode, const char* path) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; i++) {
    double t0 = thread_cpu_ms();
    bool done = decode(path);
    times.push_back(thread_cpu_ms() - t0);
    if (!done) return -1;
  }
  return *std::min_element(times.begin(), times.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  printf("least CPU of %d decodes, ms   kit decode  SDL2_image  kit/SDL2_image  kit whole  for 1440x810\n",
         kRounds);
  for (int i = 1; i < argc; i++) {
    double kit = best_ms(kit_decode, argv[i]);
    double old = best_ms(sdl_image_decode, argv[i]);
    double whole = best_ms([](const char* p) { return kit_load(p, KitPictureRoom{}); }, argv[i]);
    double window = best_ms([](const char* p) { return kit_load(p, KitPictureRoom{1440, 810, 1}); }, argv[i]);
    const char* name = strrchr(argv[i], '/') ? strrchr(argv[i], '/') + 1 : argv[i];
    printf("%-34s %10.2f  %10.2f  %14.2f  %9.2f  %12.2f\n", name, kit, old, old > 0 ? kit / old : 0, whole,
           window);
  }
  IMG_Quit();
  return 0;
}
