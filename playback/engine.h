// The playback engine: movies and sounds one after another, and the slideshow.
// (Placeholder until the engine lands: the frame clock only.)
#pragma once

extern int frame_ms;
extern int media_state;
extern int load_kind;

void playback_update(double scale, double angle);
