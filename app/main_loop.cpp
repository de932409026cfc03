#include "app/main_loop.h"

int mouse_left = 0;
int mouse_right = 0;
int mouse_x = 0;
int mouse_y = 0;
int wheel_notches = 0;
char dropped_path[260] = {};
int left_up_ms = 0;
int cursor_shown = 0;
float frame_lag = 0.0f;
int draw_this_frame = 1;
int loop_frame_ms = 0;

int run_main_loop() { return 0; }
