// Draw targets, blending, clearing and presenting.
//
// The program draws into a back buffer of the draw-screen size; the window shows
// its top-left part at 1:1, so resizing the window never stretches the picture.
#include <algorithm>

#include "platform/kit.h"
#include "platform/sdl/sdl.h"

namespace {

SDL_Texture* back_buffer = nullptr;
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

SDL_Texture* target_texture() {
  if (target_handle == kBackBuffer) return back_buffer;
  KitObject* o = kit_handle_find(target_handle);
  if (!o || o->kind != kKindScreen) return back_buffer;
  return static_cast<SdlImage*>(o->data)->shared->texture;
}

}  // namespace

SDL_Texture* sdl_back_buffer() { return back_buffer; }

void sdl_back_buffer_make(int w, int h) {
  SDL_Renderer* r = kit_renderer();
  sdl_back_buffer_free();
  if (!r) return;
  back_buffer = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  std::max(w, 1), std::max(h, 1));
  if (!back_buffer) return;
  SDL_SetTextureBlendMode(back_buffer, SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(r, back_buffer);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_SetRenderTarget(r, target_texture());
}

void sdl_back_buffer_free() {
  if (kit_renderer()) SDL_SetRenderTarget(kit_renderer(), nullptr);
  if (back_buffer) SDL_DestroyTexture(back_buffer);
  back_buffer = nullptr;
}

void sdl_blend_reset() {
  blend_mode = kBlendPremultiplied;
  opacity = 255;
  target_handle = kBackBuffer;
}

void sdl_target_released(int handle) {
  if (handle != target_handle) return;
  target_handle = kBackBuffer;
  if (kit_renderer()) SDL_SetRenderTarget(kit_renderer(), back_buffer);
}

void kit_set_target(int handle) {
  SDL_Renderer* r = kit_renderer();
  KitObject* o = kit_handle_find(handle);
  target_handle = o && o->kind == kKindScreen ? handle : kBackBuffer;
  if (r) SDL_SetRenderTarget(r, target_texture());
}

// The back buffer clears to black, an off-screen to transparent.
void kit_clear_target() {
  SDL_Renderer* r = kit_renderer();
  if (!r) return;
  SDL_SetRenderDrawColor(r, 0, 0, 0, target_texture() == back_buffer ? 255 : 0);
  SDL_RenderClear(r);
}

void kit_present() {
  SDL_Renderer* r = kit_renderer();
  if (!r || !back_buffer) return;
  int cw = 0, ch = 0, bw = 0, bh = 0;
  SDL_SetRenderTarget(r, nullptr);
  SDL_GetRendererOutputSize(r, &cw, &ch);
  SDL_QueryTexture(back_buffer, nullptr, nullptr, &bw, &bh);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_Rect part{0, 0, std::min(cw, bw), std::min(ch, bh)};
  SDL_RenderCopy(r, back_buffer, &part, &part);
  SDL_RenderPresent(r);
  SDL_SetRenderTarget(r, target_texture());
}

void kit_blend(int mode, int level) {
  blend_mode = mode;
  opacity = std::clamp(level, 0, 255);
}

uint32_t kit_colour(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

void sdl_draw_texture(SDL_Texture* texture, const SDL_Rect& rect, const SDL_FPoint corners[4],
                      bool flip_x, bool flip_y, bool use_alpha, bool may_have_alpha) {
  SDL_Renderer* r = kit_renderer();
  if (!r || !texture || rect.w <= 0 || rect.h <= 0) return;
  int tw = 1, th = 1;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  float u0 = static_cast<float>(rect.x) / tw, u1 = static_cast<float>(rect.x + rect.w) / tw;
  float v0 = static_cast<float>(rect.y) / th, v1 = static_cast<float>(rect.y + rect.h) / th;
  if (flip_x) std::swap(u0, u1);
  if (flip_y) std::swap(v0, v1);
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  Uint8 o = static_cast<Uint8>(opacity);
  SDL_Vertex v[4];
  for (int i = 0; i < 4; i++) v[i] = SDL_Vertex{corners[i], SDL_Color{o, o, o, o}, uv[i]};
  static const int quad[6] = {0, 1, 2, 0, 2, 3};
  if (blend_mode != kBlendPremultiplied && blend_mode != 0) {
    SDL_SetTextureBlendMode(texture, premultiplied());
  } else if (blend_mode == 0) {
    SDL_SetTextureBlendMode(texture, copy_mode());
  } else if (use_alpha || !may_have_alpha) {
    SDL_SetTextureBlendMode(texture, premultiplied());
  } else {
    SDL_Vertex shade[4];
    for (int i = 0; i < 4; i++) shade[i] = SDL_Vertex{corners[i], SDL_Color{0, 0, 0, o}, {0, 0}};
    SDL_SetRenderDrawBlendMode(r, darken_pass());
    SDL_RenderGeometry(r, nullptr, shade, 4, quad, 6);
    SDL_SetTextureBlendMode(texture, add_pass());
  }
  SDL_RenderGeometry(r, texture, v, 4, quad, 6);
}

void kit_draw_box(int x1, int y1, int x2, int y2, uint32_t colour, int filled, int thickness) {
  SDL_Renderer* r = kit_renderer();
  if (!r) return;
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (right <= left || bottom <= top) return;
  auto premul = [&](int shift) { return static_cast<Uint8>((((colour >> shift) & 0xFF) * opacity + 127) / 255); };
  SDL_SetRenderDrawBlendMode(r, blend_mode == 0 ? copy_mode() : premultiplied());
  SDL_SetRenderDrawColor(r, premul(16), premul(8), premul(0), static_cast<Uint8>(opacity));
  SDL_Rect whole{left, top, right - left, bottom - top};
  int t = std::max(thickness, 1);
  if (filled || 2 * t >= whole.w || 2 * t >= whole.h) {
    SDL_RenderFillRect(r, &whole);
    return;
  }
  SDL_Rect sides[4] = {{left, top, whole.w, t},
                       {left, bottom - t, whole.w, t},
                       {left, top + t, t, whole.h - 2 * t},
                       {right - t, top + t, t, whole.h - 2 * t}};
  SDL_RenderFillRects(r, sides, 4);
}

int sdl_read_pixels(int target, int x, int y, int w, int h, uint32_t* out) {
  SDL_Renderer* r = kit_renderer();
  if (!r || !out) return -1;
  int saved = target_handle;
  kit_set_target(target);
  SDL_Rect area{x, y, w, h};
  int result = SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, out, w * 4);
  kit_set_target(saved);
  return result == 0 ? 0 : -1;
}
