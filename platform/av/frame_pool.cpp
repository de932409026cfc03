// Picture buffers for a movie's video decoder. FFmpeg's own pools clear every new
// buffer with memset, page by page through faults; at a movie's start, with a frame
// being decoded on every thread, that was most of the first frame's cost. These are
// mapped zeroed and filled in by the kernel in one call each, and reused as FFmpeg's.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <sys/mman.h>

#include <cstdint>
#include <mutex>

#include "platform/av/av.h"

namespace {

// Plane starts and rows, aligned for the widest vector loads FFmpeg makes.
constexpr int kPlaneAlign = 64;
// Past a plane's end FFmpeg's own pools leave 16 bytes for the decoders' overreads.
constexpr size_t kOverread = 16;
constexpr int kPlanes = 4;

struct FramePools {
  std::mutex lock;  // frame threads may ask at once
  AVBufferPool* pools[kPlanes] = {};
  int format = -1, width = 0, height = 0;
  int linesize[kPlanes] = {};
};

void unmap(void* size, uint8_t* data) { munmap(data, reinterpret_cast<size_t>(size)); }

AVBufferRef* mapped(void*, size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  AVBufferRef* b = av_buffer_create(static_cast<uint8_t*>(p), size, unmap, reinterpret_cast<void*>(size), 0);
  if (!b) munmap(p, size);
  return b;
}

void drop_pools(FramePools* fp) {
  for (AVBufferPool*& pool : fp->pools) av_buffer_pool_uninit(&pool);
  fp->format = -1;
}

// Rows widened until every plane's row is aligned, as FFmpeg's own pools lay them out.
bool make_pools(FramePools* fp, AVCodecContext* c, const AVFrame* f) {
  drop_pools(fp);
  int w = f->width, h = f->height;
  int row_align[AV_NUM_DATA_POINTERS];
  avcodec_align_dimensions2(c, &w, &h, row_align);
  AVPixelFormat format = static_cast<AVPixelFormat>(f->format);
  int linesize[kPlanes];
  for (int tries = 0;; tries++) {
    if (tries > 16 || av_image_fill_linesizes(linesize, format, w) < 0) return false;
    bool aligned = true;
    for (int i = 0; i < kPlanes; i++) {
      int a = row_align[i] > kPlaneAlign ? row_align[i] : kPlaneAlign;
      if (linesize[i] % a) aligned = false;
    }
    if (aligned) break;
    w += w & ~(w - 1);
  }
  size_t sizes[kPlanes];
  ptrdiff_t strides[kPlanes];
  for (int i = 0; i < kPlanes; i++) strides[i] = linesize[i];
  if (av_image_fill_plane_sizes(sizes, format, h, strides) < 0) return false;
  for (int i = 0; i < kPlanes; i++) {
    fp->linesize[i] = linesize[i];
    if (sizes[i] == 0) continue;
    fp->pools[i] = av_buffer_pool_init2(sizes[i] + kOverread + kPlaneAlign - 1, nullptr, mapped, nullptr);
    if (!fp->pools[i]) {
      drop_pools(fp);
      return false;
    }
  }
  fp->format = f->format;
  fp->width = f->width;
  fp->height = f->height;
  return true;
}

// Plain planar pictures in system memory only: anything else FFmpeg lays out itself.
bool ours(const AVCodecContext* c, const AVFrame* f) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
  return c->opaque && (c->codec->capabilities & AV_CODEC_CAP_DR1) && d &&
         !(d->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM));
}

int frame_buffer(AVCodecContext* c, AVFrame* f, int flags) {
  if (!ours(c, f)) return avcodec_default_get_buffer2(c, f, flags);
  FramePools* fp = static_cast<FramePools*>(c->opaque);
  std::lock_guard<std::mutex> hold(fp->lock);
  if ((fp->format != f->format || fp->width != f->width || fp->height != f->height) && !make_pools(fp, c, f)) {
    return avcodec_default_get_buffer2(c, f, flags);
  }
  for (int i = 0; i < kPlanes && fp->pools[i]; i++) {
    f->buf[i] = av_buffer_pool_get(fp->pools[i]);
    if (!f->buf[i]) {
      av_frame_unref(f);
      return AVERROR(ENOMEM);
    }
    uintptr_t start = reinterpret_cast<uintptr_t>(f->buf[i]->data);
    f->data[i] = reinterpret_cast<uint8_t*>((start + kPlaneAlign - 1) & ~uintptr_t(kPlaneAlign - 1));
    f->linesize[i] = fp->linesize[i];
  }
  f->extended_data = f->data;
  return 0;
}

}  // namespace

void tvk_frame_pools_use(AVCodecContext* c) {
  c->opaque = new FramePools;
  c->get_buffer2 = frame_buffer;
#if LIBAVCODEC_VERSION_MAJOR < 60
  // Until then FFmpeg takes a callback it is not told is thread-safe on the thread that
  // feeds the decoder, and holds the frame threads for it. (From 60 on every one is.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  c->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
}

void tvk_free_pooled_decoder(AVCodecContext** c) {
  FramePools* fp = *c ? static_cast<FramePools*>((*c)->opaque) : nullptr;
  avcodec_free_context(c);
  if (!fp) return;
  drop_pools(fp);  // each pool goes once the last picture from it is let go
  delete fp;
}
