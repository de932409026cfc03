// Draw targets, blending, clearing and presenting.
//
// The window is drawn straight into: the draw screen's top-left shows at 1:1 and
// what lies past the window's edge is cut off, so resizing never stretches the
// picture. Draws into the window go through its frame record (frame.cpp).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kit.h"
#include "platform/sdl/sdl.h"

namespace {

int target_handle = kBackBuffer;
int blend_mode = kBlendPremultiplied;
int opacity = 255;

// Source-over on premultiplied colours.
SDL_BlendMode premultiplied() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Two passes draw a picture opaque whatever its alpha: first the area is darkened
// by the opacity, then the colours are added.
SDL_BlendMode darken_pass() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode add_pass() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                    SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode copy_mode() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ZERO,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode pass_mode(int pass) {
  if (pass == kPassCopy || pass == kPassWindowCopy) return copy_mode();
  return pass == kPassOpaque ? add_pass() : premultiplied();
}

// A picture known to be opaque (a movie frame, a decoded picture without transparent
// pixels) at full opacity covers what is under it: copied, the same pixels come out
// without reading the framebuffer back. An off-screen's alpha is whatever was drawn
// into it, so it is always blended.
SdlPass texture_pass(SDL_Texture* texture, bool use_alpha, bool may_have_alpha) {
  if (blend_mode == 0) return kPassCopy;
  int access = SDL_TEXTUREACCESS_TARGET;
  if (!may_have_alpha && opacity == 255 &&
      SDL_QueryTexture(texture, nullptr, &access, nullptr, nullptr) == 0 &&
      access != SDL_TEXTUREACCESS_TARGET) {
    return kPassCopy;
  }
  if (blend_mode != kBlendPremultiplied || use_alpha || !may_have_alpha) return kPassBlend;
  return kPassOpaque;
}

// The two triangles of a quad's corners, in their order around it.
constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

// Twice the signed area: zero for a quad that covers no pixel.
float doubled_area(const SDL_FPoint c[4]) {
  float sum = 0;
  for (int i = 0; i < 4; i++) sum += c[i].x * c[(i + 1) % 4].y - c[(i + 1) % 4].x * c[i].y;
  return sum;
}

// The texture's colours are drawn unchanged (white, opaque corners).
bool as_it_is(const SdlDraw& d) {
  for (const SDL_Vertex& v : d.corners) {
    if (v.color.r != 255 || v.color.g != 255 || v.color.b != 255 || v.color.a != 255) return false;
  }
  return true;
}

// How far off whole pixels a corner may lie and still count as on them: a turn by the
// program's quarter-turn angle moves the corners of a window-sized picture by less.
constexpr float kPixelSlack = 1.0f / 128;

bool near(float a, float b) { return std::fabs(a - b) < kPixelSlack; }

}  // namespace

SDL_Texture* sdl_target_texture() {
  if (target_handle == kBackBuffer) return nullptr;
  KitObject* o = kit_handle_find(target_handle);
  if (!o || o->kind != kKindScreen) return nullptr;
  return sdl_texture_made(static_cast<SdlImage*>(o->data)->shared);
}

void sdl_blend_reset() {
  blend_mode = kBlendPremultiplied;
  opacity = 255;
  target_handle = kBackBuffer;
}

void sdl_target_released(int handle) {
  if (handle != target_handle) return;
  target_handle = kBackBuffer;
  if (kit_renderer()) SDL_SetRenderTarget(kit_renderer(), nullptr);
}

void kit_set_target(int handle) {
  sdl_screen_settle();
  SDL_Renderer* r = kit_renderer();
  KitObject* o = kit_handle_find(handle);
  target_handle = o && o->kind == kKindScreen ? handle : kBackBuffer;
  if (r) SDL_SetRenderTarget(r, sdl_target_texture());
}

// The window clears to black, an off-screen to transparent.
void kit_clear_target() {
  SDL_Renderer* r = kit_renderer();
  if (!r) return;
  SDL_Texture* target = sdl_target_texture();
  if (!target) {
    sdl_frame_clear();
    return;
  }
  sdl_screen_clear(target);
}

int kit_present() {
  sdl_screen_settle();
  return sdl_frame_present() ? 1 : 0;
}

void kit_blend(int mode, int level) {
  blend_mode = mode;
  opacity = std::clamp(level, 0, 255);
}

uint32_t kit_colour(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// Every pixel centre samples a texel centre, where nearest and linear filtering give
// the same colour; nearest costs a software renderer far less.
bool sdl_pixel_for_pixel(const SdlDraw& d) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(d.texture, nullptr, nullptr, &tw, &th) != 0) return false;
  const SDL_Vertex* c = d.corners;
  float across = std::fabs(c[1].tex_coord.x - c[0].tex_coord.x) * tw;  // texels along the top
  float down = std::fabs(c[3].tex_coord.y - c[0].tex_coord.y) * th;    // and the left side
  SDL_FPoint top{c[1].position.x - c[0].position.x, c[1].position.y - c[0].position.y};
  SDL_FPoint side{c[3].position.x - c[0].position.x, c[3].position.y - c[0].position.y};
  bool upright = near(top.y, 0) && near(side.x, 0) && near(std::fabs(top.x), across) &&
                 near(std::fabs(side.y), down);
  bool turned = near(top.x, 0) && near(side.y, 0) && near(std::fabs(top.y), across) &&
                near(std::fabs(side.x), down);
  return (upright || turned) && near(c[0].position.x, std::round(c[0].position.x)) &&
         near(c[0].position.y, std::round(c[0].position.y)) &&
         near(c[2].position.x, c[1].position.x + side.x) && near(c[2].position.y, c[1].position.y + side.y);
}

namespace {

struct Extent {
  float left, top, right, bottom;
};

Extent extent_of(const SdlDraw& d) {
  Extent e{d.corners[0].position.x, d.corners[0].position.y, d.corners[0].position.x, d.corners[0].position.y};
  for (const SDL_Vertex& v : d.corners) {
    e.left = std::min(e.left, v.position.x);
    e.top = std::min(e.top, v.position.y);
    e.right = std::max(e.right, v.position.x);
    e.bottom = std::max(e.bottom, v.position.y);
  }
  return e;
}

}  // namespace

SDL_Rect sdl_draw_covers(const SdlDraw& d) {
  if (!d.texture) {
    bool opaque = d.pass == kPassCopy || d.colour.a == SDL_ALPHA_OPAQUE;
    return opaque && d.rect_count == 1 ? d.rects[0] : SDL_Rect{0, 0, 0, 0};
  }
  if (d.pass != kPassCopy) return SDL_Rect{0, 0, 0, 0};
  Extent e = extent_of(d);
  for (const SDL_Vertex& v : d.corners) {
    bool on_side = near(v.position.x, e.left) || near(v.position.x, e.right);
    bool on_top = near(v.position.y, e.top) || near(v.position.y, e.bottom);
    if (!on_side || !on_top) return SDL_Rect{0, 0, 0, 0};  // turned or sheared: not a rect
  }
  // Pixel x is drawn when its centre x + 0.5 lies inside; the slack keeps out the
  // pixels on an edge, which the rasteriser's rules may give either way.
  int left = static_cast<int>(std::ceil(e.left + kPixelSlack - 0.5f));
  int top = static_cast<int>(std::ceil(e.top + kPixelSlack - 0.5f));
  int right = static_cast<int>(std::floor(e.right - kPixelSlack - 0.5f)) + 1;
  int bottom = static_cast<int>(std::floor(e.bottom - kPixelSlack - 0.5f)) + 1;
  if (right <= left || bottom <= top) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{left, top, right - left, bottom - top};
}

SDL_Rect sdl_draw_bounds(const SdlDraw& d) {
  if (!d.texture) {
    SDL_Rect all = d.rects[0];
    for (int i = 1; i < d.rect_count; i++) SDL_UnionRect(&all, &d.rects[i], &all);
    return all;
  }
  Extent e = extent_of(d);
  int left = static_cast<int>(std::floor(e.left)), top = static_cast<int>(std::floor(e.top));
  return SDL_Rect{left, top, static_cast<int>(std::ceil(e.right)) - left,
                  static_cast<int>(std::ceil(e.bottom)) - top};
}

namespace {

// Textures the kit turned to nearest sampling carry this as their user data; their
// own sampling is linear. The mode stays between draws: changing it makes a software
// renderer finish what it has queued, so it changes only when a draw needs the other.
char sampled_nearest;

// Below this many pixels, filtering costs too little to be worth a change of mode.
constexpr int kNearestLeast = 256 * 256;

void draw_geometry(const SdlDraw& d) {
  SDL_Renderer* r = kit_renderer();
  SDL_ScaleMode now = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(d.texture, &now);
  bool turned_by_kit = SDL_GetTextureUserData(d.texture) == &sampled_nearest;
  SDL_ScaleMode own = turned_by_kit ? SDL_ScaleModeLinear : now;
  const SDL_FPoint &a = d.corners[0].position, &b = d.corners[1].position, &c = d.corners[3].position;
  float area = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  // A YUV texture keeps its mode: SDL's GL renderer, changing it, leaves a colour plane
  // bound where the next draw of that texture takes its luma. Drawn pixel for pixel,
  // linear sampling gives its texels as they are.
  Uint32 format = 0;
  SDL_QueryTexture(d.texture, &format, nullptr, nullptr, nullptr);
  SDL_ScaleMode wanted = own;
  if (own == SDL_ScaleModeLinear && !SDL_ISPIXELFORMAT_FOURCC(format) && area >= kNearestLeast &&
      sdl_pixel_for_pixel(d)) {
    wanted = SDL_ScaleModeNearest;
  }
  if (wanted != now) {
    SDL_RenderFlush(r);  // the mode is the texture's, applied at once: queued draws keep theirs
    SDL_SetTextureScaleMode(d.texture, wanted);
    SDL_SetTextureUserData(d.texture, wanted == own ? nullptr : &sampled_nearest);
  }
  SDL_RenderGeometry(r, d.texture, d.corners, 4, kQuad, 6);
}

}  // namespace

void sdl_draw_run(const SdlDraw& d) {
  SDL_Renderer* r = kit_renderer();
  if (!d.texture) {
    SDL_SetRenderDrawBlendMode(r, pass_mode(d.pass));
    SDL_SetRenderDrawColor(r, d.colour.r, d.colour.g, d.colour.b, d.colour.a);
    SDL_RenderFillRects(r, d.rects, d.rect_count);
    return;
  }
  if (d.pass == kPassWindowCopy && as_it_is(d) && sdl_window_copy(d.texture, d.rects[0])) return;
  if (d.pass == kPassOpaque) {
    SDL_Vertex shade[4];
    for (int i = 0; i < 4; i++) {
      shade[i] = SDL_Vertex{d.corners[i].position, SDL_Color{0, 0, 0, d.corners[i].color.a}, {0, 0}};
    }
    SDL_SetRenderDrawBlendMode(r, darken_pass());
    SDL_RenderGeometry(r, nullptr, shade, 4, kQuad, 6);
  }
  SDL_SetTextureBlendMode(d.texture, pass_mode(d.pass));
  draw_geometry(d);
}

bool sdl_draws_opaque_as_is() { return opacity == 255; }

void sdl_draw_submit(const SdlDraw& d) {
  SDL_Texture* target = sdl_target_texture();
  if (!target) {
    sdl_frame_add(d);
    return;
  }
  if (sdl_screen_hold(target, d)) return;
  kit_texture_changing(target);
  sdl_draw_run(d);
}

// A draw that can change no pixel (nothing covered, or blended at opacity 0) is
// left out, so it costs nothing and keeps an unchanged frame unchanged.
void sdl_draw_texture(SDL_Texture* texture, const SDL_Rect& rect, const SDL_FPoint corners[4],
                      bool flip_x, bool flip_y, bool use_alpha, bool may_have_alpha) {
  if (!kit_renderer() || !texture || rect.w <= 0 || rect.h <= 0) return;
  sdl_screen_needed(texture);
  SdlPass pass = texture_pass(texture, use_alpha, may_have_alpha);
  if ((opacity == 0 && pass != kPassCopy) || doubled_area(corners) == 0) return;
  int tw = 1, th = 1;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  float u0 = static_cast<float>(rect.x) / tw, u1 = static_cast<float>(rect.x + rect.w) / tw;
  float v0 = static_cast<float>(rect.y) / th, v1 = static_cast<float>(rect.y + rect.h) / th;
  if (flip_x) std::swap(u0, u1);
  if (flip_y) std::swap(v0, v1);
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  Uint8 o = static_cast<Uint8>(opacity);
  SdlDraw d;
  memset(&d, 0, sizeof d);
  d.texture = texture;
  d.generation = sdl_texture_generation(texture);
  d.pass = pass;
  for (int i = 0; i < 4; i++) d.corners[i] = SDL_Vertex{corners[i], SDL_Color{o, o, o, o}, uv[i]};
  sdl_draw_submit(d);
}

void kit_draw_box(int x1, int y1, int x2, int y2, uint32_t colour, int filled, int thickness) {
  if (!kit_renderer()) return;
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (right <= left || bottom <= top) return;
  if (opacity == 0 && blend_mode != 0) return;
  auto premul = [&](int shift) { return static_cast<Uint8>((((colour >> shift) & 0xFF) * opacity + 127) / 255); };
  SdlDraw d;
  memset(&d, 0, sizeof d);
  d.pass = blend_mode == 0 ? kPassCopy : kPassBlend;
  d.colour = SDL_Color{premul(16), premul(8), premul(0), static_cast<Uint8>(opacity)};
  SDL_Rect whole{left, top, right - left, bottom - top};
  int t = std::max(thickness, 1);
  if (filled || 2 * t >= whole.w || 2 * t >= whole.h) {
    d.rects[0] = whole;
    d.rect_count = 1;
  } else {
    d.rects[0] = {left, top, whole.w, t};
    d.rects[1] = {left, bottom - t, whole.w, t};
    d.rects[2] = {left, top + t, t, whole.h - 2 * t};
    d.rects[3] = {right - t, top + t, t, whole.h - 2 * t};
    d.rect_count = 4;
  }
  sdl_draw_submit(d);
}

int sdl_read_pixels(int target, int x, int y, int w, int h, uint32_t* out) {
  SDL_Renderer* r = kit_renderer();
  if (!r || !out) return -1;
  int saved = target_handle;
  kit_set_target(target);  // held draws are carried out first
  if (!sdl_target_texture()) sdl_frame_draw_now();
  SDL_Rect area{x, y, w, h};
  int result = SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, out, w * 4);
  kit_set_target(saved);
  return result == 0 ? 0 : -1;
}
