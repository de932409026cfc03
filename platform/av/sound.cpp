// A sound: read from its file and decoded by one worker while it plays.
#include "platform/av/av.h"

// True when the stream yields at least one decoded frame.
static bool decodes(TvkSound* s) {
  // The probe tries at most 64 packets, other streams' packets included. A decoder that needs
  // several packets before its first frame just fails to receive and keeps going.
  AVPacket* p = av_packet_alloc();
  AVFrame* f = av_frame_alloc();
  bool ok = false;
  for (int tries = 0; p && f && !ok && tries < 64 && tvk_input_read(&s->input, p) >= 0; tries++) {
    if (p->stream_index == s->audio_index && avcodec_send_packet(s->audio.codec, p) >= 0)
      ok = avcodec_receive_frame(s->audio.codec, f) >= 0;
    av_packet_unref(p);
  }
  av_packet_free(&p);
  av_frame_free(&f);
  return ok;
}

// Opening runs in order: input, best audio stream, others discarded, decoder, a probe decode, then
// the worker from 0. Any failure frees everything and returns null.
TvkSound* tvk_sound_open(const char* path, int fd, std::shared_ptr<KitLoadWatch> watch) {
  TvkSound* s = new TvkSound;
  s->input.stop = &s->stop;
  bool ok = tvk_input_open(&s->input, path, fd, false, std::move(watch));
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
  if (ok) {
    s->origin = tvk_input_origin(&s->input);
    s->audio.origin = s->origin;
    s->audio.voice = &s->voice;
    tvk_sound_run(s, 0);
  }
  // Even a good open fails when the input reports not loaded; freeing then halts the worker
  // already started.
  if (!tvk_input_loaded(&s->input) || !ok) {
    tvk_sound_free(s);
    return nullptr;
  }
  AVFormatContext* fmt = s->input.fmt;
  AVStream* st = s->audio.stream;
  // The container's duration is in AV_TIME_BASE units, so 3,500,000 gives 3.5 s. Otherwise the
  // stream's own duration is scaled by its time_base. With neither, duration is left as it was.
  if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
    s->duration = fmt->duration / double(AV_TIME_BASE);
  } else if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
    s->duration = st->duration * av_q2d(st->time_base);
  }
  tvk_mixer_add(&s->voice);
  tvk_pump_add_sound(s);
  return s;
}

// It leaves the pump first, so tvk_pump stops visiting it. The worker is joined before the voice
// and codec it feeds are taken down.
void tvk_sound_free(TvkSound* s) {
  if (!s) return;
  tvk_pump_remove_sound(s);
  tvk_sound_halt(s);
  tvk_mixer_remove(&s->voice);
  tvk_voice_reset(&s->voice, 0);
  tvk_audio_end(&s->audio);
  avcodec_free_context(&s->audio.codec);
  tvk_input_close(&s->input);
  delete s;
}

// Seeks here, not on the caller's thread: finding the place may read the file.
static void sound_loop(TvkSound* s, double t) {
  tvk_input_seek(&s->input, t);
  AVPacket* p = av_packet_alloc();
  while (p && !s->stop) {
    if (tvk_input_read(&s->input, p) < 0) {
      // A failed read, end of file included, feeds null so the audio side learns the stream ended.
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
  // Stop is set before the voice is aborted, so a worker blocked feeding the voice returns, sees
  // stop and can be joined.
  s->stop = true;
  tvk_voice_abort(&s->voice);
  if (s->thread.joinable()) s->thread.join();
  s->running = false;
}

void tvk_sound_run(TvkSound* s, double t) {
  tvk_sound_halt(s);
  if (t < 0) t = 0;
  s->stop = false;
  tvk_input_reads_anew(&s->input);
  s->position = t;
  tvk_voice_reset(&s->voice, t);
  // When decoding cannot begin, the voice is finished with no worker, so the sound drains at once.
  if (!tvk_audio_begin(&s->audio, t, 1.0)) {
    tvk_voice_finish(&s->voice);
    return;
  }
  s->thread = std::thread(sound_loop, s, t);
  s->running = true;
}

double tvk_sound_position(TvkSound* s) {
  double t;
  bool drained;
  if (tvk_voice_clock(&s->voice, &t, &drained)) {
    // Played out: at its end, unless its reads failed, when it stopped where they did.
    if (drained && s->duration > 0 && !s->input.read_failed) return s->duration;
    return t;
  }
  return s->position;
}

bool tvk_sound_active(TvkSound* s) {
  if (!s->playing) return false;
  double t;
  bool drained;
  tvk_voice_clock(&s->voice, &t, &drained);
  // Drained: the end position is kept, playing is cleared on the sound and its voice, and playing
  // out counts towards presented.
  if (drained) {
    s->position = tvk_sound_position(s);
    s->playing = false;
    s->voice.playing = false;
    tvk_sound_played_out(s);
  }
  return s->playing;
}
