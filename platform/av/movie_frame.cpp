// The shown frame as a texture: YUV planes uploaded as they are, other pixel
// formats turned into YUV 4:2:0 first.
#include <cstring>

#include "platform/av/av.h"
#include "platform/av/test_hooks.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

static bool jpeg_format(int format) {
  return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P ||
         format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUVJ440P ||
         format == AV_PIX_FMT_YUVJ411P;
}

static SDL_YUV_CONVERSION_MODE conversion_mode(const AVFrame* f) {
  if (f->color_range == AVCOL_RANGE_JPEG || jpeg_format(f->format)) return SDL_YUV_CONVERSION_JPEG;
  switch (f->colorspace) {
    case AVCOL_SPC_BT709:
      return SDL_YUV_CONVERSION_BT709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:
      return SDL_YUV_CONVERSION_BT601;
    default:
      return SDL_YUV_CONVERSION_AUTOMATIC;  // unmarked: by size, as players do
  }
}

// The frame in a layout SDL takes: itself, or a 4:2:0 copy (full range kept full;
// RGB turned into video-range BT.601, which the copy is marked with).
static const AVFrame* uploadable(TvkMovie* m, const AVFrame* f, uint32_t* format) {
  switch (f->format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
      *format = SDL_PIXELFORMAT_IYUV;
      return f;
    case AV_PIX_FMT_NV12:
      *format = SDL_PIXELFORMAT_NV12;
      return f;
    default:
      break;
  }
  *format = SDL_PIXELFORMAT_IYUV;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(f->format));
  bool rgb = desc && (desc->flags & AV_PIX_FMT_FLAG_RGB);
  bool full = jpeg_format(f->format);
  AVPixelFormat target = full ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
  AVFrame* c = m->converted;
  if (!c || c->width != f->width || c->height != f->height || c->format != target) {
    av_frame_free(&m->converted);
    c = m->converted = av_frame_alloc();
    if (!c) return nullptr;
    c->format = target;
    c->width = f->width;
    c->height = f->height;
    if (av_frame_get_buffer(c, 0) < 0) {
      av_frame_free(&m->converted);
      return nullptr;
    }
  }
  m->sws = sws_getCachedContext(m->sws, f->width, f->height, AVPixelFormat(f->format), f->width,
                                f->height, target, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!m->sws) return nullptr;
  sws_scale(m->sws, f->data, f->linesize, 0, f->height, c->data, c->linesize);
  c->color_range = rgb ? AVCOL_RANGE_MPEG : full ? AVCOL_RANGE_JPEG : f->color_range;
  c->colorspace = rgb ? AVCOL_SPC_BT470BG : f->colorspace;
  return c;
}

static void upload(TvkMovie* m) {
  SDL_Renderer* r = kit_renderer();
  const AVFrame* f = m->current;
  if (!r || !f) return;
  uint32_t format = 0;
  const AVFrame* u = uploadable(m, f, &format);
  if (!u) return;
  // SDL fixes a YUV texture's matrix and range when it makes the texture (and
  // converts with the setting of the moment where it has no YUV shaders).
  int mode = conversion_mode(u);
  SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_MODE(mode));
  int tw = 0, th = 0;
  if (m->texture) SDL_QueryTexture(m->texture, nullptr, nullptr, &tw, &th);
  if (!m->texture || m->texture_format != format || tw != u->width || th != u->height ||
      m->yuv_mode != mode) {
    kit_texture_destroy(m->texture);
    m->texture = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, u->width, u->height);
    m->texture_format = format;
    m->yuv_mode = mode;
    if (!m->texture) return;
  }
  kit_texture_changing(m->texture);  // a frame that drew the old picture is drawn again
  if (format == SDL_PIXELFORMAT_NV12) {
    SDL_UpdateNVTexture(m->texture, nullptr, u->data[0], u->linesize[0], u->data[1], u->linesize[1]);
  } else {
    SDL_UpdateYUVTexture(m->texture, nullptr, u->data[0], u->linesize[0], u->data[1], u->linesize[1],
                         u->data[2], u->linesize[2]);
  }
  m->uploaded = true;
}

bool tvk_movie_texture(void* movie, SDL_Texture** texture, int* w, int* h) {
  TvkMovie* m = static_cast<TvkMovie*>(movie);
  if (!m) return false;
  tvk_movie_advance(m);
  if (!m->uploaded) upload(m);
  if (texture) *texture = m->texture;
  if (w) *w = m->width;
  if (h) *h = m->height;
  return m->texture != nullptr;
}

bool tvk_test_movie_luma(int movie, uint8_t* out, int max, int* w, int* h) {
  TvkMovie* m = tvk_find_movie(movie);
  if (!m || !m->current) return false;
  const AVFrame* f = m->current;
  *w = f->width;
  *h = f->height;
  if (f->width * f->height > max) return false;
  // Every YUV layout we decode keeps full-size luma in plane 0.
  for (int y = 0; y < f->height; y++) memcpy(out + y * f->width, f->data[0] + y * f->linesize[0], f->width);
  return true;
}

bool tvk_test_movie_shown(int movie, double* time, uint64_t* stamp) {
  TvkMovie* m = tvk_find_movie(movie);
  if (!m || !m->current) return false;
  *time = m->current_time;
  *stamp = m->shown_stamp;
  return true;
}

void tvk_test_movie_advance(int movie) {
  if (TvkMovie* m = tvk_find_movie(movie)) tvk_movie_advance(m);
}

int tvk_test_movie_seek_state(int movie) {
  TvkMovie* m = tvk_find_movie(movie);
  if (!m || !m->seek_pending) return 0;
  if (!m->restarted) return 2;
  TvkFrameQueue* q = &m->video_frames;
  std::lock_guard<std::mutex> hold(q->lock);
  return q->items.empty() && !q->finished ? 2 : 1;
}
