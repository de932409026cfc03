/*
 * Derives the layout from a client size: the size capped at layout_cap_width and
 * layout_cap_height, a scale fitting 700×1080 into it and clamped to 0.3–1.0, and the centre. For
 * example, 720×720 gives min(0.667, 1.03) = 0.667.
 */
#include "app/layout.h"

#include "app/window.h"
#include "platform/kit.h"

int usable_width = 0;
int usable_height = 0;
double ui_scale = 0.3;
int centre_x = 0;
int centre_y = 0;
int layout_cap_width = 720;
int layout_cap_height = 720;

void compute_layout(int w, int h) {
  usable_width = w > layout_cap_width ? layout_cap_width : w;
  usable_height = h > layout_cap_height ? layout_cap_height : h;
  ui_scale = usable_height / 1080.0;
  if (usable_width / 700.0 < ui_scale) ui_scale = usable_width / 700.0;
  if (ui_scale > 1.0) {
    ui_scale = 1.0;
  } else if (ui_scale < 0.3) {
    ui_scale = 0.3;
  }
  centre_x = usable_width / 2;
  centre_y = usable_height / 2;
}

void relayout() {
  kit_window_size(&client_width, &client_height);
  compute_layout(client_width, client_height);
}
