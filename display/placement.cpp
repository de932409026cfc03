/*
 * Holds the placement settings and turns them into drawing. fit_for derives a scale from the
 * usable area, rotation and fit_mode, and the compute functions store it. draw_content then draws
 * the movie or slideshow image about the centre, followed by its frame. The step and cycle
 * functions change the settings, while the _used readers clamp stored values before they are used.
 */
#include "display/placement.h"

#include <climits>

#include "app/layout.h"
#include "app/main_loop.h"
#include "platform/kit.h"
#include "state/setting_steps.h"
#include "playback/engine.h"
#include "playback/slideshow.h"
#include "ui/key_map.h"
#include "ui/sheet.h"
#include "ui/ui.h"

int fit_mode = 0;
int frame_mode = 0;
int image_mode = 0;
int zoom_percent = 100;
double movie_fit = 1.0;
double movie_min_fit = 1.0;

namespace {

constexpr double kQuarterTurn = 1.5708;

// Truncation toward zero that stays inside int for stored values out of range.
int trunc_int(double v) {
  if (v >= INT_MAX) return INT_MAX;
  if (v <= INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

void step_zoom(int delta) { zoom_percent = step_bounded(zoom_percent, delta, 20, 180); }
void cycle_image_mode() { image_mode = step_cyclic(image_mode, 1, 0, 2); }
void cycle_frame_mode() { frame_mode = step_cyclic(frame_mode, 1, 0, 2); }
void cycle_fit_mode() { fit_mode = step_cyclic(fit_mode, 1, 0, 2); }

int zoom_percent_used() { return clamp_setting(zoom_percent, 20, 180); }

int image_mode_used() { return image_mode >= 0 && image_mode <= 2 ? image_mode : 0; }

double fit_for(int w, int h, double* min_fit) {
  double rx, ry;
  // Quarter and three-quarter turns swap the picture's sides against the area.
  if (rotation == 1 || rotation == 3) {
    rx = static_cast<double>(usable_width) / h;
    ry = static_cast<double>(usable_height) / w;
  } else {
    rx = static_cast<double>(usable_width) / w;
    ry = static_cast<double>(usable_height) / h;
  }
  // For a 1280x720 area and an 800x800 picture, rx = 1.6 and ry = 0.9. Fit mode 0 gives 0.9, mode
  // 1 gives 1.25 and mode 2 gives 1.6.
  double smaller = rx < ry ? rx : ry;
  if (min_fit) *min_fit = smaller;
  if (fit_mode == 0) return smaller;
  if (fit_mode == 1) return (rx + ry) * 0.5;
  return rx > ry ? rx : ry;
}

void compute_movie_fit() { movie_fit = fit_for(movie_width, movie_height, &movie_min_fit); }

void compute_image_fit() { image_fit = fit_for(image_width, image_height, nullptr); }

void draw_content(int kind) {
  int handle = kind == 0 ? media_handle : image_handle;
  int w = kind == 0 ? movie_width : image_width;
  int h = kind == 0 ? movie_height : image_height;
  double fit = kind == 0 ? movie_fit : image_fit;
  if (engine_draw) {
    float f = static_cast<float>(fit * engine_scale);
    kit_draw_pivot(static_cast<float>(centre_x), static_cast<float>(centre_y),
                   static_cast<float>(w / 2), static_cast<float>(h / 2), zoom_percent_used() * 0.01 * f,
                   rotation * kQuarterTurn + engine_angle, handle, 0, mirror, 0);
  }
  draw_content_frame(kind, fit * engine_scale);
}

void draw_content_frame(int kind, double fit) {
  // A stored frame mode outside the two pictures draws no frame.
  if (!engine_draw || frame_mode < 1 || frame_mode > 2) return;
  int w = kind == 0 ? movie_width : image_width;
  int h = kind == 0 ? movie_height : image_height;
  // Here s is half the drawn scale, so hw and hh are half-sizes. Each is held to the centre's
  // distance from the edge, plus a 3-pixel margin.
  double s = zoom_percent_used() * 0.01 * (fit * 0.5);
  int hw = trunc_int(w * s);
  int hh = trunc_int(h * s);
  hw = (hw < centre_x ? hw : centre_x) + 3;
  hh = (hh < centre_y ? hh : centre_y) + 3;
  int base = frame_mode == 1 ? 600 : 900;
  // The band thickness grows with the larger half-size: frame mode 1 with hw = 960 gives t = 600 *
  // 0.5 = 300.
  int t = trunc_int(base * ((hw > hh ? hw : hh) / 1920.0));
  int image = frame_images[frame_mode - 1];
  int cx = centre_x, cy = centre_y;
  // The left and right bands are stretched over the full height, and the two quads lay the same
  // picture over the top and bottom bands.
  kit_draw_stretched(cx - hw, cy - hh, cx - hw + t, cy + hh, image, 1);
  kit_draw_stretched(cx + hw, cy - hh, cx + hw - t, cy + hh, image, 1);
  kit_draw_quad(cx + hw, cy - hh, cx + hw, cy - hh + t, cx - hw, cy - hh + t, cx - hw, cy - hh,
                image, 1);
  kit_draw_quad(cx - hw, cy + hh, cx - hw, cy + hh - t, cx + hw, cy + hh - t, cx + hw, cy + hh,
                image, 1);
}

void draw_corner_movie() {
  if (image_mode != 2 || !media_on || media_state != kMediaMoviePlaying || !draw_this_frame) return;
  // The movie is drawn from the top-left corner, unrotated, at 0.26 of its smallest-ratio fit.
  kit_draw_pivot(0, 0, 0, 0, movie_min_fit * 0.26, 0.0, media_handle, 0, 0, 0);
}
