// The shown frame as a texture: YUV planes uploaded as they are; other pixel
// formats were turned into YUV 4:2:0 on the video thread.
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

SDL_YUV_CONVERSION_MODE tvk_frame_colours(const AVFrame* f) {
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

// The SDL texture format of a frame the video thread left as it is or converted;
// 0 for any other.
static uint32_t texture_format(const AVFrame* f) {
  switch (f->format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
      return SDL_PIXELFORMAT_IYUV;
    case AV_PIX_FMT_NV12:
      return SDL_PIXELFORMAT_NV12;
    default:
      return 0;
  }
}

// Video thread: a frame SDL does not take as it stands becomes YUV 4:2:0 (full
// range kept full; RGB turned into video-range BT.601, which the copy is marked
// with). Null when it cannot be converted.
AVFrame* tvk_frame_uploadable(SwsContext** sws, AVFrame* f) {
  if (texture_format(f)) return f;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(f->format));
  bool rgb = desc && (desc->flags & AV_PIX_FMT_FLAG_RGB);
  bool full = jpeg_format(f->format);
  AVFrame* c = av_frame_alloc();
  if (!c) return nullptr;
  c->format = full ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
  c->width = f->width;
  c->height = f->height;
  *sws = sws_getCachedContext(*sws, f->width, f->height, AVPixelFormat(f->format), f->width,
                              f->height, AVPixelFormat(c->format), SWS_BICUBIC, nullptr, nullptr,
                              nullptr);
  if (!*sws || av_frame_get_buffer(c, 0) < 0 || av_frame_copy_props(c, f) < 0) {
    av_frame_free(&c);
    return nullptr;
  }
  sws_scale(*sws, f->data, f->linesize, 0, f->height, c->data, c->linesize);
  c->color_range = rgb ? AVCOL_RANGE_MPEG : full ? AVCOL_RANGE_JPEG : f->color_range;
  c->colorspace = rgb ? AVCOL_SPC_BT470BG : f->colorspace;
  return c;
}

static void upload(TvkMovie* m) {
  SDL_Renderer* r = kit_renderer();
  const AVFrame* f = m->current;
  if (!r || !f) return;
  const AVFrame* u = f;
  uint32_t format = texture_format(u);
  if (!format) return;
  // SDL fixes a YUV texture's matrix and range when it makes the texture (and
  // converts with the setting of the moment where it has no YUV shaders).
  int mode = tvk_frame_colours(u);
  SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_MODE(mode));
  int tw = 0, th = 0;
  if (m->texture) SDL_QueryTexture(m->texture, nullptr, nullptr, &tw, &th);
  if (!m->texture || m->texture_format != format || tw != u->width || th != u->height ||
      m->yuv_mode != mode) {
    kit_texture_destroy(m->texture);
    // Static: updated from the frame's own planes, it needs no copy of them on the CPU,
    // which a streaming texture keeps.
    m->texture = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, u->width, u->height);
    m->texture_format = format;
    m->yuv_mode = mode;
    if (!m->texture) return;
    // Filtered wherever it is drawn scaled; drawn pixel for pixel it is sampled nearest.
    SDL_SetTextureScaleMode(m->texture, SDL_ScaleModeLinear);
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
  *texture = m->texture;
  *w = m->width;
  *h = m->height;
  return m->texture != nullptr;
}

bool tvk_movie_size(void* movie, int* w, int* h) {
  TvkMovie* m = static_cast<TvkMovie*>(movie);
  if (!m) return false;
  tvk_movie_advance(m);
  if (!m->texture && !(m->current && texture_format(m->current))) return false;
  *w = m->width;
  *h = m->height;
  return true;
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

bool tvk_test_movie_has_texture(int movie) {
  TvkMovie* m = tvk_find_movie(movie);
  return m && m->texture;
}

bool tvk_test_movie_uploads_as_is(int movie) {
  TvkMovie* m = tvk_find_movie(movie);
  return m && m->current && texture_format(m->current) != 0;
}

int tvk_test_movie_demux_wakes(int movie) {
  TvkMovie* m = tvk_find_movie(movie);
  return m ? m->demux_wakes.load() : -1;
}
