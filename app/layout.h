// The values everything on screen is placed by: usable size, interface scale, centre.
#pragma once

extern int usable_width;
extern int usable_height;
extern double ui_scale;
extern int centre_x;
extern int centre_y;
extern int layout_cap_width;
extern int layout_cap_height;

void compute_layout(int w, int h);
// Polls the client size and lays out again.
void relayout();
