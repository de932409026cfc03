// Turning a decoded picture upright as its EXIF orientation says.
#include "platform/sdl/picture.h"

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

bool sdl_picture_orient(PicturePixels* p, int orientation) {
  if (orientation < 2 || orientation > 8) return true;
  Turn turn = kTurns[orientation];
  PicturePixels out;
  if (!sdl_pixels_alloc(&out, turn.transpose ? p->h : p->w, turn.transpose ? p->w : p->h)) {
    sdl_pixels_free(p);
    return false;
  }
  size_t last_x = static_cast<size_t>(p->w) - 1, last_y = static_cast<size_t>(p->h) - 1;
  for (size_t y = 0; y < static_cast<size_t>(out.h); y++) {
    uint32_t* row = out.row(y);
    for (size_t x = 0; x < static_cast<size_t>(out.w); x++) {
      // The stored pixel seen at (x, y).
      size_t sx = turn.transpose ? y : x, sy = turn.transpose ? x : y;
      if (turn.mirror_x) sx = last_x - sx;
      if (turn.mirror_y) sy = last_y - sy;
      row[x] = p->row(sy)[sx];
    }
  }
  sdl_pixels_free(p);
  *p = out;
  return true;
}
