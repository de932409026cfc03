// One audio stream into mixer chunks: decode, keep the pitch at other play rates
// (atempo), resample to the mixer's rate and layout.
#include <cmath>
#include <cstring>

#include "platform/av/av.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

// The stream's channel layout as the decoder reports it, a default one where it names
// only a count; false when it cannot be copied.
static bool input_layout(const AVCodecContext* c, AVChannelLayout* layout) {
  if (c->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || c->ch_layout.nb_channels <= 0) {
    av_channel_layout_default(layout, c->ch_layout.nb_channels > 0 ? c->ch_layout.nb_channels : 2);
    return true;
  }
  return av_channel_layout_copy(layout, &c->ch_layout) >= 0;
}

static bool build_resampler(TvkAudioDecoder* d, AVChannelLayout* layout) {
  const AVCodecContext* c = d->codec;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  d->in_channels = layout->nb_channels;
  return swr_alloc_set_opts2(&d->resampler, &stereo, AV_SAMPLE_FMT_FLT, kMixRate, layout, c->sample_fmt,
                             c->sample_rate, 0, nullptr) >= 0 &&
         swr_init(d->resampler) >= 0;
}

static bool build_graph(TvkAudioDecoder* d, const AVChannelLayout& layout) {
  const TvkFilterCalls* f = tvk_filter_calls();
  if (!f) return false;
  d->filters = f;
  AVCodecContext* c = d->codec;
  d->graph = f->graph_alloc();
  if (!d->graph) return false;
  d->graph->nb_threads = 1;
  char layout_name[128] = "";
  av_channel_layout_describe(&layout, layout_name, sizeof layout_name);
  char args[256];
  snprintf(args, sizeof args, "time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
           c->sample_rate, c->sample_rate, av_get_sample_fmt_name(c->sample_fmt), layout_name);
  if (f->graph_create_filter(&d->source, f->get_by_name("abuffer"), "in", args, nullptr, d->graph) < 0)
    return false;
  if (f->graph_create_filter(&d->sink, f->get_by_name("abuffersink"), "out", nullptr, nullptr, d->graph) < 0)
    return false;
  char chain[256];
  snprintf(chain, sizeof chain, "atempo=%.6f,aresample=%d,aformat=sample_fmts=flt:channel_layouts=stereo:sample_rates=%d",
           d->rate, kMixRate, kMixRate);
  AVFilterInOut* outputs = f->inout_alloc();
  AVFilterInOut* inputs = f->inout_alloc();
  bool ok = outputs && inputs;
  if (ok) {
    outputs->name = av_strdup("in");
    outputs->filter_ctx = d->source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = d->sink;
    ok = f->graph_parse_ptr(d->graph, chain, &inputs, &outputs, nullptr) >= 0 &&
         f->graph_config(d->graph, nullptr) >= 0;
  }
  f->inout_free(&inputs);
  f->inout_free(&outputs);
  return ok;
}

bool tvk_audio_begin(TvkAudioDecoder* d, double start, double rate) {
  tvk_audio_end(d);
  avcodec_flush_buffers(d->codec);
  d->start = start;
  d->rate = rate;
  d->first_time = -1;
  d->out_frames = 0;
  d->in_samples = 0;
  // Zeroed: the copy frees what the layout it overwrites holds.
  AVChannelLayout layout = {};
  if (!input_layout(d->codec, &layout)) return false;
  bool ok = std::fabs(rate - 1.0) > 1e-6 ? build_graph(d, layout) : build_resampler(d, &layout);
  av_channel_layout_uninit(&layout);
  if (!ok) tvk_audio_end(d);
  return ok;
}

void tvk_audio_end(TvkAudioDecoder* d) {
  swr_free(&d->resampler);
  if (d->graph) d->filters->graph_free(&d->graph);
  d->source = d->sink = nullptr;
}

// Sound that starts after the picture (or after the place sought to) is preceded
// by silence, so the clock starts where the picture does; false on abort.
static bool lead_in(TvkAudioDecoder* d, double time) {
  double gap = time - d->start;
  if (gap > 10) gap = 10;
  TvkChunk* chunk = new TvkChunk;
  chunk->frames = int(gap * kMixRate / d->rate);
  if (chunk->frames <= 0) {
    delete chunk;
    return true;
  }
  chunk->samples = new float[2 * chunk->frames]();
  chunk->time = time - chunk->frames * d->rate / kMixRate;
  chunk->rate = d->rate;
  return tvk_voice_put(d->voice, chunk);
}

// Puts n stereo frames at the mixer's rate, dropping what lies before the start;
// false on abort.
static bool put_samples(TvkAudioDecoder* d, const float* samples, int n) {
  double time = d->first_time + double(d->out_frames) * d->rate / kMixRate;
  d->out_frames += n;
  // Damaged stamps can put the start hours away: the count is taken in double
  // and only narrowed once it is known to be below n.
  int skip = 0;
  if (time < d->start) {
    double frames = std::ceil((d->start - time) * kMixRate / d->rate);
    skip = frames < n ? int(frames) : n;  // NaN too
  }
  if (skip >= n) return true;
  if (d->out_frames == n && time > d->start + 0.01 && !lead_in(d, time)) return false;
  TvkChunk* chunk = new TvkChunk;
  chunk->frames = n - skip;
  chunk->samples = new float[2 * chunk->frames];
  memcpy(chunk->samples, samples + 2 * skip, sizeof(float) * 2 * chunk->frames);
  chunk->time = time + skip * d->rate / kMixRate;
  chunk->rate = d->rate;
  return tvk_voice_put(d->voice, chunk);
}

// Takes everything the filter has ready; false on abort.
static bool drain_filter(TvkAudioDecoder* d, AVFrame* out) {
  while (d->filters->buffersink_get_frame(d->sink, out) >= 0) {
    bool go_on = put_samples(d, reinterpret_cast<const float*>(out->data[0]), out->nb_samples);
    av_frame_unref(out);
    if (!go_on) return false;
  }
  return true;
}

// A frame (null: the resampler's tail) through the resampler; false on abort. A frame
// whose format is not the stream's is dropped, as the filter's source drops it.
static bool resample(TvkAudioDecoder* d, const AVFrame* frame) {
  const AVCodecContext* c = d->codec;
  if (frame && (frame->format != c->sample_fmt || frame->sample_rate != c->sample_rate ||
                frame->ch_layout.nb_channels != d->in_channels)) {
    return true;
  }
  const uint8_t** in = frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr;
  const int count = frame ? frame->nb_samples : 0;
  int n = 0;
  do {
    int room = swr_get_out_samples(d->resampler, count);
    if (room <= 0) return true;
    if (d->scratch.size() < size_t(2) * room) d->scratch.resize(size_t(2) * room);
    uint8_t* to[1] = {reinterpret_cast<uint8_t*>(d->scratch.data())};
    n = swr_convert(d->resampler, to, room, in, count);
    if (n > 0 && !put_samples(d, d->scratch.data(), n)) return false;
  } while (!frame && n > 0);
  return true;
}

bool tvk_audio_feed(TvkAudioDecoder* d, AVPacket* packet) {
  if (!d->graph && !d->resampler) return false;
  if (avcodec_send_packet(d->codec, packet) < 0 && packet) return true;  // a bad packet is skipped
  AVFrame* frame = av_frame_alloc();
  AVFrame* out = av_frame_alloc();
  bool go_on = frame && out;
  while (go_on && avcodec_receive_frame(d->codec, frame) >= 0) {
    if (d->first_time < 0) {
      int64_t ts = frame->best_effort_timestamp;
      d->first_time = ts == AV_NOPTS_VALUE ? d->start
                                           : ts * av_q2d(d->stream->time_base) - d->origin;
    }
    frame->pts = d->in_samples;
    d->in_samples += frame->nb_samples;
    if (d->graph) {
      if (d->filters->buffersrc_add_frame(d->source, frame) < 0) av_frame_unref(frame);
      go_on = drain_filter(d, out);
    } else {
      go_on = resample(d, frame);
      av_frame_unref(frame);
    }
  }
  if (go_on && !packet) {
    // Flushes the tempo filter's or the resampler's tail; a refusal only loses that tail.
    if (!d->graph) {
      go_on = resample(d, nullptr);
    } else if (d->filters->buffersrc_add_frame(d->source, nullptr) >= 0) {
      go_on = drain_filter(d, out);
    }
    if (go_on) tvk_voice_finish(d->voice);
  }
  av_frame_free(&frame);
  av_frame_free(&out);
  return go_on;
}
