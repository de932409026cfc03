// The window's frame: draws to the window are recorded and drawn at present, and a
// frame that would put the same picture on the screen as the last one is not drawn.
//
// Why a skipped frame is never wrong: a record holds every argument that decides its
// pixels (vertices, texture coordinates, colour, opacity, blend pass, texture and
// that texture's generation). A texture's generation changes before each change of
// its pixels (kit_texture_changing), and a texture is destroyed only after the frame
// that draws it is cleared. So equal lists drawn from textures still at the recorded
// generations give equal pixels. Anything the lists cannot vouch for (a window event,
// a frame partly drawn before its present, a full list) forces the next present.
#include <cmath>
#include <cstring>

#include "platform/kit.h"
#include "platform/sdl/sdl.h"

namespace {

constexpr int kMaxDraws = 1024;

SdlDraw pending[kMaxDraws];  // the frame being built
int pending_count = 0;
SdlDraw shown[kMaxDraws];    // the frame on the screen
int shown_count = 0;
bool shown_known = false;    // shown[] is what the screen shows
// The framebuffer already holds the pending draws (drawn early, before a texture
// they use changed or for a read); later draws go straight on.
bool drawn_early = false;
// pending[] still reproduces the frame: no texture it uses changed after it was
// recorded, and it did not overflow.
bool replayable = true;
bool window_changed = true;
int presents = 0;
int clears = 0;
int draws_made = 0;  // by the last drawing of the frame

void on_window(void (*work)()) {
  SDL_Renderer* r = kit_renderer();
  if (!r) return;
  SDL_SetRenderTarget(r, nullptr);
  work();
  SDL_SetRenderTarget(r, sdl_target_texture());
}

// The first draw replaces every pixel of the window (a movie copied in over all of
// it): clearing first would only cost a software renderer a pass over the window.
bool first_draw_covers_window(SDL_Renderer* r) {
  if (pending_count == 0 || pending[0].pass != kPassWindowCopy) return false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(r, &w, &h) != 0) return false;
  const SDL_Rect& to = pending[0].rects[0];
  return to.x <= 0 && to.y <= 0 && to.x + to.w >= w && to.y + to.h >= h;
}

// A black box blended over the whole window (the fade's cover) scales every colour
// drawn before it by what it lets through, black included. Blending is linear in the
// colours, so each earlier draw can scale its own colour instead and the box need not
// be drawn: a picture under the cover is drawn once, darkened, and not drawn and then
// covered by a second layer as large as the window. keep[i] is the scale of draw i;
// 0 leaves it out: a box folded into the draws beneath it, or a draw scaled to
// nothing, which would leave the black it is drawn on.
float keep[kMaxDraws];

bool covers_window_in_black(const SdlDraw& d, int w, int h) {
  const SDL_Rect& b = d.rects[0];
  return !d.texture && d.pass == kPassBlend && d.rect_count == 1 && d.colour.r == 0 && d.colour.g == 0 &&
         d.colour.b == 0 && b.x <= 0 && b.y <= 0 && b.x + b.w >= w && b.y + b.h >= h;
}

// Colours scaled, opacity kept: premultiplied, the draw covers as it did.
SdlDraw darkened(SdlDraw d, float scale) {
  auto dim = [scale](Uint8& c) { c = static_cast<Uint8>(std::lround(c * scale)); };
  for (SDL_Vertex& v : d.corners) {
    dim(v.color.r);
    dim(v.color.g);
    dim(v.color.b);
  }
  dim(d.colour.r);
  dim(d.colour.g);
  dim(d.colour.b);
  return d;
}

int area(const SDL_Rect& r) { return r.w * r.h; }

bool inside(const SDL_Rect& small, const SDL_Rect& large) {
  return small.x >= large.x && small.y >= large.y && small.x + small.w <= large.x + large.w &&
         small.y + small.h <= large.y + large.h;
}

// The clear leaves out the pixels an opaque draw sets anyway, a picture filling most
// of the window: it clears only the bands around them.
void clear_around(SDL_Renderer* r, const SDL_Rect& hole, int w, int h) {
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_Rect window{0, 0, w, h}, set{0, 0, 0, 0};
  if (!SDL_IntersectRect(&hole, &window, &set)) {
    SDL_RenderClear(r);
    return;
  }
  const SDL_Rect bands[4] = {{0, 0, w, set.y},
                             {0, set.y + set.h, w, h - set.y - set.h},
                             {0, set.y, set.x, set.h},
                             {set.x + set.w, set.y, w - set.x - set.w, set.h}};
  SDL_Rect drawn[4];
  int n = 0;
  for (const SDL_Rect& b : bands) {
    if (b.w > 0 && b.h > 0) drawn[n++] = b;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  if (n > 0) SDL_RenderFillRects(r, drawn, n);
}

void draw_pending() {
  SDL_Renderer* r = kit_renderer();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  float scale = 1;
  // The largest rect of pixels a later draw sets whatever lies beneath: earlier draws
  // wholly inside it (a panel under the picture) are left out, and the clear skips it.
  SDL_Rect hole{0, 0, 0, 0};
  for (int i = pending_count - 1; i >= 0; i--) {
    keep[i] = scale;
    if (covers_window_in_black(pending[i], w, h)) {
      scale *= (255 - pending[i].colour.a) / 255.0f;
      keep[i] = 0;
    }
    if (keep[i] == 0) continue;
    if (area(hole) > 0 && inside(sdl_draw_bounds(pending[i]), hole)) {
      keep[i] = 0;
      continue;
    }
    SDL_Rect set = sdl_draw_covers(pending[i]);
    if (area(set) > area(hole)) hole = set;
  }
  int kept = 0, only = 0;
  for (int i = 0; i < pending_count; i++) {
    if (keep[i] == 0) continue;
    kept++;
    only = i;
  }
  // A picture alone, or nothing, may be copied in whole.
  SdlDraw alone;
  if (kept == 1) alone = keep[only] == 1 ? pending[only] : darkened(pending[only], keep[only]);
  if (kept <= 1 && sdl_picture_copy(kept == 1 ? &alone : nullptr, w, h)) {
    draws_made = kept;
    return;
  }
  sdl_picture_copy_unused();
  // A movie copied as it is over the whole window needs no clear at all.
  if (!(first_draw_covers_window(r) && keep[0] == 1)) {
    clear_around(r, hole, w, h);
    clears++;
  }
  draws_made = 0;
  for (int i = 0; i < pending_count; i++) {
    if (keep[i] == 0) continue;
    sdl_draw_run(keep[i] == 1 ? pending[i] : darkened(pending[i], keep[i]));
    draws_made++;
  }}

void draw_early(bool still_replayable) {
  if (!drawn_early) on_window(draw_pending);
  drawn_early = true;
  replayable = replayable && still_replayable;
}

bool textures_unchanged() {
  for (int i = 0; i < pending_count; i++) {
    const SdlDraw& d = pending[i];
    if (d.texture && sdl_texture_generation(d.texture) != d.generation) return false;
  }
  return true;
}

bool same_as_shown() {
  return shown_known && replayable && !window_changed && pending_count == shown_count &&
         memcmp(pending, shown, sizeof(SdlDraw) * pending_count) == 0 && textures_unchanged();
}

}  // namespace

void sdl_frame_add(const SdlDraw& d) {
  if (pending_count == kMaxDraws) {
    draw_early(false);
  } else {
    pending[pending_count++] = d;
  }
  if (drawn_early) sdl_draw_run(d);  // the window is the current target here
}

void sdl_frame_clear() {
  pending_count = 0;
  drawn_early = false;
  replayable = true;
  sdl_textures_collect();
}

bool sdl_frame_present() {
  SDL_Renderer* r = kit_renderer();
  if (!r || same_as_shown()) return false;
  if (!drawn_early) on_window(draw_pending);
  SDL_RenderPresent(r);
  presents++;
  // After the swap the framebuffer's content is undefined; replayed lists do not care.
  drawn_early = false;
  window_changed = false;
  shown_known = replayable;
  shown_count = replayable ? pending_count : 0;
  if (replayable) memcpy(shown, pending, sizeof(SdlDraw) * pending_count);
  return true;
}

void sdl_frame_draw_now() { draw_early(true); }

bool sdl_frame_uses(SDL_Texture* texture) {
  for (int i = 0; i < pending_count; i++) {
    if (pending[i].texture == texture) return true;
  }
  return false;
}

void sdl_frame_texture_changing(SDL_Texture* texture) {
  if (sdl_frame_uses(texture)) draw_early(false);
}

void sdl_frame_window_changed() { window_changed = true; }

void sdl_frame_reset() {
  sdl_frame_clear();
  shown_known = false;
  shown_count = 0;
  window_changed = true;
  presents = 0;
  clears = 0;
}

int sdl_present_count() { return presents; }
int sdl_window_clears() { return clears; }

const SdlDraw* sdl_frame_recorded(int* count) {
  *count = pending_count;
  return pending;
}

int sdl_frame_draws_made() { return draws_made; }
