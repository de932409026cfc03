// A movie: opening, its clock, seeking and taking the frame that is due.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/av/av.h"

extern "C" {
#include <libavutil/cpu.h>
}

// A frame due within this much of the clock is taken now rather than a tick later.
static constexpr double kTakeEarly = 0.002;
// How often the wait for the first frame looks whether the load was given up.
static constexpr auto kGiveUpLook = std::chrono::milliseconds(50);

// As many as FFmpeg would pick (0), or at most kMovieDecoderThreads up to 1080p.
static int decoder_threads(const AVStream* vs) {
  if (int64_t(vs->codecpar->width) * vs->codecpar->height > kFewThreadsPixels) return 0;
  int cores = av_cpu_count();
  return cores > 1 ? std::min(cores + 1, kMovieDecoderThreads) : 1;
}

// Streams, decoders, frame rate and count; false when the file is no movie.
static bool probe_movie(TvkMovie* m) {
  AVFormatContext* fmt = m->input.fmt;
  for (unsigned i = 0; i < fmt->nb_streams; i++) {
    if (fmt->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) fmt->streams[i]->discard = AVDISCARD_ALL;
  }
  m->video_index = -1;
  for (unsigned i = 0; i < fmt->nb_streams; i++) {
    AVStream* st = fmt->streams[i];
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      m->video_index = int(i);
      break;
    }
  }
  if (m->video_index < 0) return false;
  AVStream* vs = fmt->streams[m->video_index];
  m->video = tvk_open_decoder(vs, decoder_threads(vs), true);
  if (!m->video) return false;
  m->audio_index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, m->video_index, nullptr, 0);
  if (m->audio_index >= 0) {
    m->audio.stream = fmt->streams[m->audio_index];
    m->audio.codec = tvk_open_decoder(m->audio.stream, 1, false);
    if (!m->audio.codec) m->audio_index = -1;
  }
  for (unsigned i = 0; i < fmt->nb_streams; i++) {
    if (int(i) != m->video_index && int(i) != m->audio_index) fmt->streams[i]->discard = AVDISCARD_ALL;
  }
  m->is_ogg = strcmp(fmt->iformat->name, "ogg") == 0;
  m->origin = tvk_input_origin(&m->input);
  m->audio.origin = m->origin;
  m->audio.voice = &m->voice;
  AVRational rate = av_guess_frame_rate(fmt, vs, nullptr);
  double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
  if (fps <= 0 || fps > 1000) fps = av_q2d(vs->avg_frame_rate);
  if (!(fps > 0 && fps <= 1000)) fps = 25;
  m->frame_seconds = 1.0 / fps;
  if (vs->start_time != AV_NOPTS_VALUE) m->video_start = vs->start_time * av_q2d(vs->time_base) - m->origin;
  if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0) {
    m->duration = vs->duration * av_q2d(vs->time_base);
  } else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
    m->duration = fmt->duration / double(AV_TIME_BASE);
  }
  if (vs->nb_frames > 0) {
    m->frames = vs->nb_frames;
  } else if (m->duration > 0) {
    m->frames = std::llround(m->duration * fps);
  }
  m->width = vs->codecpar->width;
  m->height = vs->codecpar->height;
  return true;
}

// Shows the frame at the head of the queue; the caller holds the queue's lock.
static void show_front(TvkMovie* m) {
  TvkFrameQueue* q = &m->video_frames;
  av_frame_free(&m->current);
  m->current = q->items.front();
  m->current_time = q->times.front();
  q->items.pop_front();
  q->times.pop_front();
  q->changed.notify_all();
  m->uploaded = false;
  m->shown_serial++;
  m->shown_stamp = tvk_now_stamp();
  m->shown_clock = m->current_time;
  m->shown_early = false;
  if (m->current->width > 0) {
    m->width = m->current->width;
    m->height = m->current->height;
  }
}

// Waits for the first frame of the run and shows it; false when none will come or
// the load was given up.
static bool take_first_frame(TvkMovie* m) {
  TvkFrameQueue* q = &m->video_frames;
  const KitLoadWatch* watch = m->input.watch.get();
  std::unique_lock<std::mutex> hold(q->lock);
  while (q->items.empty() && !q->finished && !m->first_beyond_queues && !kit_load_given_up(watch))
    q->changed.wait_for(hold, kGiveUpLook);
  m->loading = false;
  if (q->items.empty()) return false;
  show_front(m);
  return true;
}

TvkMovie* tvk_movie_open(const char* path, int fd, std::shared_ptr<KitLoadWatch> watch) {
  TvkMovie* m = new TvkMovie;
  m->video_packets.max_items = kVideoPackets;
  m->audio_packets.max_items = kAudioPackets;
  m->video_frames.max_items = kVideoFrames;
  m->video_packets.taken = m->audio_packets.taken = &m->packets_taken;
  m->input.stop = &m->stop;
  if (!tvk_input_open(&m->input, path, fd, true, std::move(watch)) || !probe_movie(m)) {
    tvk_movie_free(m);
    return nullptr;
  }
  if (m->audio_index >= 0) tvk_mixer_add(&m->voice);
  m->run_start = 0;
  m->loading = true;
  tvk_movie_start_workers(m);
  bool shown = take_first_frame(m);
  if (!tvk_input_loaded(&m->input) || !shown) {
    tvk_movie_free(m);
    return nullptr;
  }
  m->sys_anchor_time = 0;
  m->sys_anchor_stamp = tvk_now_stamp();
  tvk_pump_add(m);
  return m;
}

void tvk_movie_free(TvkMovie* m) {
  if (!m) return;
  tvk_pump_remove(m);
  tvk_movie_join_restart(m);
  tvk_movie_stop_workers(m);
  if (m->audio_index >= 0) tvk_mixer_remove(&m->voice);
  tvk_voice_reset(&m->voice, 0);
  tvk_audio_end(&m->audio);
  avcodec_free_context(&m->audio.codec);
  tvk_free_pooled_decoder(&m->video);
  tvk_input_close(&m->input);
  av_frame_free(&m->current);
  sws_freeContext(m->sws);
  kit_texture_destroy(m->texture);
  tvk_scaled_free(&m->scaled);
  delete m;
}

static void restart_run(TvkMovie* m) {
  tvk_movie_stop_workers(m);
  tvk_input_reads_anew(&m->input);
  m->run_start = m->restart_to;
  m->seek_input = true;  // on the demuxer: some containers read a lot to find the place
  tvk_movie_start_workers(m);
  m->restarted = true;
}

void tvk_movie_join_restart(TvkMovie* m) {
  if (m->restart_thread.joinable()) m->restart_thread.join();
}

void tvk_movie_restart(TvkMovie* m, double t) {
  if (t < 0) t = 0;
  tvk_movie_join_restart(m);
  m->restart_to = t;
  m->restarted = false;
  m->voice.playing = false;
  m->restart_thread = std::thread(restart_run, m);
  // The old frame stays up until the new run's first one is ready.
  m->seek_pending = true;
  m->played = m->playing;
  m->ended = false;
  m->sys_anchor_time = t;
  m->sys_anchor_stamp = tvk_now_stamp();
}

double tvk_movie_clock(TvkMovie* m) {
  if (m->seek_pending) return m->sys_anchor_time;
  uint64_t now = tvk_now_stamp();
  if (m->audio_on) {
    double t;
    bool drained;
    bool heard = tvk_voice_clock(&m->voice, &t, &drained);
    if (heard && !drained) {
      // The system clock carries on from here should the sound end first.
      m->sys_anchor_time = t;
      m->sys_anchor_stamp = now;
      return t;
    }
    // Until the first samples are heard the picture waits for them, a little.
    if (!heard && m->playing && tvk_stamp_seconds(m->sys_anchor_stamp, now) < 0.5)
      return m->sys_anchor_time;
  }
  if (!m->playing) return m->sys_anchor_time;
  return m->sys_anchor_time + tvk_stamp_seconds(m->sys_anchor_stamp, now) * m->rate;
}

double tvk_movie_next_due(TvkMovie* m) {
  if (!m->playing || m->ended || m->seek_pending || !m->running) return -1;
  double next;
  {
    std::lock_guard<std::mutex> hold(m->video_frames.lock);
    if (m->video_frames.items.empty()) return -1;
    next = m->video_frames.times.front();
  }
  double wait = (next - kTakeEarly - tvk_movie_clock(m)) / m->rate;
  return wait > 0 ? wait : 0;
}

void tvk_movie_set_playing(TvkMovie* m, bool on) {
  if (on == m->playing) return;
  if (on && m->ended) return;
  if (!on) {
    m->sys_anchor_time = tvk_movie_clock(m);
    m->late_clock = -1;
  }
  m->sys_anchor_stamp = tvk_now_stamp();
  m->progress_stamp = m->sys_anchor_stamp;
  m->playing = on;
  if (on) m->played = true;
  // After a seek the sound starts with the picture.
  m->voice.playing = on && !m->seek_pending;
}

// The first frame of a seek's run: shown at once, and the clock starts from there.
static void finish_seek(TvkMovie* m) {
  TvkFrameQueue* q = &m->video_frames;
  {
    std::lock_guard<std::mutex> hold(q->lock);
    if (q->items.empty() && !q->finished) return;
    if (!q->items.empty()) show_front(m);  // none past the last frame: the old one stays
  }
  m->seek_pending = false;
  m->sys_anchor_stamp = tvk_now_stamp();
  m->voice.playing = m->playing;
}

// Damaged timestamps must not hold a movie for ever, and a silent slideshow must
// play for its length. Once the decoder has put its last frame and the sound has
// played out, only the frames' own stamps keep time: each frame is held to the
// next one's stamp, and the last for its own duration, unless that is over
// kLongestHold away. No movie made to be watched stands on one picture that
// long; a stamp that far off is damage, and such a frame is held kTailHold. And a
// playing movie that shows no new frame and plays no sound for g_stall_seconds,
// with no frame due within kLongestHold, ends as at its natural end.
static constexpr double kTailHold = 3.0;
static constexpr double kLongestHold = 600.0;
static double g_stall_seconds = 5.0;

void tvk_test_stall_seconds(double seconds) { g_stall_seconds = seconds; }

// Seconds the shown frame lasts: its packet's duration, else one frame at the rate.
static double shown_duration(const TvkMovie* m) {
  double tb = av_q2d(m->input.fmt->streams[m->video_index]->time_base);
  double own = m->current ? m->current->pkt_duration * tb : 0;
  return own > 0 ? own : m->frame_seconds;
}

static void end_now(TvkMovie* m, double clock) {
  m->sys_anchor_time = clock;
  m->sys_anchor_stamp = tvk_now_stamp();
  m->playing = false;
  m->voice.playing = false;
  m->ended = true;
}

void tvk_movie_advance(TvkMovie* m) {
  uint64_t now = tvk_now_stamp();
  if (m->ended) return;
  if (!m->playing || m->seek_pending) m->progress_stamp = now;  // a pause is no stall
  if (m->seek_pending) {
    m->late_clock = -1;
    if (!m->restarted) return;
    tvk_movie_join_restart(m);
    finish_seek(m);
    return;
  }
  if (!m->running) return;
  double clock = tvk_movie_clock(m);
  m->late_clock = m->playing ? clock : -1;
  bool sound_done = true;
  double sound_end = 0;  // where the sound ended, once it has
  if (m->audio_on) {
    double heard;
    if (tvk_voice_clock(&m->voice, &heard, &sound_done)) {
      if (sound_done) sound_end = heard;
      if (!sound_done && heard != m->sound_seen) {
        m->sound_seen = heard;
        m->progress_stamp = now;
      }
    }
  }
  TvkFrameQueue* q = &m->video_frames;
  bool video_done;
  double next_due = -1;
  {
    std::lock_guard<std::mutex> hold(q->lock);
    bool tail = q->finished && sound_done;
    bool took = false;
    while (!q->items.empty()) {
      bool due = q->times.front() <= clock + kTakeEarly;
      bool damaged = tail && !took && q->times.front() - m->current_time > kLongestHold &&
                     clock >= m->shown_clock + kTailHold;
      if (!due && !damaged) break;
      av_frame_free(&m->current);
      m->current = q->items.front();
      m->current_time = q->times.front();
      m->shown_early = !due;
      q->items.pop_front();
      q->times.pop_front();
      took = true;
    }
    if (took) {
      m->uploaded = false;
      m->shown_serial++;
      m->shown_stamp = now;
      m->shown_clock = clock;
      m->progress_stamp = now;
      q->changed.notify_all();
    }
    video_done = q->finished && q->items.empty();
    if (!q->items.empty()) next_due = q->times.front();
  }
  if (!m->playing) return;
  bool far = next_due < 0 ? !video_done : next_due > clock + kLongestHold;
  if (far && tvk_stamp_seconds(m->progress_stamp, now) >= g_stall_seconds) {
    end_now(m, clock);
    return;
  }
  if (!video_done) return;
  // The last frame stays up for its own duration, and the sound plays out.
  double hold = shown_duration(m);
  double end = m->shown_early || hold > kLongestHold ? m->shown_clock + std::min(hold, kTailHold)
                                                     : m->current_time + hold;
  // Played out, it stands at its end (its length, or its last picture or sound where
  // those run on), not where the clock had run to by the time a busy machine let the
  // last frame be decoded or the end be seen.
  if (sound_done && clock >= end) {
    end_now(m, std::min(clock, std::max({end, sound_end, m->duration})));
    tvk_movie_played_out(m);
  }
}
