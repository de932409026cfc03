// Pictures: decoding, premultiplying, uploading, cuts and off-screens.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/kit.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/sdl.h"

std::atomic<bool> sdl_premultiply_images{true};

namespace {

// Marks a decoded surface whose pixels are all opaque.
int opaque_marker;

// Straight alpha made premultiplied, in one pass. Without an alpha channel every
// pixel is opaque but pure black, the transparent colour. True when some pixel is
// not opaque.
bool prepare_pixels(SDL_Surface* s, bool has_alpha, bool multiply) {
  bool translucent = false;
  for (int y = 0; y < s->h; y++) {
    uint32_t* row = sdl_row(s, y);
    for (int x = 0; x < s->w; x++) {
      uint32_t p = row[x];
      if (!has_alpha) {
        p = multiply && (p & 0x00FFFFFF) == 0 ? 0 : p | 0xFF000000u;
        row[x] = p;
      }
      uint32_t a = p >> 24;
      if (a == 255) continue;
      translucent = true;
      if (!multiply) continue;
      uint32_t r = ((p >> 16 & 0xFF) * a + 127) / 255;
      uint32_t g = ((p >> 8 & 0xFF) * a + 127) / 255;
      uint32_t b = ((p & 0xFF) * a + 127) / 255;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return translucent;
}

// One line on standard error for a picture not shown, at most one a second.
void report(const char* path, const char* why) {
  static std::atomic<uint32_t> last{0};
  uint32_t now = SDL_GetTicks();
  uint32_t before = last.load();
  if (before != 0 && now - before < 1000) return;
  if (!last.compare_exchange_strong(before, now ? now : 1)) return;
  fprintf(stderr, "tasvile: picture not shown (%s): %s\n", why, path);
}

SDL_Surface* fit_to_texture(SDL_Surface* s) {
  int limit = sdl_max_texture_size();
  if (limit <= 0 || (s->w <= limit && s->h <= limit)) return s;
  double scale = std::min(static_cast<double>(limit) / s->w, static_cast<double>(limit) / s->h);
  int w = std::clamp(static_cast<int>(s->w * scale), 1, limit);
  int h = std::clamp(static_cast<int>(s->h * scale), 1, limit);
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!small || SDL_SoftStretchLinear(s, nullptr, small, nullptr) != 0) {
    SDL_FreeSurface(small);
    SDL_FreeSurface(s);
    return nullptr;
  }
  small->userdata = s->userdata;
  SDL_FreeSurface(s);
  return small;
}

SdlImage* find_image(int handle) {
  KitObject* o = kit_handle_find(handle);
  // A picture still loading in the background is waited for, as by every call on it.
  if (o && o->kind == kKindPending) {
    tvk_finish_pending(handle);
    o = kit_handle_find(handle);
  }
  if (!o || (o->kind != kKindImage && o->kind != kKindScreen)) return nullptr;
  return static_cast<SdlImage*>(o->data);
}

}  // namespace

bool kit_is_image_file(const char* path) {
  int fd = sdl_picture_open(path);
  if (fd < 0) return false;
  uint8_t head[16] = {};
  ssize_t n = read(fd, head, sizeof head);
  close(fd);
  return n > 0 && sdl_picture_kind(head, static_cast<size_t>(n)) != kPictureNone;
}

SDL_Surface* kit_image_decode(const char* path) {
  if (!path) return nullptr;
  size_t size = 0;
  uint8_t* data = sdl_picture_read(path, &size);
  if (!data) return nullptr;
  PictureHeader header;
  bool known = sdl_picture_header(data, size, &header);
  int shrink = known ? sdl_picture_shrink(header) : -1;
  bool decoded_alpha = false;
  SDL_Surface* s = shrink >= 0 ? sdl_picture_decode(data, size, header, shrink, &decoded_alpha) : nullptr;
  sdl_picture_free(data);
  if (!s) {
    report(path, !known ? "damaged header" : shrink < 0 ? "too many pixels" : "damaged");
    return nullptr;
  }
  bool has_alpha = header.alpha == kAlphaPresent || (header.alpha == kAlphaFromPixels && decoded_alpha);
  bool translucent = prepare_pixels(s, has_alpha, sdl_premultiply_images);
  s->userdata = translucent ? nullptr : &opaque_marker;
  return sdl_picture_orient(fit_to_texture(s), header.orientation);
}

int kit_image_upload(SDL_Surface* surface, int handle) {
  SDL_Renderer* r = kit_renderer();
  if (!surface) return -1;
  if (!r) {
    SDL_FreeSurface(surface);
    return -1;
  }
  SDL_Surface* s = surface;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    s = s ? s : surface;
  }
  bool may_have_alpha = surface->userdata != &opaque_marker;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
  if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  if (s != surface) SDL_FreeSurface(s);
  SDL_FreeSurface(surface);
  if (!t) return -1;
  SdlImage* image = sdl_image_new(t, may_have_alpha);
  if (handle == -1) return kit_handle_add(kKindImage, image);
  kit_handle_set(handle, kKindImage, image);
  return handle;
}

SdlImage* sdl_image_new(SDL_Texture* texture, bool may_have_alpha) {
  SdlTexture* shared = new SdlTexture;
  shared->texture = texture;
  shared->users = 1;
  shared->may_have_alpha = may_have_alpha;
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SdlImage* image = new SdlImage;
  image->shared = shared;
  SDL_QueryTexture(texture, nullptr, nullptr, &image->rect.w, &image->rect.h);
  return image;
}

void sdl_image_free(SdlImage* image) {
  if (!image) return;
  if (--image->shared->users == 0) {
    kit_texture_destroy(image->shared->texture);
    delete image->shared;
  }
  delete image;
}

int kit_image_cut(int x, int y, int w, int h, int source) {
  SdlImage* from = find_image(source);
  if (!from || w <= 0 || h <= 0) return -1;
  SDL_Rect want{from->rect.x + x, from->rect.y + y, w, h};
  SDL_Rect cut;
  if (!SDL_IntersectRect(&want, &from->rect, &cut)) return -1;
  SdlImage* image = new SdlImage;
  image->shared = from->shared;
  image->shared->users++;
  image->rect = cut;
  return kit_handle_add(kKindImage, image);
}

int kit_make_screen(int w, int h, int alpha) {
  SDL_Renderer* r = kit_renderer();
  if (!r || w <= 0 || h <= 0) return -1;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return -1;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, t);
  SDL_SetRenderDrawColor(r, 0, 0, 0, alpha ? 0 : 255);
  SDL_RenderClear(r);
  SDL_SetRenderTarget(r, previous);
  return kit_handle_add(kKindScreen, sdl_image_new(t, alpha != 0));
}

int kit_image_size(int handle, int* w, int* h) {
  SDL_Texture* t;
  SDL_Rect rect;
  bool alpha;
  if (!sdl_image_source(handle, &t, &rect, &alpha)) return -1;
  if (w) *w = rect.w;
  if (h) *h = rect.h;
  return 0;
}

bool sdl_image_source(int handle, SDL_Texture** texture, SDL_Rect* rect, bool* may_have_alpha) {
  KitObject* o = kit_handle_find(handle);
  if (o && o->kind == kKindPending) {
    tvk_finish_pending(handle);
    o = kit_handle_find(handle);
  }
  if (!o) return false;
  if (o->kind == kKindImage || o->kind == kKindScreen) {
    SdlImage* image = static_cast<SdlImage*>(o->data);
    *texture = image->shared->texture;
    *rect = image->rect;
    *may_have_alpha = image->shared->may_have_alpha;
    return true;
  }
  if (o->kind == kKindMovie) {
    int w = 0, h = 0;
    if (!tvk_movie_texture(o->data, texture, &w, &h) || !*texture) return false;
    *rect = SDL_Rect{0, 0, w, h};
    *may_have_alpha = false;
    return true;
  }
  return false;
}

void kit_premultiplied_load(int on) { sdl_premultiply_images = on != 0; }
