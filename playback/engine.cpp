#include "playback/engine.h"

#include "platform/kit.h"

int frame_ms = 0;
int media_state = -3;
int load_kind = 0;

void playback_update(double, double) {
  static int last = kit_now_ms();
  int now = kit_now_ms();
  frame_ms = now - last;
  last = now;
}
