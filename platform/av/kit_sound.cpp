// The kit's sound operations on a sound handle.
#include <cmath>

#include "platform/av/av.h"

// Sounds are read from their file as they play, like movies; the mode asks for nothing.
void kit_sound_storage(int) {}

// With from_start the voice is silenced before the run restarts at 0. Otherwise a sound that is
// not active restarts from its current position only if its voice has drained or its run is no
// longer running; if neither holds, it simply resumes.
int kit_sound_play(int sound, int, int from_start) {
  TvkSound* s = tvk_find_sound(sound);
  if (!s) return -1;
  if (from_start) {
    s->voice.playing = false;
    tvk_sound_run(s, 0);
  } else if (!tvk_sound_active(s)) {
    double t = tvk_sound_position(s);
    bool drained;
    double heard;
    tvk_voice_clock(&s->voice, &heard, &drained);
    if (drained || !s->running) tvk_sound_run(s, t);  // played out: the next play starts anew from here
  }
  s->playing = true;
  s->voice.playing = true;
  return 0;
}

int kit_sound_stop(int sound) {
  TvkSound* s = tvk_find_sound(sound);
  if (!s) return -1;
  // The position is kept while stopped because kit_sound_tell reads s->position whenever
  // s->playing is false.
  s->position = tvk_sound_position(s);
  s->voice.playing = false;
  s->playing = false;
  return 0;
}

int kit_sound_playing(int sound) {
  TvkSound* s = tvk_find_sound(sound);
  if (!s) return -1;
  return tvk_sound_active(s) ? 1 : 0;
}

int kit_sound_tell(int sound) {
  TvkSound* s = tvk_find_sound(sound);
  if (!s) return -1;
  tvk_sound_active(s);
  double t = s->playing ? tvk_sound_position(s) : s->position;
  return t <= 0 ? 0 : int(std::lround(t * 1000.0));
}

int kit_sound_length(int sound) {
  TvkSound* s = tvk_find_sound(sound);
  if (!s) return -1;
  return int(std::lround(s->duration * 1000.0));
}

int kit_sound_seek(int ms, int sound) {
  TvkSound* s = tvk_find_sound(sound);
  if (!s || ms < 0) return -1;
  // The play state is kept across the seek. The voice is silent while the run restarts at the new
  // time, and then gets its old state back.
  bool was_playing = tvk_sound_active(s);
  s->voice.playing = false;
  tvk_sound_run(s, ms / 1000.0);
  s->playing = was_playing;
  s->voice.playing = was_playing;
  return 0;
}

int kit_sound_volume(int level, int sound) {
  TvkSound* s = tvk_find_sound(sound);
  if (!s) return -1;
  // The level is clamped to 0..255, so 300 becomes 255 and -5 becomes 0, before it is turned into
  // a gain.
  s->level = level < 0 ? 0 : level > 255 ? 255 : level;
  s->voice.gain = tvk_level_gain(s->level);
  return 0;
}
