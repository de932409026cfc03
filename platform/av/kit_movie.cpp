// The kit's movie operations on a movie handle.
#include <climits>
#include <cmath>

#include "platform/av/av.h"

void kit_movie_play(int movie, int, int) {
  if (TvkMovie* m = tvk_find_movie(movie)) tvk_movie_set_playing(m, true);
}

void kit_movie_pause(int movie, int) {
  if (TvkMovie* m = tvk_find_movie(movie)) tvk_movie_set_playing(m, false);
}

int kit_movie_state(int movie) {
  TvkMovie* m = tvk_find_movie(movie);
  if (!m) return -1;
  tvk_movie_advance(m);
  return m->playing && !m->ended ? 1 : 0;
}

int kit_movie_frames(int movie) {
  TvkMovie* m = tvk_find_movie(movie);
  if (!m) return -1;
  return m->frames > INT_MAX ? INT_MAX : int(m->frames);
}

int kit_movie_frame_us(int movie) {
  TvkMovie* m = tvk_find_movie(movie);
  if (!m) return -1;
  // A damaged rate can claim hours per frame.
  return m->frame_seconds * 1e6 >= INT_MAX ? INT_MAX : int(std::lround(m->frame_seconds * 1e6));
}

// Moves to t keeping the play state; a time past the end is refused. The seek
// returns at once: the workers decode up to t while the old frame stays up.
static int seek_to(TvkMovie* m, double t) {
  if (t < 0 || (m->duration > 0 && t > m->duration)) return -1;
  // Still at the start of a run that has not played, and t shows the same frame
  // (a new movie sought to 0): there is nothing to decode.
  bool fresh = !m->seek_pending && m->running && !m->playing && !m->played && !m->ended;
  if (fresh && t >= m->run_start - 1e-6 && t <= m->current_time + 1e-6) {
    m->sys_anchor_time = t;
    m->sys_anchor_stamp = tvk_now_stamp();
    return 0;
  }
  tvk_movie_restart(m, t);
  return 0;
}

int kit_movie_seek_ms(int movie, int ms) {
  TvkMovie* m = tvk_find_movie(movie);
  if (!m) return -1;
  return seek_to(m, ms / 1000.0);
}

int kit_movie_seek_frame(int movie, int frame) {
  TvkMovie* m = tvk_find_movie(movie);
  if (!m || frame < 0 || (m->frames > 0 && frame >= m->frames)) return -1;
  double t = m->video_start + frame * m->frame_seconds;
  if (m->duration > 0 && t > m->duration) return -1;
  return seek_to(m, t);
}

int kit_movie_tell(int movie) {
  TvkMovie* m = tvk_find_movie(movie);
  if (!m) return -1;
  tvk_movie_advance(m);
  double t = tvk_movie_clock(m);
  return t <= 0 ? 0 : int(std::lround(t * 1000.0));
}

int kit_movie_due_ms(int movie) {
  TvkMovie* m = tvk_find_movie(movie);
  double due = m ? tvk_movie_next_due(m) : -1;
  if (due < 0) return -1;
  // Rounded up, so that the frame is due when the wait ends; a damaged stamp far
  // ahead waits no longer than a minute at a time.
  return due >= 60.0 ? 60000 : int(std::ceil(due * 1000.0));
}

int kit_movie_speed(int movie, double rate) {
  TvkMovie* m = tvk_find_movie(movie);
  if (!m || !(rate >= 0.5 && rate <= 100.0)) return -1;
  if (std::fabs(rate - m->rate) < 1e-9) return 0;
  tvk_movie_join_restart(m);
  double t = tvk_movie_clock(m);
  if (!m->audio_on) {
    // The system clock alone: re-anchor at the new rate.
    m->sys_anchor_time = t;
    m->sys_anchor_stamp = tvk_now_stamp();
    m->rate = rate;
    return 0;
  }
  // The sound is rebuilt through the tempo filter from the present position.
  m->rate = rate;
  bool was_ended = m->ended;
  bool was_played = m->played;
  tvk_movie_restart(m, t);
  m->ended = was_ended;
  m->played = was_played;
  return 0;
}

int kit_movie_volume(int level, int movie) {
  TvkMovie* m = tvk_find_movie(movie);
  if (!m) return -1;
  m->level = level < 0 ? 0 : level > 255 ? 255 : level;
  m->voice.gain = tvk_level_gain(m->level);
  return 0;
}
