// One audio stream into mixer chunks: decode, keep the pitch at other play rates
// (atempo), resample to the mixer's rate and layout.
#include <cmath>
#include <cstring>

#include "platform/av/av.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

static bool build_graph(TvkAudioDecoder* d) {
  AVCodecContext* c = d->codec;
  d->graph = avfilter_graph_alloc();
  if (!d->graph) return false;
  d->graph->nb_threads = 1;
  AVChannelLayout layout;
  if (c->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || c->ch_layout.nb_channels <= 0) {
    av_channel_layout_default(&layout, c->ch_layout.nb_channels > 0 ? c->ch_layout.nb_channels : 2);
  } else if (av_channel_layout_copy(&layout, &c->ch_layout) < 0) {
    return false;
  }
  char layout_name[128] = "";
  av_channel_layout_describe(&layout, layout_name, sizeof layout_name);
  av_channel_layout_uninit(&layout);
  char args[256];
  snprintf(args, sizeof args, "time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
           c->sample_rate, c->sample_rate, av_get_sample_fmt_name(c->sample_fmt), layout_name);
  if (avfilter_graph_create_filter(&d->source, avfilter_get_by_name("abuffer"), "in", args, nullptr,
                                   d->graph) < 0)
    return false;
  if (avfilter_graph_create_filter(&d->sink, avfilter_get_by_name("abuffersink"), "out", nullptr,
                                   nullptr, d->graph) < 0)
    return false;
  char chain[256];
  int n = 0;
  if (std::fabs(d->rate - 1.0) > 1e-6) n = snprintf(chain, sizeof chain, "atempo=%.6f,", d->rate);
  snprintf(chain + n, sizeof chain - n,
           "aresample=%d,aformat=sample_fmts=flt:channel_layouts=stereo:sample_rates=%d", kMixRate,
           kMixRate);
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  bool ok = outputs && inputs;
  if (ok) {
    outputs->name = av_strdup("in");
    outputs->filter_ctx = d->source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = d->sink;
    ok = avfilter_graph_parse_ptr(d->graph, chain, &inputs, &outputs, nullptr) >= 0 &&
         avfilter_graph_config(d->graph, nullptr) >= 0;
  }
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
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
  return build_graph(d);
}

void tvk_audio_end(TvkAudioDecoder* d) {
  avfilter_graph_free(&d->graph);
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

// Takes everything the filter has ready; false on abort.
static bool drain_filter(TvkAudioDecoder* d, AVFrame* out) {
  while (av_buffersink_get_frame(d->sink, out) >= 0) {
    int n = out->nb_samples;
    double time = d->first_time + double(d->out_frames) * d->rate / kMixRate;
    d->out_frames += n;
    // Damaged stamps can put the start hours away: the count is taken in double
    // and only narrowed once it is known to be below n.
    int skip = 0;
    if (time < d->start) {
      double frames = std::ceil((d->start - time) * kMixRate / d->rate);
      skip = frames < n ? int(frames) : n;  // NaN too
    }
    if (skip >= n) {
      av_frame_unref(out);
      continue;
    }
    if (d->out_frames == n && time > d->start + 0.01 && !lead_in(d, time)) {
      av_frame_unref(out);
      return false;
    }
    TvkChunk* chunk = new TvkChunk;
    chunk->frames = n - skip;
    chunk->samples = new float[2 * chunk->frames];
    memcpy(chunk->samples, reinterpret_cast<float*>(out->data[0]) + 2 * skip,
           sizeof(float) * 2 * chunk->frames);
    chunk->time = time + skip * d->rate / kMixRate;
    chunk->rate = d->rate;
    av_frame_unref(out);
    if (!tvk_voice_put(d->voice, chunk)) return false;
  }
  return true;
}

bool tvk_audio_feed(TvkAudioDecoder* d, AVPacket* packet) {
  if (!d->graph) return false;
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
    if (av_buffersrc_add_frame(d->source, frame) < 0) av_frame_unref(frame);
    go_on = drain_filter(d, out);
  }
  if (go_on && !packet) {
    // Flushes the tempo filter's tail; a refusal only loses that tail.
    if (av_buffersrc_add_frame(d->source, nullptr) >= 0) go_on = drain_filter(d, out);
    if (go_on) tvk_voice_finish(d->voice);
  }
  av_frame_free(&frame);
  av_frame_free(&out);
  return go_on;
}
