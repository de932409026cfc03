// Decoding a picture held in memory with FFmpeg's image decoders, which are
// fuzzed upstream, fail on damage rather than loop, and refuse a frame over
// max_pixels; then converted to ARGB8888 by libswscale.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/sdl/picture.h"
#include "platform/sdl/sdl.h"

static_assert(kPicturePadding >= AV_INPUT_BUFFER_PADDING_SIZE);

namespace {

AVCodecID codec_of(PictureKind kind) {
  switch (kind) {
    case kPicturePng: return AV_CODEC_ID_PNG;
    case kPictureJpeg: return AV_CODEC_ID_MJPEG;
    case kPictureBmp: return AV_CODEC_ID_BMP;
    case kPictureTiff: return AV_CODEC_ID_TIFF;
    case kPictureGif: return AV_CODEC_ID_GIF;
    case kPictureWebp: return AV_CODEC_ID_WEBP;
    case kPictureNone: break;
  }
  return AV_CODEC_ID_NONE;
}

// The buffer stays the caller's: the packet only borrows it.
void keep_buffer(void*, uint8_t*) {}

AVFrame* decode_frame(const uint8_t* data, size_t size, const PictureHeader& header, int shrink) {
  const AVCodec* codec = avcodec_find_decoder(codec_of(header.kind));
  if (!codec || size > static_cast<size_t>(INT32_MAX) - kPicturePadding) return nullptr;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool decoded = false;
  if (ctx && packet && frame) {
    // The decoders check this against the full size before scaling and against
    // the padded allocation after: room for the padding, nothing larger than the
    // header claimed.
    ctx->max_pixels = static_cast<int64_t>((uint64_t{header.width} + 64) * header.height);
    ctx->lowres = shrink;
    ctx->thread_count = 1;
    // A damaged file's complaints sink below the default log level: the caller
    // reports the failure in one line.
    ctx->log_level_offset = AV_LOG_VERBOSE - AV_LOG_FATAL;
    packet->buf = av_buffer_create(const_cast<uint8_t*>(data), size + kPicturePadding, keep_buffer, nullptr,
                                   AV_BUFFER_FLAG_READONLY);
    packet->data = const_cast<uint8_t*>(data);
    packet->size = static_cast<int>(size);
    if (packet->buf && avcodec_open2(ctx, codec, nullptr) == 0 && avcodec_send_packet(ctx, packet) == 0) {
      int got = avcodec_receive_frame(ctx, frame);
      if (got == AVERROR(EAGAIN) && avcodec_send_packet(ctx, nullptr) == 0)
        got = avcodec_receive_frame(ctx, frame);
      decoded = got == 0;
    }
  }
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  if (!decoded) av_frame_free(&frame);
  return frame;
}

// libswscale warns about the JPEG-range formats: their plain twins and a range.
AVPixelFormat plain_format(AVPixelFormat f, bool* full_range) {
  switch (f) {
    case AV_PIX_FMT_YUVJ420P: *full_range = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: *full_range = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: *full_range = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: *full_range = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: *full_range = true; return AV_PIX_FMT_YUV411P;
    default: return f;
  }
}

bool carries_alpha(const AVFrame* frame) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  if (!desc) return false;
  if (!(desc->flags & AV_PIX_FMT_FLAG_PAL)) return (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
  // A palette always has an alpha byte: only an entry below opaque counts.
  const uint32_t* palette = reinterpret_cast<const uint32_t*>(frame->data[1]);
  for (int i = 0; palette && i < 256; i++) {
    if (palette[i] >> 24 != 0xFF) return true;
  }
  return false;
}

// Converted, and scaled down to out's size where it is smaller than the frame.
bool to_argb(const AVFrame* frame, const PicturePixels& out) {
  bool full_range = frame->color_range == AVCOL_RANGE_JPEG;
  AVPixelFormat from = plain_format(static_cast<AVPixelFormat>(frame->format), &full_range);
  // Chroma interpolated across, as a photo viewer shows it; exact rounding would
  // cost as much again as the decode.
  SwsContext* sws = sws_getContext(frame->width, frame->height, from, out.w, out.h, AV_PIX_FMT_RGB32,
                                   SWS_BILINEAR | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
  if (!sws) return false;
  const int* matrix =
      sws_getCoefficients(frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
  sws_setColorspaceDetails(sws, matrix, full_range ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                           1 << 16, 1 << 16);
  // RGB32 is a native-endian 0xAARRGGBB word, as SDL's ARGB8888.
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.data), nullptr, nullptr, nullptr};
  int strides[4] = {out.w * 4, 0, 0, 0};
  bool done = sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides) == out.h;
  sws_freeContext(sws);
  return done;
}

// The whole frame kept, within the largest texture.
void keep_all(const AVFrame* frame, int texture_limit, PicturePlan* plan) {
  PictureHeader decoded;
  decoded.width = static_cast<uint32_t>(frame->width);
  decoded.height = static_cast<uint32_t>(frame->height);
  PicturePlan whole = sdl_picture_plan(decoded, texture_limit, 0, 0, 1);
  plan->full_w = plan->keep_w = whole.full_w;
  plan->full_h = plan->keep_h = whole.full_h;
}

}  // namespace

bool sdl_picture_decode(const uint8_t* data, size_t size, const PictureHeader& header, int texture_limit,
                        PicturePlan* plan, PicturePixels* out, bool* decoded_alpha) {
  *out = PicturePixels{};
  *decoded_alpha = false;
  if (!data || plan->shrink < 0) return false;
  sdl_ffmpeg_log_limit();  // also when decoding before the kit starts
  AVFrame* frame = decode_frame(data, size, header, plan->shrink);
  int cap = sdl_picture_shrink(header);
  if (!frame && plan->shrink > cap) {
    // Some JPEG kinds (lossless ones) cannot be decoded scaled: libswscale scales them.
    plan->shrink = cap;
    frame = decode_frame(data, size, header, cap);
  }
  if (!frame) return false;
  uint64_t pixels =
      uint64_t(frame->width > 0 ? frame->width : 0) * uint64_t(frame->height > 0 ? frame->height : 0);
  // Whatever the decoder found, nothing over the cap goes on.
  bool done = false;
  if (pixels > 0 && pixels <= kPicturePixelCap) {
    uint64_t step = uint64_t{1} << plan->shrink;
    bool as_claimed = uint64_t(frame->width) == (header.width + step - 1) / step &&
                      uint64_t(frame->height) == (header.height + step - 1) / step;
    *decoded_alpha = carries_alpha(frame);
    if (!as_claimed) keep_all(frame, texture_limit, plan);
    if (*decoded_alpha) {
      plan->keep_w = plan->full_w;
      plan->keep_h = plan->full_h;
    }
    done = sdl_pixels_alloc(out, plan->keep_w, plan->keep_h) && to_argb(frame, *out);
    if (!done) sdl_pixels_free(out);
  }
  av_frame_free(&frame);
  return done;
}
