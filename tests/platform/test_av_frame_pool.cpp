// A movie's pictures decoded into the kit's own buffers are the pictures FFmpeg's own
// buffers give, in every layout the movies come in, and when the size or layout
// changes from one picture to the next.
#include <cstring>
#include <iterator>

#include "platform/av/av.h"
#include "test_av_media.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace {

// The first n pictures' packets of a file's video stream, and a copy of the stream's
// parameters to open decoders with.
struct Packets {
  AVFormatContext* fmt = nullptr;
  int stream = -1;
  std::vector<AVPacket*> packets;
  Packets(const std::string& path, int n) {
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return;
    avformat_find_stream_info(fmt, nullptr);
    stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* p = av_packet_alloc();
    while (stream >= 0 && static_cast<int>(packets.size()) < n && av_read_frame(fmt, p) >= 0) {
      if (p->stream_index == stream) packets.push_back(av_packet_clone(p));
      av_packet_unref(p);
    }
    av_packet_free(&p);
  }
  ~Packets() {
    for (AVPacket*& p : packets) av_packet_free(&p);
    avformat_close_input(&fmt);
  }
  AVStream* video() const { return fmt->streams[stream]; }
};

// Every picture the decoder gives for the packets, then for the end of them.
std::vector<AVFrame*> decode(AVCodecContext* c, const std::vector<AVPacket*>& packets) {
  std::vector<AVFrame*> out;
  auto take = [&] {
    for (AVFrame* f = av_frame_alloc(); avcodec_receive_frame(c, f) == 0; f = av_frame_alloc()) {
      out.push_back(f);
    }
  };
  for (AVPacket* p : packets) {
    avcodec_send_packet(c, p);
    take();
  }
  avcodec_send_packet(c, nullptr);
  take();
  return out;
}

void free_frames(std::vector<AVFrame*>* frames) {
  for (AVFrame*& f : *frames) av_frame_free(&f);
}

// Same size, layout and visible pixels, plane by plane (rows may be laid out apart).
::testing::AssertionResult same_picture(const AVFrame* a, const AVFrame* b) {
  if (a->format != b->format || a->width != b->width || a->height != b->height) {
    return ::testing::AssertionFailure() << "size or layout differs: " << a->width << "x" << a->height << " / "
                                         << b->width << "x" << b->height;
  }
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(a->format));
  for (int i = 0; i < 4 && a->data[i]; i++) {
    bool chroma = i == 1 || i == 2;
    int rows = chroma ? AV_CEIL_RSHIFT(a->height, d->log2_chroma_h) : a->height;
    int bytes = av_image_get_linesize(static_cast<AVPixelFormat>(a->format), a->width, i);
    for (int y = 0; y < rows; y++) {
      if (memcmp(a->data[i] + y * a->linesize[i], b->data[i] + y * b->linesize[i], bytes) != 0) {
        return ::testing::AssertionFailure() << "plane " << i << " row " << y << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(TvkFramePool, PicturesAreThoseOfFfmpegsOwnBuffers) {
  // H.264 4:2:0, 10-bit and 4:2:2, Theora 4:4:4, full-range Motion JPEG of an odd size.
  for (const char* file : {"good.mp4", "deep10.mp4", "yuv422.mp4", "good.ogv", "odd.avi"}) {
    SCOPED_TRACE(file);
    Packets in(tvk_media(file), 12);
    ASSERT_FALSE(in.packets.empty());
    AVCodecContext* pooled = tvk_open_decoder(in.video(), 0, true);
    AVCodecContext* plain = tvk_open_decoder(in.video(), 0, false);
    ASSERT_TRUE(pooled && plain);
    std::vector<AVFrame*> ours = decode(pooled, in.packets), theirs = decode(plain, in.packets);
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_GT(ours.size(), 0u);
    for (size_t k = 0; k < ours.size(); k++) EXPECT_TRUE(same_picture(ours[k], theirs[k])) << "picture " << k;
    tvk_free_pooled_decoder(&pooled);
    // Pictures outlive their decoder and its pools.
    for (const AVFrame* f : ours) EXPECT_EQ(f->width, ours[0]->width);
    free_frames(&ours);
    free_frames(&theirs);
    avcodec_free_context(&plain);
  }
}

TEST(TvkFramePool, ANewSizeOrLayoutTakesBuffersOfItsOwn) {
  // One Motion JPEG decoder given pictures of other sizes and samplings in turn: a
  // 161 x 121 4:4:4 movie frame, a 320 x 240 4:2:0 photo, a 1600 x 800 4:2:0 one (the
  // same layout, larger), the photo again and the movie's next frame.
  Packets movie(tvk_media("odd.avi"), 2);
  Packets photo(tvk_media("photo.jpg"), 1);
  Packets large(tvk_media("cells.jpg"), 1);
  ASSERT_EQ(movie.packets.size(), 2u);
  ASSERT_EQ(photo.packets.size(), 1u);
  ASSERT_EQ(large.packets.size(), 1u);
  std::vector<AVPacket*> turns = {movie.packets[0], photo.packets[0], large.packets[0], photo.packets[0],
                                  movie.packets[1]};
  AVCodecContext* pooled = tvk_open_decoder(movie.video(), 0, true);
  AVCodecContext* plain = tvk_open_decoder(movie.video(), 0, false);
  ASSERT_TRUE(pooled && plain);
  std::vector<AVFrame*> ours = decode(pooled, turns), theirs = decode(plain, turns);
  const int widths[] = {161, 320, 1600, 320, 161};
  ASSERT_EQ(ours.size(), std::size(widths));
  ASSERT_EQ(theirs.size(), std::size(widths));
  for (size_t k = 0; k < ours.size(); k++) {
    EXPECT_EQ(ours[k]->width, widths[k]);
    EXPECT_TRUE(same_picture(ours[k], theirs[k])) << "picture " << k;
  }
  free_frames(&ours);
  free_frames(&theirs);
  tvk_free_pooled_decoder(&pooled);
  avcodec_free_context(&plain);
}

}  // namespace
