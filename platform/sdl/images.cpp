// Pictures: decoding, premultiplying, uploading, cuts and off-screens.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/sdl.h"

// Each load reads this to decide whether its pixels are premultiplied, and the texture records the
// setting so that kit_picture_hold only shares textures made under the current one; it is atomic
// so it can be set and read from different threads.
std::atomic<bool> sdl_premultiply_images{true};

namespace {

// Marks a surface whose pixels are all opaque.
int opaque_marker;

// Straight alpha made premultiplied, in one pass. Without an alpha channel every
// pixel is opaque but pure black, the transparent colour. True when some pixel is
// not opaque.
bool prepare_pixels(const PicturePixels& p, bool has_alpha, bool multiply) {
  // Example: a straight pixel 0x80FF0000 has a = 128 and red (255 * 128 + 127) / 255 = 128 (the
  // +127 rounds to nearest), so it becomes 0x80800000.
  bool translucent = false;
  for (int y = 0; y < p.h; y++) {
    uint32_t* row = p.row(y);
    for (int x = 0; x < p.w; x++) {
      uint32_t px = row[x];
      if (!has_alpha) {
        // With multiply on, a pure black pixel becomes 0, fully transparent. Every other pixel,
        // and black too when multiply is off, gets alpha 255.
        px = multiply && (px & 0x00FFFFFF) == 0 ? 0 : px | 0xFF000000u;
        row[x] = px;
      }
      uint32_t a = px >> 24;
      if (a == 255) continue;
      translucent = true;
      // With multiply off the colours stay straight, but the picture is still reported as
      // translucent.
      if (!multiply) continue;
      uint32_t r = ((px >> 16 & 0xFF) * a + 127) / 255;
      uint32_t g = ((px >> 8 & 0xFF) * a + 127) / 255;
      uint32_t b = ((px & 0xFF) * a + 127) / 255;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return translucent;
}

// One line on standard error for a picture not shown, at most one a second.
void report(const char* path, const char* why) {
  // Holds the tick of the last report. 0 means none yet, so a report made at tick 0 is stored as
  // 1.
  static std::atomic<uint32_t> last{0};
  uint32_t now = SDL_GetTicks();
  uint32_t before = last.load();
  // Example: after a report at tick 5000, a call at 5600 is dropped and a call at 6000 prints.
  if (before != 0 && now - before < 1000) return;
  // When threads race, only the one whose exchange succeeds prints.
  if (!last.compare_exchange_strong(before, now ? now : 1)) return;
  fprintf(stderr, "tasvile: picture not shown (%s): %s\n", why, path);
}

// Null for any handle that is not a picture or an off-screen, such as a font or a movie.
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

// A static texture holding these pixels; null on failure.
SDL_Texture* make_texture(const void* pixels, int pitch, int w, int h) {
  // No renderer, or a failed upload, gives null. A texture whose upload failed is destroyed rather
  // than returned.
  SDL_Renderer* r = kit_renderer();
  if (!r) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (t && SDL_UpdateTexture(t, nullptr, pixels, pitch) != 0) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  return t;
}

int add_image(SdlImage* image, int handle) {
  // -1 asks for a new handle. Any other value stores the image at that handle, growing the table
  // to reach it and overwriting whatever the slot held.
  if (handle == -1) return kit_handle_add(kKindImage, image);
  kit_handle_set(handle, kKindImage, image);
  return handle;
}

}  // namespace

// Decoded pixels and what is known of their file, held from kit_picture_load until
// kit_picture_upload or kit_picture_free consumes it.
struct KitPicture {
  PicturePixels pixels;
  int full_w = 0;
  int full_h = 0;
  bool may_have_alpha = true;
  std::string source;  // set when fewer pixels were kept than the picture has
  PictureFileId file;
  std::string path;
  KitPictureRoom room;
  bool premultiplied = true;
};

namespace {

// The textures made from a file, which a load of the same file may share.
std::vector<SdlTexture*> loaded_textures;

// Called when a texture's last user goes, so kit_picture_hold never hands out a freed texture.
void forget_loaded(SdlTexture* t) {
  auto it = std::find(loaded_textures.begin(), loaded_textures.end(), t);
  if (it != loaded_textures.end()) loaded_textures.erase(it);
}

bool same_room(const KitPictureRoom& a, const KitPictureRoom& b) {
  // The zoom is compared exactly, so a hold must ask with the very room the load used.
  return a.w == b.w && a.h == b.h && a.zoom == b.zoom;
}

}  // namespace

// An image already counted as a user of a shared texture, waiting to be given a handle or dropped.
struct KitPictureHeld {
  SdlImage* image = nullptr;
};

bool kit_is_image_file(const char* path) {
  int fd = sdl_picture_open(path);
  if (fd < 0) return false;
  uint8_t head[16] = {};
  // An empty or unreadable file gives n <= 0 and so false.
  ssize_t n = read(fd, head, sizeof head);
  close(fd);
  return n > 0 && sdl_picture_kind(head, static_cast<size_t>(n)) != kPictureNone;
}

KitPicture* kit_picture_load(const char* path, const KitPictureRoom& room, KitLoadWatch* watch) {
  if (!path) return nullptr;
  size_t size = 0;
  PictureFileId file;
  uint8_t* data = sdl_picture_read(path, &size, &file, watch);
  if (!data) return nullptr;
  PictureHeader header;
  bool known = sdl_picture_header(data, size, &header);
  int limit = sdl_max_texture_size();
  PicturePlan plan;
  // With an unreadable header the plan keeps shrink -1, so decoding is skipped and the load is
  // reported as a damaged header.
  if (known) plan = sdl_picture_plan(header, limit, room.w, room.h, room.zoom);
  PicturePixels pixels;
  bool decoded_alpha = false;
  bool decoded = plan.shrink >= 0 && sdl_picture_decode(data, size, header, limit, &plan, &pixels, &decoded_alpha);
  sdl_picture_free(data);
  if (!decoded) {
    report(path, !known ? "damaged header" : plan.shrink < 0 ? "too many pixels" : "damaged");
    return nullptr;
  }
  bool has_alpha = header.alpha == kAlphaPresent || (header.alpha == kAlphaFromPixels && decoded_alpha);
  bool translucent = prepare_pixels(pixels, has_alpha, sdl_premultiply_images);
  // On failure the orientation step has already freed the pixels, so nothing is left to free here.
  if (!sdl_picture_orient(&pixels, header.orientation)) return nullptr;
  KitPicture* picture = new KitPicture;
  picture->pixels = pixels;
  // EXIF orientations 5 to 8 transpose the picture. Example: a plan of 4000 x 3000 with
  // orientation 6 gives full 3000 x 4000.
  bool turned = header.orientation >= 5 && header.orientation <= 8;
  picture->full_w = turned ? plan.full_h : plan.full_w;
  picture->full_h = turned ? plan.full_w : plan.full_h;
  picture->may_have_alpha = translucent;
  // The path is kept only when pixels were dropped, so a sharper copy can later be read from it.
  if (plan.keep_w < plan.full_w || plan.keep_h < plan.full_h) picture->source = path;
  picture->file = file;
  picture->path = path;
  picture->room = room;
  picture->premultiplied = sdl_premultiply_images;
  return picture;
}

void kit_picture_free(KitPicture* picture) {
  if (!picture) return;
  sdl_pixels_free(&picture->pixels);
  delete picture;
}

// Always consumes the picture. The texture holds only the kept pixels, while the image's rectangle
// and full size are the picture's own size. sdl_image_source maps between the two.
int kit_picture_upload(KitPicture* picture, int handle) {
  if (!picture) return -1;
  const PicturePixels& p = picture->pixels;
  SDL_Texture* t = make_texture(p.data, p.w * 4, p.w, p.h);
  SdlImage* image = t ? sdl_image_new(t, picture->may_have_alpha) : nullptr;
  if (image) {
    image->shared->full_w = image->rect.w = picture->full_w;
    image->shared->full_h = image->rect.h = picture->full_h;
    image->shared->source = std::move(picture->source);
    image->shared->file = picture->file;
    image->shared->loaded_from = std::move(picture->path);
    image->shared->room = picture->room;
    image->shared->premultiplied = picture->premultiplied;
    // Registered so that a later load of the same file and room can share this texture.
    loaded_textures.push_back(image->shared);
  }
  kit_picture_free(picture);
  return image ? add_image(image, handle) : -1;
}

SDL_Surface* kit_image_decode(const char* path) {
  // With a default room the load is not bounded by any display area.
  KitPicture* picture = kit_picture_load(path, KitPictureRoom{});
  if (!picture) return nullptr;
  const PicturePixels& p = picture->pixels;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; s && y < p.h; y++) memcpy(sdl_row(s, y), p.row(y), static_cast<size_t>(p.w) * 4);
  // The marker carries "every pixel opaque" to kit_image_upload through the surface.
  if (s) s->userdata = picture->may_have_alpha ? nullptr : &opaque_marker;
  kit_picture_free(picture);
  return s;
}

// Takes the surface and frees it whatever the outcome. If conversion fails, the original pixels
// are uploaded as they are.
int kit_image_upload(SDL_Surface* surface, int handle) {
  if (!surface) return -1;
  SDL_Surface* s = surface;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    s = s ? s : surface;
  }
  // Read from the caller's surface before it is freed, because a converted copy does not carry the
  // marker.
  bool may_have_alpha = surface->userdata != &opaque_marker;
  SDL_Texture* t = make_texture(s->pixels, s->pitch, s->w, s->h);
  if (s != surface) SDL_FreeSurface(s);
  SDL_FreeSurface(surface);
  if (!t) return -1;
  return add_image(sdl_image_new(t, may_have_alpha), handle);
}

SdlImage* sdl_image_new(SDL_Texture* texture, bool may_have_alpha) {
  SdlTexture* shared = new SdlTexture;
  shared->texture = texture;
  shared->users = 1;
  shared->may_have_alpha = may_have_alpha;
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  // The full size starts as the texture's size. Loaders that kept fewer pixels overwrite it
  // afterwards.
  SDL_QueryTexture(texture, nullptr, nullptr, &shared->full_w, &shared->full_h);
  SdlImage* image = new SdlImage;
  image->shared = shared;
  image->rect.w = shared->full_w;
  image->rect.h = shared->full_h;
  return image;
}

void sdl_image_free(SdlImage* image) {
  if (!image) return;
  // The last user also drops the texture from the sharing list and releases its sharper copy's
  // handle.
  if (--image->shared->users == 0) {
    forget_loaded(image->shared);
    if (image->shared->sharper != -1) kit_release(image->shared->sharper);
    kit_texture_destroy(image->shared->texture);
    delete image->shared;
  }
  delete image;
}

KitPictureHeld* kit_picture_hold(const char* path, const KitPictureRoom& room, PictureFileId* file) {
  if (!path) return nullptr;
  for (SdlTexture* t : loaded_textures) {
    // Textures whose file identity is unknown (size < 0) are never shared.
    if (t->file.size < 0 || t->loaded_from != path || !same_room(t->room, room) ||
        t->premultiplied != sdl_premultiply_images) {
      continue;
    }
    SdlImage* image = new SdlImage;
    image->shared = t;
    // The held image counts as one more user until it is taken or freed.
    t->users++;
    image->rect = SDL_Rect{0, 0, t->full_w, t->full_h};
    *file = t->file;
    return new KitPictureHeld{image};
  }
  return nullptr;
}

void kit_picture_hold_take(KitPictureHeld* held, int handle) {
  if (!held) return;
  // The image passes to the handle table, and only the wrapper is deleted.
  add_image(held->image, handle);
  delete held;
}

void kit_picture_hold_free(KitPictureHeld* held) {
  if (!held) return;
  sdl_image_free(held->image);
  delete held;
}

int kit_image_cut(int x, int y, int w, int h, int source) {
  SdlImage* from = find_image(source);
  if (!from || w <= 0 || h <= 0) return -1;
  // x and y are relative to the source's own rectangle, and the result is clipped to it. Example:
  // source {100, 50, 200, 100} cut at (150, 80, 100, 50) gives {250, 130, 50, 20}. No overlap
  // gives -1.
  SDL_Rect want{from->rect.x + x, from->rect.y + y, w, h};
  SDL_Rect cut;
  if (!SDL_IntersectRect(&want, &from->rect, &cut)) return -1;
  SdlImage* image = new SdlImage;
  image->shared = from->shared;
  image->shared->users++;
  image->rect = cut;
  return kit_handle_add(kKindImage, image);
}

// Larger than the largest texture, it could never be made.
int kit_make_screen(int w, int h, int alpha) {
  int limit = sdl_max_texture_size();
  // A limit of 0 means no limit.
  if (!kit_renderer() || w <= 0 || h <= 0 || (limit > 0 && (w > limit || h > limit))) return -1;
  SdlTexture* shared = new SdlTexture;
  shared->users = 1;
  shared->may_have_alpha = alpha != 0;
  shared->full_w = w;
  shared->full_h = h;
  // No texture yet: sdl_texture_made creates it the first time the off-screen is drawn.
  shared->unmade_screen = true;
  shared->screen_alpha = alpha != 0;
  SdlImage* image = new SdlImage;
  image->shared = shared;
  image->rect = SDL_Rect{0, 0, w, h};
  return kit_handle_add(kKindScreen, image);
}

SDL_Texture* sdl_texture_made(SdlTexture* shared) {
  SDL_Renderer* r = kit_renderer();
  // An off-screen already made, or a picture, returns its texture unchanged.
  if (!shared->unmade_screen || !r) return shared->texture;
  shared->unmade_screen = false;
  SDL_Texture* t =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, shared->full_w, shared->full_h);
  if (!t) return nullptr;
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, t);
  // Cleared to transparent black when alpha was asked for, otherwise to opaque black. The previous
  // render target is restored afterwards.
  SDL_SetRenderDrawColor(r, 0, 0, 0, shared->screen_alpha ? 0 : 255);
  SDL_RenderClear(r);
  SDL_SetRenderTarget(r, previous);
  shared->texture = t;
  return t;
}

namespace {

// Any drawable handle (a pending load then completes): its texture, and the
// rectangle in the picture's own pixels. A movie's texture is made and uploaded only
// when fresh is set (for drawing; the size needs none, and a copied movie no texture).
bool resolve(int handle, SDL_Texture** texture, SDL_Rect* rect, bool* may_have_alpha, SdlTexture** shared,
             bool fresh) {
  KitObject* o = kit_handle_find(handle);
  if (o && o->kind == kKindPending) {
    tvk_finish_pending(handle);
    o = kit_handle_find(handle);
  }
  if (!o) return false;
  *shared = nullptr;
  if (o->kind == kKindImage || o->kind == kKindScreen) {
    SdlImage* image = static_cast<SdlImage*>(o->data);
    *shared = image->shared;
    // A size needs no pixels: an off-screen is made only to be drawn.
    *texture = fresh ? sdl_texture_made(image->shared) : image->shared->texture;
    if (fresh && !*texture) return false;
    *rect = image->rect;
    *may_have_alpha = image->shared->may_have_alpha;
    return true;
  }
  if (o->kind == kKindMovie) {
    int w = 0, h = 0;
    *texture = nullptr;
    // Only a drawing call (fresh) makes the movie upload a frame. A size query asks only for its
    // dimensions.
    bool known = fresh ? tvk_movie_texture(o->data, texture, &w, &h) : tvk_movie_size(o->data, &w, &h);
    if (!known) return false;
    *rect = SDL_Rect{0, 0, w, h};
    *may_have_alpha = false;
    return true;
  }
  return false;
}

}  // namespace

int kit_image_size(int handle, int* w, int* h) {
  SDL_Texture* t;
  SDL_Rect rect;
  bool alpha;
  SdlTexture* shared;
  // fresh is false, so asking a size never creates an off-screen's texture. A picture reports its
  // full size even when fewer pixels were kept.
  if (!resolve(handle, &t, &rect, &alpha, &shared, false)) return -1;
  if (w) *w = rect.w;
  if (h) *h = rect.h;
  return 0;
}

bool sdl_image_source(int handle, SDL_Texture** texture, SDL_Rect* rect, bool* may_have_alpha) {
  SdlTexture* shared;
  if (!resolve(handle, texture, rect, may_have_alpha, &shared, true)) return false;
  int tw = 0, th = 0;
  // Movies have no shared record, and their rectangle already matches their texture.
  if (!shared || SDL_QueryTexture(*texture, nullptr, nullptr, &tw, &th) != 0) return true;
  if (tw == shared->full_w && th == shared->full_h) return true;
  // Fewer pixels kept than the picture has: the same part of the texture.
  auto to_texture = [](int v, int kept, int full) {
    // Rounds to nearest. Example: full 4000, kept 1000, x 1001 and width 2 give x0 = 250 and x1 =
    // 251.
    return static_cast<int>((static_cast<int64_t>(v) * kept + full / 2) / full);
  };
  int x0 = to_texture(rect->x, tw, shared->full_w), x1 = to_texture(rect->x + rect->w, tw, shared->full_w);
  int y0 = to_texture(rect->y, th, shared->full_h), y1 = to_texture(rect->y + rect->h, th, shared->full_h);
  *rect = SDL_Rect{x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
  return true;
}

void kit_premultiplied_load(int on) { sdl_premultiply_images = on != 0; }
