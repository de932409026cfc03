// Turning a decoded picture upright as its EXIF orientation says.
#include "platform/sdl/picture.h"
#include "platform/sdl/sdl.h"

SDL_Surface* sdl_picture_orient(SDL_Surface* s, int orientation) {
  if (!s || orientation < 2 || orientation > 8) return s;
  bool transposed = orientation >= 5;
  int w = transposed ? s->h : s->w;
  int h = transposed ? s->w : s->h;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  out->userdata = s->userdata;
  size_t last_x = static_cast<size_t>(s->w) - 1, last_y = static_cast<size_t>(s->h) - 1;
  for (size_t y = 0; y < static_cast<size_t>(h); y++) {
    uint32_t* row = sdl_row(out, y);
    for (size_t x = 0; x < static_cast<size_t>(w); x++) {
      // The stored pixel seen at (x, y).
      size_t sx = x, sy = y;
      switch (orientation) {
        case 2: sx = last_x - x; break;                  // mirrored
        case 3: sx = last_x - x; sy = last_y - y; break;  // half turn
        case 4: sy = last_y - y; break;                  // mirrored upside down
        case 5: sx = y; sy = x; break;                   // mirrored, quarter turn
        case 6: sx = y; sy = last_y - x; break;          // quarter turn clockwise
        case 7: sx = last_x - y; sy = last_y - x; break;  // mirrored, quarter turn
        case 8: sx = last_x - y; sy = x; break;          // quarter turn anticlockwise
      }
      row[x] = sdl_row(s, sy)[sx];
    }
  }
  SDL_FreeSurface(s);
  return out;
}
