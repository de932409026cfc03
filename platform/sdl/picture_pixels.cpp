// Buffers for decoded pictures.
#include <cstdlib>

#include "platform/sdl/picture.h"

namespace {

// libswscale was seen writing 32 bytes past the last pixel; a cache line covers it.
constexpr size_t kSlack = 64;

}  // namespace

bool sdl_pixels_alloc(PicturePixels* p, int w, int h) {
  *p = PicturePixels{};
  if (w <= 0 || h <= 0) return false;
  size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (pixels > kPicturePixelCap) return false;
  p->data = static_cast<uint32_t*>(malloc(pixels * 4 + kSlack));
  if (!p->data) return false;
  p->w = w;
  p->h = h;
  return true;
}

void sdl_pixels_free(PicturePixels* p) {
  free(p->data);
  *p = PicturePixels{};
}
