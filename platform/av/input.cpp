// Opening containers through our own I/O, so that a name is only ever a local file,
// and only with the demuxers of plain movie and sound files.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/av/av.h"

extern "C" {
#include <libavutil/dict.h>
}

// Containers users name by extension. Never a demuxer that opens other files or
// reads without end (playlists, concat, DASH, IMF, image sequences).
static const char kDemuxers[] =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,asf,ogg,mpeg,mpegts,mpegvideo,flv,"
    "wav,w64,mp3,flac,aac,ac3,eac3,dts,aiff,caf,au,amr,ape,wv,tta,mpc,mpc8,dv,mxf,rm,"
    "nut,ivf,h264,hevc,m4v,truehd";

static bool interrupted(const TvkInput* in) {
  const std::atomic<bool>* cancel = in->cancel;
  return (cancel && cancel->load()) || (in->stop && in->stop->load());
}

static int interrupt_callback(void* opaque) { return interrupted(static_cast<TvkInput*>(opaque)); }

// Whatever a demuxer asks for, no second file is opened.
static int refuse_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

static int file_read(void* opaque, uint8_t* buf, int size) {
  TvkInput* in = static_cast<TvkInput*>(opaque);
  if (interrupted(in)) return AVERROR_EXIT;
  size_t n = fread(buf, 1, size, in->file);
  return n > 0 ? int(n) : AVERROR_EOF;
}

static int64_t file_seek(void* opaque, int64_t offset, int whence) {
  TvkInput* in = static_cast<TvkInput*>(opaque);
  if (whence & AVSEEK_SIZE) return in->size;
  whence &= ~AVSEEK_FORCE;
  if (fseeko(in->file, offset, whence) != 0) return -1;
  return ftello(in->file);
}

static int memory_read(void* opaque, uint8_t* buf, int size) {
  TvkInput* in = static_cast<TvkInput*>(opaque);
  int64_t left = in->size - in->pos;
  if (left <= 0) return AVERROR_EOF;
  int n = left < size ? int(left) : size;
  memcpy(buf, in->memory + in->pos, n);
  in->pos += n;
  return n;
}

static int64_t memory_seek(void* opaque, int64_t offset, int whence) {
  TvkInput* in = static_cast<TvkInput*>(opaque);
  if (whence & AVSEEK_SIZE) return in->size;
  whence &= ~AVSEEK_FORCE;
  int64_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? in->pos + offset
               : whence == SEEK_END ? in->size + offset : -1;
  if (to < 0 || to > in->size) return -1;
  in->pos = to;
  return to;
}

// Probes and reads the stream headers over in->io.
static bool open_container(TvkInput* in, const char* path, bool memory) {
  const int buffer_size = 64 * 1024;
  uint8_t* buffer = static_cast<uint8_t*>(av_malloc(buffer_size));
  if (!buffer) return false;
  in->io = avio_alloc_context(buffer, buffer_size, 0, in, memory ? memory_read : file_read,
                              nullptr, memory ? memory_seek : file_seek);
  if (!in->io) {
    av_free(buffer);
    return false;
  }
  in->fmt = avformat_alloc_context();
  if (!in->fmt) return false;
  in->fmt->pb = in->io;
  in->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  in->fmt->format_whitelist = av_strdup(kDemuxers);
  in->fmt->io_open = refuse_open;
  in->fmt->interrupt_callback.callback = interrupt_callback;
  in->fmt->interrupt_callback.opaque = in;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // The name only helps probing; it is never opened by FFmpeg.
  int err = avformat_open_input(&in->fmt, path, nullptr, &options);
  av_dict_free(&options);
  if (err < 0) {
    in->fmt = nullptr;  // freed by avformat_open_input
    return false;
  }
  if (avformat_find_stream_info(in->fmt, nullptr) < 0) return false;
  return true;
}

bool tvk_input_open_file(TvkInput* in, const char* path, int fd) {
  in->file = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (!in->file) {
    if (fd >= 0) close(fd);
    return false;
  }
  if (fseeko(in->file, 0, SEEK_END) == 0) in->size = ftello(in->file);
  fseeko(in->file, 0, SEEK_SET);
  if (in->size <= 0) return false;
  return open_container(in, path, false);
}

bool tvk_input_open_memory(TvkInput* in, const char* path, int fd) {
  if (fd < 0) return false;
  off_t size = lseek(fd, 0, SEEK_END);
  bool ok = size > 0 && size <= (off_t(1) << 31) && lseek(fd, 0, SEEK_SET) == 0;
  in->memory = ok ? static_cast<uint8_t*>(av_malloc(size)) : nullptr;
  int64_t got = 0;
  while (in->memory && got < size && !interrupted(in)) {
    ssize_t n = read(fd, in->memory + got, size_t(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  close(fd);
  if (!in->memory || got != size) return false;
  in->size = size;
  return open_container(in, path, true);
}

void tvk_input_close(TvkInput* in) {
  if (in->fmt) avformat_close_input(&in->fmt);
  if (in->io) {
    av_freep(&in->io->buffer);
    avio_context_free(&in->io);
  }
  if (in->file) fclose(in->file);
  in->file = nullptr;
  av_freep(&in->memory);
  in->size = in->pos = 0;
}

double tvk_input_origin(const TvkInput* in) {
  if (!in->fmt || in->fmt->start_time == AV_NOPTS_VALUE) return 0;
  return in->fmt->start_time / double(AV_TIME_BASE);
}

AVCodecContext* tvk_open_decoder(AVStream* stream, int threads) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  if (avcodec_parameters_to_context(c, stream->codecpar) < 0) {
    avcodec_free_context(&c);
    return nullptr;
  }
  c->pkt_timebase = stream->time_base;
  c->thread_count = threads;
  if (avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}
