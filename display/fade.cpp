#include "display/fade.h"

#include "app/layout.h"
#include "app/main_loop.h"
#include "display/placement.h"
#include "platform/kit.h"
#include "playback/engine.h"

int fade_level[2] = {kFadeBlack, kFadeBlack};
int fade_target[2] = {0, 0};

namespace {

bool moved = false;  // in the last step a level changed or was short of its target

void step_channel(int c) {
  const int before = fade_level[c];
  if (fade_level[c] > fade_target[c]) {
    fade_level[c] -= 10 * frame_ms;
    if (fade_level[c] < fade_target[c]) fade_level[c] = fade_target[c];
  } else if (fade_level[c] < fade_target[c]) {
    fade_level[c] += 15 * frame_ms;
    if (fade_level[c] > fade_target[c]) fade_level[c] = fade_target[c];
  }
  // A step of no time moves nothing, yet the fade is still on its way.
  if (fade_level[c] != before || fade_level[c] != fade_target[c]) moved = true;
}

void step_and_draw() {
  moved = false;
  step_channel(kFadeImage);
  step_channel(kFadeMedia);
  fade_target[kFadeImage] = 0;
  fade_target[kFadeMedia] = 0;
  // With images shown instead of or over the movie, the media fades must not darken them.
  int cover = fade_level[kFadeImage];
  if (image_mode_used() == 0 && fade_level[kFadeMedia] > cover) cover = fade_level[kFadeMedia];
  if (!draw_this_frame) return;
  kit_blend(kBlendPremultiplied, static_cast<int>(cover / 10.0));
  kit_draw_box(0, 0, usable_width, usable_height, kit_colour(0, 0, 0), 1, 1);
  kit_blend(kBlendPremultiplied, 255);
}

}  // namespace

int fade_overlay(int value, int immediate, int channel) {
  if (value == -2) return channel == kFadeImage || channel == kFadeMedia ? fade_level[channel] / 10 : 0;
  if (value < 0) {
    step_and_draw();
    return 0;
  }
  if (channel != kFadeImage && channel != kFadeMedia) return 0;
  if (immediate) {
    fade_set(channel, value * 10);
  } else {
    fade_request(channel, value * 10);
  }
  return 0;
}

bool fade_in_motion() { return moved; }

void fade_request(int channel, int level) {
  if (fade_target[channel] < level) fade_target[channel] = level;
}

void fade_set(int channel, int level) {
  fade_level[channel] = level;
  fade_target[channel] = level;
}
