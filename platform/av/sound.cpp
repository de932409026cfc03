// A sound: the whole file in memory, decoded by one worker while it plays.
#include "platform/av/av.h"

// True when the stream yields at least one decoded frame.
static bool decodes(TvkSound* s) {
  AVPacket* p = av_packet_alloc();
  AVFrame* f = av_frame_alloc();
  bool ok = false;
  for (int tries = 0; p && f && !ok && tries < 64 && av_read_frame(s->input.fmt, p) >= 0; tries++) {
    if (p->stream_index == s->audio_index && avcodec_send_packet(s->audio.codec, p) >= 0)
      ok = avcodec_receive_frame(s->audio.codec, f) >= 0;
    av_packet_unref(p);
  }
  av_packet_free(&p);
  av_frame_free(&f);
  return ok;
}

TvkSound* tvk_sound_open(const char* path, int fd, const std::atomic<bool>* cancel) {
  TvkSound* s = new TvkSound;
  s->input.cancel = cancel;
  s->input.stop = &s->stop;
  bool ok = tvk_input_open_memory(&s->input, path, fd);
  if (ok) {
    AVFormatContext* fmt = s->input.fmt;
    s->audio_index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    ok = s->audio_index >= 0;
  }
  if (ok) {
    AVFormatContext* fmt = s->input.fmt;
    for (unsigned i = 0; i < fmt->nb_streams; i++) {
      if (int(i) != s->audio_index) fmt->streams[i]->discard = AVDISCARD_ALL;
    }
    s->audio.stream = fmt->streams[s->audio_index];
    s->audio.codec = tvk_open_decoder(s->audio.stream, 1);
    ok = s->audio.codec && decodes(s);
  }
  s->input.cancel = nullptr;  // the load's flag ends with the load
  if (!ok) {
    tvk_sound_free(s);
    return nullptr;
  }
  AVFormatContext* fmt = s->input.fmt;
  s->origin = tvk_input_origin(&s->input);
  s->audio.origin = s->origin;
  s->audio.voice = &s->voice;
  AVStream* st = s->audio.stream;
  if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
    s->duration = fmt->duration / double(AV_TIME_BASE);
  } else if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
    s->duration = st->duration * av_q2d(st->time_base);
  }
  tvk_mixer_add(&s->voice);
  tvk_sound_run(s, 0);
  return s;
}

void tvk_sound_free(TvkSound* s) {
  if (!s) return;
  tvk_sound_halt(s);
  tvk_mixer_remove(&s->voice);
  tvk_voice_reset(&s->voice, 0);
  tvk_audio_end(&s->audio);
  avcodec_free_context(&s->audio.codec);
  tvk_input_close(&s->input);
  delete s;
}

static void sound_loop(TvkSound* s) {
  AVPacket* p = av_packet_alloc();
  while (p && !s->stop) {
    if (av_read_frame(s->input.fmt, p) < 0) {
      tvk_audio_feed(&s->audio, nullptr);
      break;
    }
    bool go_on = p->stream_index != s->audio_index || tvk_audio_feed(&s->audio, p);
    av_packet_unref(p);
    if (!go_on) break;
  }
  av_packet_free(&p);
}

void tvk_sound_halt(TvkSound* s) {
  if (!s->running) return;
  s->stop = true;
  tvk_voice_abort(&s->voice);
  if (s->thread.joinable()) s->thread.join();
  s->running = false;
}

void tvk_sound_run(TvkSound* s, double t) {
  tvk_sound_halt(s);
  if (t < 0) t = 0;
  AVFormatContext* fmt = s->input.fmt;
  int64_t ts = int64_t((t + s->origin) * AV_TIME_BASE);
  if (t <= 0 || avformat_seek_file(fmt, -1, INT64_MIN, ts, ts, 0) < 0) {
    if (avformat_seek_file(fmt, -1, INT64_MIN, INT64_MIN, INT64_MIN, 0) < 0)
      av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE);
  }
  s->position = t;
  tvk_voice_reset(&s->voice, t);
  s->stop = false;
  if (!tvk_audio_begin(&s->audio, t, 1.0)) {
    tvk_voice_finish(&s->voice);
    return;
  }
  s->thread = std::thread(sound_loop, s);
  s->running = true;
}

double tvk_sound_position(TvkSound* s) {
  double t;
  bool drained;
  if (tvk_voice_clock(&s->voice, &t, &drained)) {
    if (drained && s->duration > 0) return s->duration;
    return t;
  }
  return s->position;
}

bool tvk_sound_active(TvkSound* s) {
  if (!s->playing) return false;
  double t;
  bool drained;
  tvk_voice_clock(&s->voice, &t, &drained);
  if (drained) {
    s->position = tvk_sound_position(s);
    s->playing = false;
    s->voice.playing = false;
  }
  return s->playing;
}
