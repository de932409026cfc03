/*
 * Renders caption_text once into an off-screen one pixel wider than w, squeezing the text
 * horizontally when it is wider than w and centring it otherwise, with a shadow copy one pixel
 * right and two down.
 */
#include "display/captions.h"

#include "app/startup.h"
#include "platform/kit.h"

char caption_text[260] = {};

void render_caption(int* slot, int w) {
  int tw = 0, th = 0, lines = 0;
  kit_text_extent(&tw, &th, &lines, ui_font, caption_text);
  double h = 1.0;
  int x = 0;
  if (tw > w) {
    // A 400-pixel text in w = 300 is drawn at 0.75 of its width.
    h = static_cast<double>(w) / tw;
  } else {
    x = (w - tw) / 2;
  }
  if (*slot != -1) kit_release(*slot);
  *slot = kit_make_screen(w + 1, th + 2, 1);
  if (*slot == -1) return;  // no off-screen: the caption stays undrawn
  kit_set_target(*slot);
  kit_text_draw_scaled(x + 1, 2, h, 1.0, caption_text, shadow_colour, ui_font, 0);
  kit_text_draw_scaled(x, 0, h, 1.0, caption_text, text_colour, ui_font, 0);
  kit_set_target(kBackBuffer);
}
