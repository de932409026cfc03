// Opening containers through our own I/O, so that a name is only ever a local file,
// and only with the demuxers of plain movie and sound files; reading them within
// the bounds of bounds.h.
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/av/av.h"
#include "platform/sdl/picture.h"

extern "C" {
#include <libavutil/dict.h>
}

static constexpr int kLeastProbeScore = AVPROBE_SCORE_RETRY + 1;

// Containers users name by extension. Never a demuxer that opens other files or
// reads without end (playlists, concat, DASH, IMF, image sequences).
static const char kDemuxers[] =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,asf,ogg,mpeg,mpegts,mpegvideo,flv,"
    "wav,w64,mp3,flac,aac,ac3,eac3,dts,aiff,caf,au,amr,ape,wv,tta,mpc,mpc8,dv,mxf,rm,"
    "nut,ivf,h264,hevc,m4v,truehd";

// The watch of a load still going, else null.
static KitLoadWatch* load_watch(TvkInput* in) { return in->loading ? in->watch.get() : nullptr; }

static bool interrupted(TvkInput* in) {
  if (in->stop && in->stop->load()) return true;
  if (!kit_load_given_up(load_watch(in))) return false;
  in->given_up = true;
  return true;
}

// While probing, FFmpeg asks before each packet.
static int interrupt_callback(void* opaque) {
  TvkInput* in = static_cast<TvkInput*>(opaque);
  if (interrupted(in)) return 1;
  if (in->probe_packets >= 0) {
    in->unproductive = 0;
    // Probing stops here with what it found so far.
    if (++in->probe_packets > kProbePackets) return 1;
  }
  return 0;
}

// Whatever a demuxer asks for, no second file is opened.
static int refuse_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

// Up to want bytes; 0 with *error set (an errno) when the device failed, 0 with
// *error 0 at the end of the file.
static size_t read_some(TvkInput* in, uint8_t* buf, size_t want, int* error) {
  *error = 0;
  int64_t fault = in->fault_left;
  if (fault == 0) {
    *error = in->fault_error;
    return 0;
  }
  if (fault > 0 && int64_t(want) > fault) want = size_t(fault);
  for (;;) {
    clearerr(in->file);  // so that ferror speaks of this read alone
    errno = 0;
    size_t n = fread(buf, 1, want, in->file);
    if (fault > 0) in->fault_left -= int64_t(n);
    if (n > 0 || !ferror(in->file)) return n;
    int e = errno != 0 ? errno : EIO;
    if (e != EINTR || interrupted(in)) {
      *error = e;
      return 0;
    }
  }
}

// A failed read of a file playing: whether the file still answers tells a damaged spot
// from a device gone. Asked before the error goes back, so the answer is in before the
// item can end on it.
static void note_read(TvkInput* in, size_t n, int error, int64_t at) {
  bool failed = n == 0 && error != 0;
  in->damaged = false;
  in->read_failed = failed;
  if (!failed || in->loading) return;
  bool gone_for_the_test = in->fault_left == 0 && !in->fault_answers;
  in->damaged = !gone_for_the_test && tvk_file_answers(in->path.c_str(), at);
}

void tvk_input_reads_anew(TvkInput* in) {
  in->read_failed = false;
  in->damaged = false;
}

static int file_read(void* opaque, uint8_t* buf, int size) {
  TvkInput* in = static_cast<TvkInput*>(opaque);
  if (interrupted(in)) return AVERROR_EXIT;
  int64_t left = in->read_limit - in->unproductive;
  if (left <= 0) in->cut = true;  // and stays so until a seek
  if (in->cut) return AVERROR_EOF;
  size_t want = size < left ? size_t(size) : size_t(left);
  KitLoadWatch* watch = load_watch(in);
  if (!kit_load_may_read(watch, ftello(in->file), int64_t(want))) {
    in->given_up = true;
    return AVERROR_EXIT;
  }
  int error;
  int64_t at = ftello(in->file);
  size_t n = read_some(in, buf, want, &error);
  kit_load_moved(watch);
  in->unproductive += int64_t(n);
  note_read(in, n, error, at);
  if (n > 0) return int(n);
  return error != 0 ? AVERROR(error) : AVERROR_EOF;
}

static int64_t file_seek(void* opaque, int64_t offset, int whence) {
  TvkInput* in = static_cast<TvkInput*>(opaque);
  if (whence & AVSEEK_SIZE) return in->size;
  whence &= ~AVSEEK_FORCE;
  if (whence == SEEK_SET) offset += in->start;
  if (fseeko(in->file, offset, whence) != 0) return -1;
  int64_t at = ftello(in->file) - in->start;
  if (at < 0) {
    fseeko(in->file, in->start, SEEK_SET);
    return -1;
  }
  return at;
}

// The 10 bytes at `at`, read for the load.
static bool read_tag_head(TvkInput* in, int64_t at, unsigned char* h) {
  KitLoadWatch* watch = load_watch(in);
  if (!kit_load_may_read(watch, at, 10) || fseeko(in->file, at, SEEK_SET) != 0) return false;
  bool got = fread(h, 1, 10, in->file) == 10;
  kit_load_moved(watch);
  return got;
}

// A leading ID3v2 tag holds only names and pictures, and FFmpeg reads a picture in
// it whole, however large: the container is taken to start after the tags. A tag
// that claims the rest of the file is left to the demuxer.
static int64_t past_leading_tags(TvkInput* in, int64_t size) {
  int64_t at = 0;
  unsigned char h[10];
  while (at + 10 <= size && read_tag_head(in, at, h) && memcmp(h, "ID3", 3) == 0 && h[3] != 0xFF &&
         h[4] != 0xFF && (h[6] | h[7] | h[8] | h[9]) < 0x80) {
    int64_t length = 10 + ((int64_t{h[6]} << 21) | (h[7] << 14) | (h[8] << 7) | h[9]);
    if (h[5] & 0x10) length += 10;  // a footer
    if (at + length >= size) break;
    at += length;
  }
  return at;
}

// A movie frame over the picture cap is refused before any is decoded.
static bool frames_within_cap(const AVFormatContext* fmt) {
  for (unsigned i = 0; i < fmt->nb_streams; i++) {
    const AVStream* st = fmt->streams[i];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
      continue;
    if (uint64_t(std::max(st->codecpar->width, 0)) * uint64_t(std::max(st->codecpar->height, 0)) >
        kPicturePixelCap)
      return false;
  }
  return true;
}

// Reads the stream headers, then probes the streams within the probing bounds.
// Decoders that probing opens refuse frames over the picture cap.
static bool find_streams(TvkInput* in, bool movie) {
  AVFormatContext* fmt = in->fmt;
  if (movie && !frames_within_cap(fmt)) return false;
  std::vector<AVDictionary*> options(fmt->nb_streams, nullptr);
  for (AVDictionary*& o : options) av_dict_set_int(&o, "max_pixels", int64_t(kPicturePixelCap), 0);
  in->probe_packets = 0;
  int err = avformat_find_stream_info(fmt, options.empty() ? nullptr : options.data());
  in->probe_packets = -1;
  for (AVDictionary*& o : options) av_dict_free(&o);
  // Stopped at the packet bound it still answers for every stream it could.
  if (err < 0 || interrupted(in)) return false;
  return !movie || frames_within_cap(fmt);
}

static bool open_container(TvkInput* in, const char* path, bool movie) {
  const int buffer_size = 64 * 1024;
  uint8_t* buffer = static_cast<uint8_t*>(av_malloc(buffer_size));
  if (!buffer) return false;
  in->io = avio_alloc_context(buffer, buffer_size, 0, in, file_read, nullptr, file_seek);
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
  in->fmt->probesize = kProbeBytes;
  in->fmt->max_analyze_duration = kProbeMicroseconds;
  in->fmt->fps_probe_size = kProbeRateFrames;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // The name only helps probing; it is never opened by FFmpeg.
  int err = avformat_open_input(&in->fmt, path, nullptr, &options);
  av_dict_free(&options);
  if (err < 0) {
    in->fmt = nullptr;  // freed by avformat_open_input
    return false;
  }
  // A container told by the file's name and not by its content (an .mp3 of zeros)
  // is none: its demuxer would read on and on looking for data.
  if (in->fmt->probe_score < kLeastProbeScore) return false;
  in->read_limit = movie ? kMovieReadGapBytes : kSoundReadGapBytes;
  in->unproductive = 0;  // the header is read
  return find_streams(in, movie);
}

bool tvk_input_open(TvkInput* in, const char* path, int fd, bool movie, std::shared_ptr<KitLoadWatch> watch) {
  in->path = path;
  in->watch = std::move(watch);
  in->loading = in->watch != nullptr;
  in->file = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (!in->file) {
    if (fd >= 0) close(fd);
    return false;
  }
  int64_t size = 0;
  if (fseeko(in->file, 0, SEEK_END) == 0) size = ftello(in->file);
  if (size <= 0) return false;
  in->start = past_leading_tags(in, size);
  in->size = size - in->start;
  in->unproductive = 0;
  in->read_limit = kHeaderReadBytes;
  if (fseeko(in->file, in->start, SEEK_SET) != 0) return false;
  return open_container(in, path, movie);
}

bool tvk_input_loaded(TvkInput* in) {
  in->loading = false;
  return !in->given_up && !in->read_failed;
}

void tvk_input_close(TvkInput* in) {
  if (in->fmt) avformat_close_input(&in->fmt);
  if (in->io) {
    av_freep(&in->io->buffer);
    avio_context_free(&in->io);
  }
  if (in->file) fclose(in->file);
  in->file = nullptr;
  in->watch.reset();
  in->start = in->size = in->unproductive = 0;
  in->cut = false;
}

int tvk_input_read(TvkInput* in, AVPacket* packet) {
  int err = av_read_frame(in->fmt, packet);
  if (err >= 0) in->unproductive = 0;
  return err;
}

double tvk_input_origin(const TvkInput* in) {
  if (!in->fmt || in->fmt->start_time == AV_NOPTS_VALUE) return 0;
  return in->fmt->start_time / double(AV_TIME_BASE);
}

void tvk_input_seek(TvkInput* in, double t) {
  AVFormatContext* fmt = in->fmt;
  in->unproductive = 0;  // a seek may read to find its place
  in->cut = false;
  int64_t ts = int64_t((t + tvk_input_origin(in)) * AV_TIME_BASE);
  if (t <= 0 || avformat_seek_file(fmt, -1, INT64_MIN, ts, ts, 0) < 0) {
    in->unproductive = 0;
    if (avformat_seek_file(fmt, -1, INT64_MIN, INT64_MIN, INT64_MIN, 0) < 0)
      av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE);
  }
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
  c->max_pixels = int64_t(kPicturePixelCap);
  if (avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}
