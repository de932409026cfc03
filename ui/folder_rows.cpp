#include <climits>

#include "app/main_loop.h"
#include "app/startup.h"
#include "display/digits.h"
#include "library/folders.h"
#include "platform/kit.h"
#include "playback/picking.h"
#include "ui/button_draw.h"
#include "ui/commands.h"
#include "ui/sheet.h"

namespace {

// A cell drawn with the button's pivot, so the offsets below count from the button's corner.
void draw_cell(const Button& b, int x, int y, int picture) {
  kit_draw_pivot(x, y, b.half_size, b.half_size, 1.0, 0.0, picture, 1, 0, 0);
}

// One mark per setting of the row that is not the default, judged as the engine uses
// it: a stored rarity or interval out of range behaves as 0 and shows no mark.
void draw_changed_marks(const Button& b, int row) {
  if (folder_rarity_used(row) != 0) draw_cell(b, b.panel_x + 3, b.panel_y + 9, large_cells[22]);
  if (folder_interval_used(row) != 0) draw_cell(b, b.panel_x + 36, b.panel_y - 6, large_cells[22]);
  if (folder_volume_offset[row] != 0) draw_cell(b, b.panel_x + 69, b.panel_y + 9, large_cells[22]);
}

int plus_one(int v) { return v == INT_MAX ? v : v + 1; }

void draw_position(const Button& b, int row) {
  if (on_selected_row(b)) {
    const int o = folder_volume_offset[row];
    if (o >= -9 && o <= 9) kit_draw(b.panel_x + 61, b.panel_y - 23, large_cells[39 + o], 1);
    draw_cell(b, b.panel_x + 58, b.panel_y + 16, small_digits[10]);
    draw_number_small(b.panel_x + 48, b.panel_y - 54, media_count[row]);
    draw_cell(b, b.panel_x + 158, b.panel_y + 16, small_digits[11]);
    draw_number_small(b.panel_x + 148, b.panel_y - 54, image_count[row]);
    return;
  }
  const bool has_media = media_count[row] > 0;
  draw_number_scaled(b.panel_x + 102, b.panel_y - 1, has_media ? plus_one(folder_position[row]) : 0);
  if (has_media && folder_interval_used(row) > 0 &&
      (row != current_folder || folder_position[row] == current_index)) {
    draw_number_small(b.panel_x + 84, b.panel_y - 54, folder_resume_seconds[row] / 60);
  }
}

// The label; on the selected row, shrunk above the two halves of the split button.
void draw_open_folder(Button& b, int row) {
  if (!on_selected_row(b)) {
    if (draw_this_frame) kit_draw_pivot(b.panel_x, b.panel_y - ui_font_half_size, 65, 0, 1.0, 0.0, folder_label[row], 1, 0, 0);
    return;
  }
  if (draw_this_frame) {
    kit_draw_pivot_xy(b.panel_x, b.panel_y - 40, 65, ui_font_half_size, 0.8, 0.65, 0.0, folder_label[row], 1, 0, 0);
  }
  b.left_scale = b.left_half == 1 ? b.scale : 1.0;
  b.right_scale = b.left_half == 1 ? 1.0 : b.scale;
  if (!draw_this_frame) return;
  kit_draw_pivot(b.panel_x - 28, b.panel_y, 24, 25, b.left_scale, 0.0, large_cells[24 + folder_rarity_used(row)], 1, 0, 0);
  kit_draw_pivot(b.panel_x + 28, b.panel_y, 24, 25, b.right_scale, 0.0, large_cells[11 + folder_interval_used(row)], 1, 0, 0);
}

}  // namespace

void draw_row_extras(Button& b) {
  const int row = table_row(b);
  if (row < 0) return;  // a row past the table shows its bare pictures only
  switch (b.command) {
    case kCmdSelectRow:
      if (!on_selected_row(b) && draw_this_frame) draw_changed_marks(b, row);
      break;
    case kCmdPositionDown:
      if (draw_this_frame) draw_position(b, row);
      break;
    case kCmdOpenFolder:
      draw_open_folder(b, row);
      break;
    default:
      break;
  }
}
