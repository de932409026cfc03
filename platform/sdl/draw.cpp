// The draw forms: plain, stretched, onto four corners, about a pivot, centred.
#include <cmath>

#include "platform/kit.h"
#include "platform/sdl/sdl.h"

namespace {

// Each caller passes the corners as top-left, top-right, bottom-right, bottom-left of the image.
// sdl_picture_drawn hears of the corners before either drawing path runs, so it is told even when
// nothing is drawn.
void draw_corners(int image, const SDL_FPoint corners[4], int transparent, int flip_x, int flip_y) {
  SDL_Texture* t;
  SDL_Rect rect;
  bool alpha;
  sdl_picture_drawn(image, corners);
  KitObject* o = kit_handle_find(image);
  // A movie handle is first offered the corners. If its copy succeeds the draw ends there;
  // otherwise it falls through to its image source like any picture.
  if (o && o->kind == kKindMovie && sdl_draw_movie_copy(o->data, corners, flip_x != 0, flip_y != 0)) return;
  if (!sdl_image_source(image, &t, &rect, &alpha)) return;
  sdl_draw_texture(t, rect, corners, flip_x != 0, flip_y != 0, transparent != 0, alpha);
}

}  // namespace

void kit_draw(int x, int y, int image, int transparent) {
  int w, h;
  // A nonzero result from kit_image_size means the handle has no known size, and nothing is drawn.
  if (kit_image_size(image, &w, &h) != 0) return;
  float l = static_cast<float>(x), t = static_cast<float>(y);
  // For example, (10, 20) with a 30x40 image gives (10,20), (40,20), (40,60), (10,60).
  const SDL_FPoint c[4] = {{l, t}, {l + w, t}, {l + w, t + h}, {l, t + h}};
  draw_corners(image, c, transparent, 0, 0);
}

void kit_draw_stretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  float l = static_cast<float>(x1), r = static_cast<float>(x2);
  float t = static_cast<float>(y1), b = static_cast<float>(y2);
  // (x1, y1) takes the image's top-left corner and (x2, y2) its bottom-right.
  const SDL_FPoint c[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
  draw_corners(image, c, transparent, 0, 0);
}

void kit_draw_quad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                   int image, int transparent) {
  const SDL_FPoint c[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  draw_corners(image, c, transparent, 0, 0);
}

// Image point (cx, cy) lands on (x, y); the picture is scaled, then turned
// clockwise on a screen whose y axis points down. Mirroring keeps the placement.
void kit_draw_pivot_xy(float x, float y, float cx, float cy, double scale_x, double scale_y,
                       double angle, int image, int transparent, int flip_x, int flip_y) {
  int w, h;
  if (kit_image_size(image, &w, &h) != 0) return;
  double cs = std::cos(angle), sn = std::sin(angle);
  const double local[4][2] = {{0, 0}, {static_cast<double>(w), 0},
                              {static_cast<double>(w), static_cast<double>(h)},
                              {0, static_cast<double>(h)}};
  SDL_FPoint c[4];
  for (int i = 0; i < 4; i++) {
    // Each corner is moved relative to the pivot, scaled, then rotated. For a 100x50 image with
    // pivot (50, 25), scale 1 and angle pi/2, corner (0,0) gives dx=-50 and dy=-25, and lands at
    // (x+25, y-50).
    double dx = (local[i][0] - cx) * scale_x, dy = (local[i][1] - cy) * scale_y;
    c[i].x = static_cast<float>(x + dx * cs - dy * sn);
    c[i].y = static_cast<float>(y + dx * sn + dy * cs);
  }
  draw_corners(image, c, transparent, flip_x, flip_y);
}

void kit_draw_pivot(float x, float y, float cx, float cy, double scale, double angle, int image,
                    int transparent, int flip_x, int flip_y) {
  kit_draw_pivot_xy(x, y, cx, cy, scale, scale, angle, image, transparent, flip_x, flip_y);
}

void kit_draw_centred(int x, int y, double scale, double angle, int image, int transparent,
                      int flip_x, int flip_y) {
  int w, h;
  if (kit_image_size(image, &w, &h) != 0) return;
  // For an odd size the centre falls on a half pixel: an image 31 wide gives a pivot x of 15.5.
  kit_draw_pivot_xy(static_cast<float>(x), static_cast<float>(y), w / 2.0f, h / 2.0f, scale, scale,
                    angle, image, transparent, flip_x, flip_y);
}
