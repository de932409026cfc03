// The paced frame loop and the window-level input it handles.
#pragma once

extern int mouse_left;
extern int mouse_right;
extern int mouse_x;
extern int mouse_y;
extern int wheel_notches;
extern char dropped_path[260];
extern int left_up_ms;
extern int cursor_shown;
extern float frame_lag;
extern int draw_this_frame;
extern int loop_frame_ms;

enum FrameResult { kFrameGoOn = 0, kFrameClose = 1, kFrameQuit = 2 };

// One frame of the loop: keys, close request, mouse and drop, engine, interface,
// window-level input, relayout and pacing.
int run_frame();

// Runs frames until the window closes (returns 1: save and end) or the quit
// command arrives (returns 0: end without saving).
int run_main_loop();
