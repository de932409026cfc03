// Turning a decoded picture upright as its EXIF orientation says.
#include "platform/sdl/picture.h"
#include "platform/sdl/sdl.h"

namespace {

// Each orientation as a transpose followed by mirrorings of the stored picture.
struct Turn {
  bool transpose, mirror_x, mirror_y;
};
constexpr Turn kTurns[9] = {
    {false, false, false}, {false, false, false},
    {false, true, false},   // 2 mirrored
    {false, true, true},    // 3 half turn
    {false, false, true},   // 4 mirrored upside down
    {true, false, false},   // 5 mirrored, quarter turn anticlockwise
    {true, false, true},    // 6 quarter turn clockwise
    {true, true, true},     // 7 mirrored, quarter turn clockwise
    {true, true, false},    // 8 quarter turn anticlockwise
};

}  // namespace

SDL_Surface* sdl_picture_orient(SDL_Surface* s, int orientation) {
  if (!s || orientation < 2 || orientation > 8) return s;
  Turn turn = kTurns[orientation];
  int w = turn.transpose ? s->h : s->w;
  int h = turn.transpose ? s->w : s->h;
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
      size_t sx = turn.transpose ? y : x, sy = turn.transpose ? x : y;
      if (turn.mirror_x) sx = last_x - sx;
      if (turn.mirror_y) sy = last_y - sy;
      row[x] = sdl_row(s, sy)[sx];
    }
  }
  SDL_FreeSurface(s);
  return out;
}
