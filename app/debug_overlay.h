// The engine's state as short labelled numbers in the top-left corner, for debugging.
#pragma once

extern int overlay_state_sample;   // a slowly following copy of media_state
extern int overlay_sample_frames;  // overlay frames since the sample last changed

// Once per frame while debug_overlay_on is 1; draws only in frames that are drawn.
void draw_debug_overlay();
