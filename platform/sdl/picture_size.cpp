// How large a picture is decoded: no larger than the window shows it.
#include <algorithm>
#include <cmath>

#include "platform/sdl/picture.h"

namespace {

// The size a decoder gives at 1/2^shrink: every partial block makes a pixel.
int scaled(uint32_t side, int shrink) {
  return static_cast<int>((uint64_t{side} + (uint64_t{1} << shrink) - 1) >> shrink);
}

}  // namespace

double sdl_picture_whole_scale(int room_w, int room_h, int w, int h) {
  if (room_w <= 0 || room_h <= 0 || w <= 0 || h <= 0) return 0;
  double rw = room_w, rh = room_h;
  return std::max(std::min(rw / w, rh / h), std::min(rw / h, rh / w));
}

PicturePlan sdl_picture_plan(const PictureHeader& header, int texture_limit, int room_w, int room_h,
                             double zoom) {
  PicturePlan plan;
  int cap = sdl_picture_shrink(header);
  if (cap < 0) return plan;
  plan.shrink = cap;
  plan.full_w = scaled(header.width, cap);
  plan.full_h = scaled(header.height, cap);
  if (texture_limit > 0 && (plan.full_w > texture_limit || plan.full_h > texture_limit)) {
    double s = std::min(static_cast<double>(texture_limit) / plan.full_w,
                        static_cast<double>(texture_limit) / plan.full_h);
    plan.full_w = std::clamp(static_cast<int>(plan.full_w * s), 1, texture_limit);
    plan.full_h = std::clamp(static_cast<int>(plan.full_h * s), 1, texture_limit);
  }
  plan.keep_w = plan.full_w;
  plan.keep_h = plan.full_h;
  double k = sdl_picture_whole_scale(room_w, room_h, plan.full_w, plan.full_h) * std::max(zoom, 1.0);
  if (k <= 0 || k >= 1) return plan;
  // Rounded up, but not for the last bits of a product that is whole in decimals.
  plan.keep_w = std::clamp(static_cast<int>(std::ceil(plan.full_w * k - 1e-6)), 1, plan.full_w);
  plan.keep_h = std::clamp(static_cast<int>(std::ceil(plan.full_h * k - 1e-6)), 1, plan.full_h);
  // A JPEG's decoder scales by halves on its own, at a fraction of the work.
  if (header.kind != kPictureJpeg) return plan;
  for (int shrink = 3; shrink > cap; shrink--) {
    if (scaled(header.width, shrink) >= plan.keep_w && scaled(header.height, shrink) >= plan.keep_h) {
      plan.shrink = shrink;
      break;
    }
  }
  return plan;
}
