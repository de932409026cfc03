// Whether a movie or sound presented anything. What it shows or plays counts once it
// has played on through a whole frame of the window: the program may close an item in
// the frame after it began, and what the device took of it by then is chance. An item
// that plays out to its end by itself has shown or played all it holds, however short.
#include "platform/av/av.h"
#include "platform/kit.h"

// A loaded movie always has a picture up while it plays, drawn or not.
void tvk_movie_frame_passed(TvkMovie* m) {
  if (m->was_playing && (m->current || tvk_voice_heard(&m->voice))) m->presented = true;
  m->was_playing = m->playing && !m->ended;
}

void tvk_sound_frame_passed(TvkSound* s) {
  if (s->was_playing && tvk_voice_heard(&s->voice)) s->presented = true;
  s->was_playing = s->playing;
}

void tvk_movie_played_out(TvkMovie* m) {
  if (m->current || tvk_voice_heard(&m->voice)) m->presented = true;
}

void tvk_sound_played_out(TvkSound* s) {
  if (tvk_voice_heard(&s->voice)) s->presented = true;
}

int kit_media_presented(int handle) {
  if (TvkMovie* m = tvk_find_movie(handle)) return m->presented ? 1 : 0;
  if (TvkSound* s = tvk_find_sound(handle)) return s->presented ? 1 : 0;
  return -1;
}
