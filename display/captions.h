// Captions: a line of text rendered once into an off-screen, shrunk to fit.
#pragma once

extern char caption_text[260];

// Renders caption_text into the caption slot *slot (an off-screen handle, -1 none),
// w pixels wide; the slot's old off-screen is released.
void render_caption(int* slot, int w);
