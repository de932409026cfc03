// The shown frame made once into the pixels it covers in the window, for a renderer
// that draws on the CPU: there a YUV texture drawn scaled costs several times what
// this does, and the window takes the result 1:1.
//
// The pixels are those the YUV texture gives: sampled nearest, with the matrix and
// range SDL gives that texture. libswscale's SIMD converter turns the frame into BGRA
// a band of rows at a time, small enough to stay in the cache (where fewer than half
// the rows are taken, only those), and each pixel made takes the frame's pixel under
// its centre.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/av/av.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

namespace {

constexpr int kScaleFlags = SWS_POINT;  // never scales: sizes in and out are the same
constexpr int kSdlSdHeight = 576;  // SDL's automatic matrix: BT.601 up to this height, else BT.709
constexpr int kRowAlign = 64;      // the converter's widest stores
constexpr int kLongestBand = 32, kShortestBand = 8;  // rows

int aligned_pitch(int w) { return (w * 4 + kRowAlign - 1) / kRowAlign * kRowAlign; }

bool same_request(const KitMovieCopy& a, const KitMovieCopy& b) {
  return a.w == b.w && a.h == b.h && a.offset_x == b.offset_x && a.offset_y == b.offset_y &&
         a.span_x == b.span_x && a.span_y == b.span_y && a.mirror == b.mirror && a.upside_down == b.upside_down;
}

// The converter's coefficients and source range for the frame.
void set_colours(SwsContext* sws, const AVFrame* f) {
  SDL_YUV_CONVERSION_MODE mode = tvk_frame_colours(f);
  if (mode == SDL_YUV_CONVERSION_AUTOMATIC) {
    mode = f->height <= kSdlSdHeight ? SDL_YUV_CONVERSION_BT601 : SDL_YUV_CONVERSION_BT709;
  }
  int space = mode == SDL_YUV_CONVERSION_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
  int full = mode == SDL_YUV_CONVERSION_JPEG ? 1 : 0;
  sws_setColorspaceDetails(sws, sws_getCoefficients(space), full, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                           1 << 16, 1 << 16);
}

// in_w x in_h of the frame's format (the frame's colours) made into w x h BGRA.
SwsContext* converter(TvkConverter* c, const AVFrame* f, int in_w, int in_h, int w, int h) {
  c->sws = sws_getCachedContext(c->sws, in_w, in_h, AVPixelFormat(f->format), w, h, AV_PIX_FMT_BGRA, kScaleFlags,
                                nullptr, nullptr, nullptr);
  if (!c->sws) return nullptr;
  // A context made anew (the same address may come back) has default colours.
  const int key[5] = {in_w, in_h, f->format, w, h};
  if (!std::equal(key, key + 5, c->key)) {
    set_colours(c->sws, f);
    std::copy(key, key + 5, c->key);
  }
  return c->sws;
}

// A texture and a buffer with room for w x h; they only grow, so a size that changes
// from frame to frame (a zoom) allocates nothing once the largest was seen.
bool make_room(TvkScaled* s, int w, int h) {
  if (s->texture && w <= s->room_w && h <= s->room_h) return true;
  int room_w = std::max(w, s->room_w), room_h = std::max(h, s->room_h);
  kit_texture_destroy(s->texture);
  av_freep(&s->pixels);
  s->serial = 0;
  s->room_w = s->room_h = 0;
  s->texture = kit_copy_texture_new(room_w, room_h);
  int pitch = aligned_pitch(room_w);
  s->pixels = s->texture ? static_cast<uint8_t*>(av_malloc(static_cast<size_t>(pitch) * room_h)) : nullptr;
  if (!s->pixels) {
    kit_texture_destroy(s->texture);
    s->texture = nullptr;
    return false;
  }
  s->pitch = pitch;
  s->room_w = room_w;
  s->room_h = room_h;
  return true;
}

// Which of n frame columns (or rows) lies under the centre of each of the `made`.
void centre_map(std::vector<int>* map, int n, int made, double offset, double span, bool reversed) {
  map->resize(made);
  for (int i = 0; i < made; i++) {
    double across = (i + 0.5 + offset) / span;
    if (reversed) across = 1 - across;
    (*map)[i] = std::clamp(static_cast<int>(std::floor(across * n)), 0, n - 1);
  }
}

// 1 when map takes 0, 1, ... n - 1; -1 when it takes them from n - 1 down; else 0.
int in_order(const std::vector<int>& map, int n) {
  if (static_cast<int>(map.size()) != n) return 0;
  bool up = true, down = true;
  for (int i = 0; i < n; i++) {
    up = up && map[i] == i;
    down = down && map[i] == n - 1 - i;
  }
  return up ? 1 : down ? -1 : 0;
}

void make_maps(TvkScaled* s, const AVFrame* f, const KitMovieCopy& c) {
  if (same_request(s->mapped, c) && s->mapped_w == f->width && s->mapped_h == f->height) return;
  centre_map(&s->xs, f->width, c.w, c.offset_x, c.span_x, c.mirror);
  centre_map(&s->ys, f->height, c.h, c.offset_y, c.span_y, c.upside_down);
  s->columns_as_they_are = in_order(s->xs, f->width) == 1;
  s->rows_as_they_are = in_order(s->ys, f->height);
  s->mapped = c;
  s->mapped_w = f->width;
  s->mapped_h = f->height;
}

// Rows a band holds: a divisor of the height, even for the halved chroma rows, the
// whole frame when there is none. Where fewer than half the rows are taken, a band is
// one pair of rows and only the pairs taken are converted.
int band_rows(const AVFrame* f, int made_h) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(f->format));
  if (!desc || desc->log2_chroma_h > 1 || f->height % 2 != 0) return f->height;
  if (f->height >= 2 * made_h) return 2;
  for (int rows = kLongestBand; rows >= kShortestBand; rows -= 2) {
    if (f->height % rows == 0) return rows;
  }
  return f->height;
}

// Rows first .. first + rows - 1 of the frame into s->band_pixels.
bool convert_band(TvkScaled* s, const AVFrame* f, int first, int rows) {
  SwsContext* sws = converter(&s->band, f, f->width, rows, f->width, rows);
  if (!sws) return false;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(f->format));
  const uint8_t* planes[4] = {};
  for (int p = 0; p < 4 && f->data[p]; p++) {
    int row = p == 0 || p == 3 ? first : first >> desc->log2_chroma_h;
    planes[p] = f->data[p] + static_cast<ptrdiff_t>(row) * f->linesize[p];
  }
  uint8_t* to[4] = {s->band_pixels, nullptr, nullptr, nullptr};
  int strides[4] = {aligned_pitch(f->width), 0, 0, 0};
  return sws_scale(sws, planes, f->linesize, 0, rows, to, strides) == rows;
}

// Each pixel made takes the frame's pixel under its centre, the frame's rows converted
// band by band in the order the pixels need them.
bool sample(TvkScaled* s, const AVFrame* f, const KitMovieCopy& c) {
  int rows = band_rows(f, c.h);
  int band_pitch = aligned_pitch(f->width);
  size_t bytes = static_cast<size_t>(band_pitch) * rows;
  if (bytes > s->band_bytes) {
    av_freep(&s->band_pixels);
    s->band_bytes = 0;
    s->band_pixels = static_cast<uint8_t*>(av_malloc(bytes));
    if (!s->band_pixels) return false;
    s->band_bytes = bytes;
  }
  const int* xs = s->xs.data();
  int band_first = -1, last_row = -1, last_y = 0;
  for (int k = 0; k < c.h; k++) {
    int y = c.upside_down ? c.h - 1 - k : k;  // the frame's rows taken in order
    int row = s->ys[y];
    uint32_t* to = reinterpret_cast<uint32_t*>(s->pixels + static_cast<size_t>(y) * s->pitch);
    if (row == last_row) {
      memcpy(to, s->pixels + static_cast<size_t>(last_y) * s->pitch, static_cast<size_t>(c.w) * 4);
      continue;
    }
    if (band_first < 0 || row < band_first || row >= band_first + rows) {
      band_first = row / rows * rows;
      if (!convert_band(s, f, band_first, rows)) return false;
    }
    const uint32_t* from =
        reinterpret_cast<const uint32_t*>(s->band_pixels + static_cast<size_t>(row - band_first) * band_pitch);
    for (int x = 0; x < c.w; x++) to[x] = from[xs[x]];
    last_row = row;
    last_y = y;
  }
  return true;
}

// The frame as it is into s->pixels, rows from the bottom up when upside down.
bool convert_whole(TvkScaled* s, const AVFrame* f, const KitMovieCopy& c) {
  SwsContext* sws = converter(&s->whole, f, f->width, f->height, f->width, f->height);
  if (!sws) return false;
  uint8_t* top = s->pixels + (c.upside_down ? static_cast<size_t>(c.h - 1) * s->pitch : 0);
  uint8_t* to[4] = {top, nullptr, nullptr, nullptr};
  int strides[4] = {c.upside_down ? -s->pitch : s->pitch, 0, 0, 0};
  return sws_scale(sws, f->data, f->linesize, 0, f->height, to, strides) == c.h;
}

bool convert(TvkScaled* s, const AVFrame* f, const KitMovieCopy& c) {
  make_maps(s, f, c);
  if (s->columns_as_they_are && s->rows_as_they_are != 0) return convert_whole(s, f, c);
  return sample(s, f, c);
}

void give(const TvkScaled* s, KitMovieCopy* c) {
  c->texture = s->texture;
  c->room_w = s->room_w;
  c->room_h = s->room_h;
}

}  // namespace

bool tvk_movie_copy(void* movie, KitMovieCopy* c, bool keep) {
  TvkMovie* m = static_cast<TvkMovie*>(movie);
  if (!m || c->w <= 0 || c->h <= 0 || !(c->span_x > 0) || !(c->span_y > 0)) return false;
  tvk_movie_advance(m);
  const AVFrame* f = m->current;
  if (!f || f->width <= 0 || f->height <= 0) return false;
  TvkScaled* s = &m->scaled;
  if (s->texture && s->serial == m->shown_serial && same_request(s->made, *c)) {
    give(s, c);
    return true;
  }
  if (keep || !make_room(s, c->w, c->h)) return false;
  s->serial = 0;
  if (!convert(s, f, *c)) return false;
  kit_texture_changing(s->texture);  // a frame that drew the old picture is drawn again
  SDL_Rect area{0, 0, c->w, c->h};
  if (SDL_UpdateTexture(s->texture, &area, s->pixels, s->pitch) != 0) return false;
  s->serial = m->shown_serial;
  s->made = *c;
  give(s, c);
  return true;
}

SDL_Texture* tvk_movie_copy_texture(void* movie) {
  TvkMovie* m = static_cast<TvkMovie*>(movie);
  return m ? m->scaled.texture : nullptr;
}

void tvk_scaled_free(TvkScaled* s) {
  sws_freeContext(s->whole.sws);
  sws_freeContext(s->band.sws);
  s->whole.sws = s->band.sws = nullptr;
  kit_texture_destroy(s->texture);
  s->texture = nullptr;
  av_freep(&s->pixels);
  av_freep(&s->band_pixels);
}
