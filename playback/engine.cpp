#include "playback/engine.h"

#include "platform/kit.h"

int frame_ms = 0;
int media_state = kMediaIdle;
int load_kind = kLoadNone;
int media_handle = -1;
int media_total_ms = 0;
int play_ms = 0;
int poll_ms = 0;
int media_on = 0;
int caption_timer = 0;
int movie_width = 0;
int movie_height = 0;
int engine_trace[10] = {};
int engine_draw = 1;
double engine_scale = 1.0;
double engine_angle = 0.0;

void playback_update(double scale, double angle) {
  engine_scale = scale;
  engine_angle = angle;
  static int last = kit_now_ms();
  int now = kit_now_ms();
  frame_ms = now - last;
  last = now;
}

void close_media() {
  if (media_state != kMediaMoviePlaying && media_state != kMediaSoundPlaying) return;
  media_handle = kit_release(media_handle) == 0 ? -1 : -2;
  media_state = kMediaIdle;
}
