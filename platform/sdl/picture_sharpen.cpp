// Pictures loaded in the background keep only the pixels the window shows: enough to
// show the whole picture in it, upright or turned, at the zoom pictures were last
// drawn at. Drawn larger than its pixels (a higher zoom, a fit that fills the
// window, a larger window), a picture is decoded again in the background with more,
// and shown sharper once that is done.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/kit.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/sdl.h"

namespace {

// How far past showing whole in the window the last picture was drawn.
double drawn_zoom = 1.0;
constexpr double kMostZoom = 64.0;
// A picture magnified by 1 % more looks no different.
constexpr double kUnseen = 1.01;

double distance(const SDL_FPoint& a, const SDL_FPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A finished sharper load takes the place of the texture, when it read the very file
// first loaded: one changed, replaced or gone since would put another picture in
// mid-show. One that failed, read another file or brought no more pixels ends the
// sharpening of this picture, which stays as it is.
void take_sharper(SdlTexture* t) {
  int state = kit_async_state(t->sharper);
  if (state == 1) return;
  int handle = t->sharper;
  t->sharper = -1;
  if (state != 0) {  // failed: the handle is gone already
    t->source.clear();
    return;
  }
  KitObject* o = kit_handle_find(handle);
  SdlTexture* got = o && o->kind == kKindImage ? static_cast<SdlImage*>(o->data)->shared : nullptr;
  int have_w = 0, got_w = 0;
  SDL_QueryTexture(t->texture, nullptr, nullptr, &have_w, nullptr);
  if (got) SDL_QueryTexture(got->texture, nullptr, nullptr, &got_w, nullptr);
  if (got && sdl_same_picture_file(got->file, t->file) && got->full_w == t->full_w &&
      got->full_h == t->full_h && got_w > have_w) {
    std::swap(t->texture, got->texture);
    t->source = std::move(got->source);
    t->room = got->room;
  } else {
    t->source.clear();
  }
  kit_release(handle);  // with it the texture that had fewer pixels
}

}  // namespace

KitPictureRoom kit_picture_room() {
  KitPictureRoom room;
  SDL_Renderer* r = kit_renderer();
  if (!r || SDL_GetRendererOutputSize(r, &room.w, &room.h) != 0) return KitPictureRoom{};
  room.zoom = drawn_zoom;
  return room;
}

void sdl_picture_drawn(int handle, const SDL_FPoint corners[4]) {
  KitObject* o = kit_handle_find(handle);
  if (!o || o->kind != kKindImage) return;
  SdlImage* image = static_cast<SdlImage*>(o->data);
  SdlTexture* t = image->shared;
  if (t->source.empty()) return;
  if (t->sharper != -1) take_sharper(t);
  if (t->source.empty() || image->rect.w <= 0 || image->rect.h <= 0) return;
  double drawn = std::max(distance(corners[0], corners[1]) / image->rect.w,
                          distance(corners[0], corners[3]) / image->rect.h);
  KitPictureRoom room = kit_picture_room();
  double whole = sdl_picture_whole_scale(room.w, room.h, t->full_w, t->full_h);
  if (whole > 0 && std::isfinite(drawn)) drawn_zoom = std::clamp(drawn / whole, 1.0, kMostZoom);
  int kept_w = 0, kept_h = 0;
  SDL_QueryTexture(t->texture, nullptr, nullptr, &kept_w, &kept_h);
  double kept = std::min(static_cast<double>(kept_w) / t->full_w, static_cast<double>(kept_h) / t->full_h);
  if (t->sharper == -1 && drawn > kept * kUnseen) {
    t->sharper = tvk_load_picture_in_background(t->source.c_str());
  }
}
