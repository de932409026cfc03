// Numbers and times drawn from the digit cells of the interface sheet into the
// current draw target. Nothing is drawn on a frame that is not drawn.
#pragma once

// align 1 centres the digits on x, 2 ends them at x; min_digits > 0 pads with zeros.
void draw_number_large(int x, int y, int value, int align, int min_digits);
// At 0.88 scale, 34 pixels apart, centred about x.
void draw_number_scaled(int x, int y, int value);
// The small cells, 18 pixels apart, centred about x.
void draw_number_small(int x, int y, int value);
// Minutes, colon and seconds in the 700-wide panel.
void draw_time_mmss(int y, int ms);
