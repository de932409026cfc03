// The shown frame made once into the pixels it covers in the window, for a renderer
// that draws on the CPU: there a YUV texture drawn scaled costs several times what
// this does, and the window takes the result 1:1.
//
// Scaled, the frame is filtered as players filter it: libswscale scales its planes to
// the size shown (cheaper than filtering into BGRA at once), and a band of scaled rows
// at a time is turned into BGRA with the matrix and range SDL gives the YUV texture,
// mirrored or turned while it is in the cache and uploaded into its place: no
// window-sized BGRA buffer is kept. At its own size the frame's planes go to the
// converter as they are, pixel for pixel.
#include <algorithm>

#include "platform/av/av.h"
#include "platform/av/test_hooks.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

namespace {

// The cheapest of libswscale's filters that stays within 0.98 SSIM of a lanczos
// scaling of fine lines and small text both ways (0.75x and 1.67x); bilinear does
// not (bench/bench_players.sh, tests/platform/test_av_filtered.cpp).
constexpr int kScaleFilter = SWS_BICUBIC;
constexpr int kSameSize = SWS_POINT;  // converts without scaling: sizes in and out are the same
constexpr int kSdlSdHeight = 576;  // SDL's automatic matrix: BT.601 up to this height, else BT.709
constexpr int kRowAlign = 64;      // the converter's widest stores
constexpr int kBandRows = 32;      // scaled rows converted, placed and uploaded at a time
constexpr int kIdleFrames = 60;    // window frames, about a second, a copy not drawn is kept

int aligned(int bytes) { return (bytes + kRowAlign - 1) / kRowAlign * kRowAlign; }
int aligned_pitch(int w) { return aligned(w * 4); }

bool same_request(const KitMovieCopy& a, const KitMovieCopy& b) {
  return a.w == b.w && a.h == b.h && a.mirror == b.mirror && a.upside_down == b.upside_down &&
         a.turned == b.turned;
}

// The matrix and range SDL gives the frame's YUV texture, as libswscale names them.
void frame_colours(const AVFrame* f, int* space, int* full) {
  SDL_YUV_CONVERSION_MODE mode = tvk_frame_colours(f);
  if (mode == SDL_YUV_CONVERSION_AUTOMATIC) {
    mode = f->height <= kSdlSdHeight ? SDL_YUV_CONVERSION_BT601 : SDL_YUV_CONVERSION_BT709;
  }
  *space = mode == SDL_YUV_CONVERSION_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
  *full = mode == SDL_YUV_CONVERSION_JPEG ? 1 : 0;
}

// A context from in_w x in_h of `format` to w x h of `to`, kept while they stay the
// same; with colours_of set, its matrix and range are that frame's. (libswscale's own
// cache makes some contexts anew at every call, their colours lost.)
SwsContext* context(TvkConverter* c, int format, int in_w, int in_h, int w, int h, AVPixelFormat to, int flags,
                    const AVFrame* colours_of) {
  int space = -1, full = -1;
  if (colours_of) frame_colours(colours_of, &space, &full);
  const int key[kConverterKey] = {in_w, in_h, format, w, h, to, flags, space, full};
  if (c->sws && std::equal(key, key + kConverterKey, c->key)) return c->sws;
  sws_freeContext(c->sws);
  c->sws = sws_getContext(in_w, in_h, AVPixelFormat(format), w, h, to, flags, nullptr, nullptr, nullptr);
  if (!c->sws) return nullptr;
  if (colours_of) {
    sws_setColorspaceDetails(c->sws, sws_getCoefficients(space), full, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                             1 << 16, 1 << 16);
  }
  std::copy(key, key + kConverterKey, c->key);
  return c->sws;
}

int64_t bytes_held = 0;  // by every movie's buffers (window thread)

void release(uint8_t** buffer, size_t* held) {
  av_freep(buffer);
  bytes_held -= static_cast<int64_t>(*held);
  *held = 0;
}

// Grows *buffer to hold bytes; false when it cannot.
bool room_for(uint8_t** buffer, size_t* held, size_t bytes) {
  if (bytes <= *held) return true;
  release(buffer, held);
  *buffer = static_cast<uint8_t*>(av_malloc(bytes));
  if (!*buffer) return false;
  *held = bytes;
  bytes_held += static_cast<int64_t>(bytes);
  return true;
}

// A texture with room for w x h; it only grows, so a size that changes from frame to
// frame (a zoom) makes nothing new once the largest was seen.
bool make_room(TvkScaled* s, int w, int h) {
  if (s->texture && w <= s->room_w && h <= s->room_h) return true;
  int room_w = std::max(w, s->room_w), room_h = std::max(h, s->room_h);
  kit_texture_destroy(s->texture);
  s->serial = 0;
  s->room_w = s->room_h = 0;
  s->texture = kit_copy_texture_new(room_w, room_h, false);
  if (!s->texture) return false;
  s->room_w = room_w;
  s->room_h = room_h;
  return true;
}

// The frame's planes as the converter takes them: the frame itself at its own size,
// else scaled into s->planes (4:2:0, range and format kept).
struct Planes {
  const uint8_t* data[4] = {};
  int linesize[4] = {};
  int format = 0;
  int w = 0, h = 0;
  int log2_chroma_h = 0;
};

// Rows first .. first + rows - 1 of p into s->band as BGRA, the last row first when
// reversed.
bool convert_band(TvkScaled* s, const Planes& p, const AVFrame* f, int first, int rows, bool reversed) {
  // Every band has kBandRows rows but perhaps the last: each height keeps a context.
  TvkConverter* c = rows == kBandRows ? &s->colours : &s->last_colours;
  SwsContext* sws = context(c, p.format, p.w, rows, p.w, rows, AV_PIX_FMT_BGRA, kSameSize, f);
  if (!sws) return false;
  const uint8_t* planes[4] = {};
  for (int i = 0; i < 4 && p.data[i]; i++) {
    int row = i == 0 || i == 3 ? first : first >> p.log2_chroma_h;
    planes[i] = p.data[i] + static_cast<ptrdiff_t>(row) * p.linesize[i];
  }
  int pitch = aligned_pitch(p.w);
  uint8_t* to[4] = {s->band + (reversed ? static_cast<size_t>(rows - 1) * pitch : 0), nullptr, nullptr, nullptr};
  int strides[4] = {reversed ? -pitch : pitch, 0, 0, 0};
  return sws_scale(sws, planes, p.linesize, 0, rows, to, strides) == rows;
}

// The band just converted (the planes' rows first .. first + rows - 1) into its place
// in the texture. Upright, planes rows are the window's rows; turned, its columns.
bool place_band(TvkScaled* s, const KitMovieCopy& c, int width, int first, int rows) {
  int pitch = aligned_pitch(width);
  if (!c.turned) {
    if (c.mirror) {
      for (int j = 0; j < rows; j++) {
        uint32_t* row = reinterpret_cast<uint32_t*>(s->band + static_cast<size_t>(j) * pitch);
        std::reverse(row, row + width);
      }
    }
    SDL_Rect area{0, c.upside_down ? c.h - first - rows : first, c.w, rows};
    return SDL_UpdateTexture(s->texture, &area, s->band, pitch) == 0;
  }
  // Turned: the band's rows become a strip of `rows` columns, its columns the rows.
  int strip_pitch = rows * 4;
  for (int x = 0; x < width; x++) {
    int y = c.mirror ? width - 1 - x : x;
    uint32_t* to = reinterpret_cast<uint32_t*>(s->strip + static_cast<size_t>(y) * strip_pitch);
    for (int j = 0; j < rows; j++) {
      const uint32_t* from = reinterpret_cast<const uint32_t*>(s->band + static_cast<size_t>(j) * pitch);
      to[c.upside_down ? rows - 1 - j : j] = from[x];
    }
  }
  SDL_Rect area{c.upside_down ? c.w - first - rows : first, 0, rows, c.h};
  return SDL_UpdateTexture(s->texture, &area, s->strip, strip_pitch) == 0;
}

// The planes converted and placed a band of rows at a time.
bool pass_on(TvkScaled* s, const Planes& p, const AVFrame* f, const KitMovieCopy& c) {
  bool reversed = !c.turned && c.upside_down;
  for (int first = 0; first < p.h; first += kBandRows) {
    int rows = std::min(kBandRows, p.h - first);
    if (!convert_band(s, p, f, first, rows, reversed) || !place_band(s, c, p.w, first, rows)) return false;
  }
  return true;
}

// The frame's layout under its plain name: the range is the converter's setting (a
// full-range name only draws libswscale's warning).
int plain(int format) { return format == AV_PIX_FMT_YUVJ420P ? AV_PIX_FMT_YUV420P : format; }

Planes frame_planes(const AVFrame* f) {
  Planes p;
  for (int i = 0; i < 4; i++) {
    p.data[i] = f->data[i];
    p.linesize[i] = f->linesize[i];
  }
  p.format = plain(f->format);
  p.w = f->width;
  p.h = f->height;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(f->format));
  p.log2_chroma_h = desc ? desc->log2_chroma_h : 0;
  return p;
}

// The frame scaled to w x h by the filter, then passed on.
bool scale(TvkScaled* s, const AVFrame* f, const KitMovieCopy& c, int w, int h) {
  // Scaled as they are, without a change of range.
  Planes p;
  p.format = AV_PIX_FMT_YUV420P;
  p.w = w;
  p.h = h;
  p.log2_chroma_h = 1;
  // Rows aligned and room to spare at the end: the scaler's and converter's widest
  // loads and stores run past a row's last pixel.
  int luma_pitch = aligned(w), chroma_pitch = aligned((w + 1) / 2);
  size_t luma = static_cast<size_t>(luma_pitch) * h, chroma = static_cast<size_t>(chroma_pitch) * ((h + 1) / 2);
  if (!room_for(&s->planes, &s->planes_bytes, luma + 2 * chroma + kRowAlign)) return false;
  uint8_t* planes[4] = {s->planes, s->planes + luma, s->planes + luma + chroma, nullptr};
  int strides[4] = {luma_pitch, chroma_pitch, chroma_pitch, 0};
  for (int i = 0; i < 3; i++) {
    p.data[i] = planes[i];
    p.linesize[i] = strides[i];
  }
  SwsContext* sws = context(&s->scaler, plain(f->format), f->width, f->height, w, h, AVPixelFormat(p.format),
                            kScaleFilter, nullptr);
  if (!sws) return false;
  // One call: fed a band of rows at a time, the scaler costs more.
  if (sws_scale(sws, f->data, f->linesize, 0, f->height, planes, strides) != h) return false;
  return pass_on(s, p, f, c);
}

bool make(TvkScaled* s, const AVFrame* f, const KitMovieCopy& c) {
  // The planes' size: turned, the frame's columns run down the window.
  int w = c.turned ? c.h : c.w, h = c.turned ? c.w : c.h;
  if (!room_for(&s->band, &s->band_bytes, static_cast<size_t>(aligned_pitch(w)) * kBandRows)) return false;
  if (c.turned && !room_for(&s->strip, &s->strip_bytes, static_cast<size_t>(w) * kBandRows * 4)) return false;
  if (w != f->width || h != f->height) return scale(s, f, c, w, h);
  return pass_on(s, frame_planes(f), f, c);
}

void give(const TvkScaled* s, KitMovieCopy* c) {
  c->texture = s->texture;
  c->room_w = s->room_w;
  c->room_h = s->room_h;
}

}  // namespace

bool tvk_movie_copy(void* movie, KitMovieCopy* c, bool keep) {
  TvkMovie* m = static_cast<TvkMovie*>(movie);
  if (!m || c->w <= 0 || c->h <= 0) return false;
  tvk_movie_advance(m);
  const AVFrame* f = m->current;
  if (!f || f->width <= 0 || f->height <= 0) return false;
  TvkScaled* s = &m->scaled;
  s->idle = 0;
  if (s->texture && s->serial == m->shown_serial && same_request(s->made, *c)) {
    give(s, c);
    return true;
  }
  if (keep || !make_room(s, c->w, c->h)) return false;
  s->serial = 0;
  kit_texture_changing(s->texture);  // a frame that drew the old picture is drawn again
  if (!make(s, f, *c)) return false;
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
  for (TvkConverter* c : {&s->scaler, &s->colours, &s->last_colours}) {
    sws_freeContext(c->sws);
    *c = TvkConverter{};
  }
  kit_texture_destroy(s->texture);
  s->texture = nullptr;
  s->room_w = s->room_h = 0;
  s->serial = 0;
  release(&s->planes, &s->planes_bytes);
  release(&s->band, &s->band_bytes);
  release(&s->strip, &s->strip_bytes);
}

void tvk_scaled_frame_passed(TvkScaled* s) {
  if ((s->texture || s->planes) && ++s->idle > kIdleFrames) tvk_scaled_free(s);
}

int64_t tvk_test_copy_bytes() { return bytes_held; }
