// The seek bar of the control bar: the position of the playing item, and a press
// that jumps there, at most once per 300 ms.
#pragma once

extern int seek_lock_ms;

void seek_bar_update();
