// A movie frame drawn into the window upright, mirrored, upside down or turned by a
// quarter, on a renderer that draws on the CPU: made once into the pixels it covers by
// the movie's converter, filtered where it is scaled, and copied in 1:1 (window_copy.cpp)
// or, translucent, blended texel for pixel, instead of drawn scaled from its YUV planes,
// which costs that renderer several times more. Any other draw of a movie (at an angle,
// into an off-screen) takes the usual way.
#include <algorithm>
#include <cmath>

#include "platform/sdl/sdl.h"

namespace {

// How far from a straight edge a corner may be: the player's half turn is a float
// angle a little off, which tilts a window-wide edge by a hundredth of a pixel.
constexpr float kSlack = 0.05f;

bool near(float a, float b) { return std::fabs(a - b) <= kSlack; }

// The pixels whose centres the quad covers, as the renderer fills it (a centre on a
// left or top edge is in, on a right or bottom edge out).
int first_covered(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

int64_t overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

}  // namespace

bool sdl_draw_movie_copy(void* movie, const SDL_FPoint c[4], bool flip_x, bool flip_y) {
  SDL_Renderer* r = kit_renderer();
  if (!r || !sdl_renderer_is_software() || sdl_target_texture()) return false;
  // Corners top-left, top-right, bottom-right, bottom-left of the frame: its top edge
  // lies along the window's rows, or (turned) along its columns.
  bool upright = near(c[0].y, c[1].y) && near(c[2].y, c[3].y) && near(c[0].x, c[3].x) && near(c[1].x, c[2].x);
  bool turned = near(c[0].x, c[1].x) && near(c[2].x, c[3].x) && near(c[0].y, c[3].y) && near(c[1].y, c[2].y);
  if (!upright && !turned) return false;  // at an angle: the YUV texture draws it
  if (!sdl_window_copy_ready()) return false;
  float left = std::min(c[0].x, c[2].x), right = std::max(c[0].x, c[2].x);
  float top = std::min(c[0].y, c[2].y), bottom = std::max(c[0].y, c[2].y);
  int x0 = first_covered(left), x1 = first_covered(right);
  int y0 = first_covered(top), y1 = first_covered(bottom);
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(r, &out_w, &out_h);
  KitMovieCopy want;
  want.w = x1 - x0;
  want.h = y1 - y0;
  int64_t shown = overlap(x0, x1, 0, out_w) * overlap(y0, y1, 0, out_h);
  if (shown == 0) return true;  // no pixel of the window changes
  // Scaled whole, a picture mostly past the window's edges would cost more than the
  // pixels shown; too large for a texture, it cannot be made.
  int limit = sdl_max_texture_size();
  if (2 * shown < int64_t{want.w} * want.h || want.w > limit || want.h > limit) return false;
  // Whether the frame's columns (top edge) and rows (left edge) run against the
  // window's axes they lie along.
  SDL_FPoint along_top{c[1].x - c[0].x, c[1].y - c[0].y}, down_side{c[3].x - c[0].x, c[3].y - c[0].y};
  want.turned = !upright;
  want.mirror = ((upright ? along_top.x : along_top.y) < 0) != flip_x;
  want.upside_down = ((upright ? down_side.y : down_side.x) < 0) != flip_y;
  SDL_Texture* held = tvk_movie_copy_texture(movie);
  if (!tvk_movie_copy(movie, &want, held && sdl_frame_uses(held))) return false;
  SDL_Rect to{x0, y0, want.w, want.h};
  if (sdl_draws_opaque_as_is()) {
    sdl_draw_submit(sdl_window_copy_draw(want.texture, to, want.room_w, want.room_h));
    return true;
  }
  // Translucent (a fade): blended as the frame's texture would be, texel for pixel.
  float l = static_cast<float>(x0), t = static_cast<float>(y0);
  float rt = static_cast<float>(x1), b = static_cast<float>(y1);
  const SDL_FPoint onto[4] = {{l, t}, {rt, t}, {rt, b}, {l, b}};
  sdl_draw_texture(want.texture, SDL_Rect{0, 0, want.w, want.h}, onto, false, false, false, false);
  return true;
}
