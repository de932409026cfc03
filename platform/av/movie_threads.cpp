// A movie's workers: the demuxer feeds two packet queues, the decoders empty them
// into the frame queue and the mixer voice.
#include "platform/av/av.h"

// Reads on until both queues hold their count, or both together their cost: one
// stream may run far ahead of the other (a sound track that outlasts the
// pictures), but never past the cost.
static bool demux_must_wait(TvkMovie* m) {
  bool video_full = tvk_queue_full(&m->video_packets);
  bool audio_full = !m->audio_on || tvk_queue_full(&m->audio_packets);
  int64_t cost;
  {
    std::lock_guard<std::mutex> a(m->video_packets.lock);
    cost = m->video_packets.cost;
  }
  {
    std::lock_guard<std::mutex> b(m->audio_packets.lock);
    cost += m->audio_packets.cost;
  }
  return (video_full && audio_full) || cost >= kQueuedBytes;
}

// While loading, with no room for more packets: the video decoder has taken every
// packet read and waits for more, so the first frame lies beyond what the queues
// hold and will never come.
static bool first_frame_beyond_queues(TvkMovie* m) {
  if (!m->loading) return false;
  std::lock_guard<std::mutex> hold(m->video_packets.lock);
  return m->video_packets.starved && m->video_packets.items.empty();
}

// Moves the demuxer to a key frame at or before t (media seconds).
static void seek_input(TvkMovie* m, double t) {
  m->skip_audio_page = -1;
  if (m->is_ogg && t > 0) {
    // After a seek the Ogg demuxer stamps the first audio page with the time sought
    // to, not its own; that page is dropped, so land a second earlier.
    t = t > 1.0 ? t - 1.0 : 0;
    m->skip_audio_page = t > 0 ? -2 : -1;
  }
  tvk_input_seek(&m->input, t);
}

static void demux_loop(TvkMovie* m) {
  if (m->seek_input) seek_input(m, m->run_start);
  for (;;) {
    // Read before the stop flag: a stop raises the count after setting the flag.
    uint64_t seen = tvk_signal_count(&m->packets_taken);
    if (m->stop) break;
    if (demux_must_wait(m)) {
      if (first_frame_beyond_queues(m)) {
        std::lock_guard<std::mutex> hold(m->video_frames.lock);
        m->first_beyond_queues = true;
        m->video_frames.changed.notify_all();
      }
      // Sleeps until a decoder takes a packet, the video decoder starves, or the
      // workers stop (an abort).
      tvk_signal_wait(&m->packets_taken, seen);
      m->demux_wakes++;
      continue;
    }
    AVPacket* p = av_packet_alloc();
    if (!p) break;
    if (tvk_input_read(&m->input, p) < 0) {
      av_packet_free(&p);
      break;
    }
    if (p->stream_index == m->video_index) {
      tvk_queue_put(&m->video_packets, p);
    } else if (p->stream_index == m->audio_index && m->audio_on) {
      if (m->skip_audio_page == -2) m->skip_audio_page = p->pos;
      if (m->skip_audio_page >= 0 && p->pos == m->skip_audio_page) {
        av_packet_free(&p);
        continue;
      }
      m->skip_audio_page = -1;
      tvk_queue_put(&m->audio_packets, p);
    } else {
      av_packet_free(&p);
    }
  }
  tvk_queue_finish(&m->video_packets);
  tvk_queue_finish(&m->audio_packets);
}

// Puts every frame the decoder has ready; false on abort.
static bool take_video_frames(TvkMovie* m, AVFrame* frame, double* last_time) {
  double tb = av_q2d(m->input.fmt->streams[m->video_index]->time_base);
  while (avcodec_receive_frame(m->video, frame) >= 0) {
    int64_t ts = frame->best_effort_timestamp;
    double t = ts == AV_NOPTS_VALUE ? *last_time + m->frame_seconds : ts * tb - m->origin;
    *last_time = t;
    // Frames before the start are decoded only to reach it; the frame nearest the
    // start is the first one kept.
    if (t + m->frame_seconds * 0.5 <= m->run_start + 1e-6) {
      av_frame_unref(frame);
      continue;
    }
    // A decoder slower than the clock drops what is already late, and while far
    // behind skips the frames nothing refers to.
    double seen = m->late_clock;
    double lag = seen >= 0 ? seen - (t + m->frame_seconds) : 0;
    m->video->skip_frame = lag > 0.3 ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    if (lag > 0.05) {
      av_frame_unref(frame);
      continue;
    }
    // Converted here, so the window thread only uploads.
    AVFrame* keep = tvk_frame_uploadable(&m->sws, frame);
    if (keep == frame) {
      keep = av_frame_alloc();
      if (!keep) return false;
      av_frame_move_ref(keep, frame);
    } else {
      av_frame_unref(frame);
      if (!keep) continue;
    }
    if (!tvk_frames_put(&m->video_frames, keep, t)) return false;
  }
  return true;
}

static void video_loop(TvkMovie* m) {
  AVFrame* frame = av_frame_alloc();
  double last_time = m->run_start - m->frame_seconds;
  bool go_on = frame != nullptr;
  while (go_on && !m->stop) {
    AVPacket* p;
    if (!tvk_queue_get(&m->video_packets, &p)) break;
    avcodec_send_packet(m->video, p);  // a bad packet is skipped
    go_on = take_video_frames(m, frame, &last_time);
    if (!p) {
      if (go_on) tvk_frames_finish(&m->video_frames);
      break;
    }
    av_packet_free(&p);
  }
  av_frame_free(&frame);
}

static void audio_loop(TvkMovie* m) {
  while (!m->stop) {
    AVPacket* p;
    if (!tvk_queue_get(&m->audio_packets, &p)) break;
    bool go_on = tvk_audio_feed(&m->audio, p);
    if (!p) break;
    av_packet_free(&p);
    if (!go_on) break;
  }
}

void tvk_movie_stop_workers(TvkMovie* m) {
  if (!m->running) return;
  m->stop = true;
  tvk_queue_abort(&m->video_packets);
  tvk_queue_abort(&m->audio_packets);
  tvk_frames_abort(&m->video_frames);
  tvk_voice_abort(&m->voice);
  if (m->demux_thread.joinable()) m->demux_thread.join();
  if (m->video_thread.joinable()) m->video_thread.join();
  if (m->audio_thread.joinable()) m->audio_thread.join();
  tvk_queue_clear(&m->video_packets);
  tvk_queue_clear(&m->audio_packets);
  tvk_frames_clear(&m->video_frames);
  m->running = false;
}

void tvk_movie_start_workers(TvkMovie* m) {
  m->stop = false;
  tvk_queue_clear(&m->video_packets);
  tvk_queue_clear(&m->audio_packets);
  tvk_frames_clear(&m->video_frames);
  tvk_voice_reset(&m->voice, m->run_start);
  avcodec_flush_buffers(m->video);
  m->video->skip_frame = AVDISCARD_DEFAULT;
  m->late_clock = -1;
  m->audio_on = m->audio_index >= 0 && tvk_audio_begin(&m->audio, m->run_start, m->rate);
  if (!m->audio_on) tvk_voice_finish(&m->voice);
  m->demux_thread = std::thread(demux_loop, m);
  m->video_thread = std::thread(video_loop, m);
  if (m->audio_on) m->audio_thread = std::thread(audio_loop, m);
  m->running = true;
}
