// Two fade-to-black channels and the black cover drawn from them.
#pragma once

constexpr int kFadeImage = 0;
constexpr int kFadeMedia = 1;
constexpr int kFadeBlack = 2550;  // tenths of an opacity step

extern int fade_level[2];
extern int fade_target[2];

// value >= 0: a request (immediate: jump there); -2: the level / 10; -1: step and draw.
int fade_overlay(int value, int immediate, int channel);
// Raises the channel's request for this frame to at least level (tenths).
void fade_request(int channel, int level);
void fade_set(int channel, int level);
// A level moved in the last step or is short of what was asked of it: the cover is
// fading in or out.
bool fade_in_motion();
