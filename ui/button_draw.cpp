#include "app/layout.h"
#include "app/main_loop.h"
#include "display/digits.h"
#include "library/folder_commands.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/volume.h"
#include "ui/button_draw.h"
#include "ui/commands.h"
#include "ui/menu.h"
#include "ui/sheet.h"
#include "ui/ui.h"

void draw_centred(const Button& b, int picture) {
  if (!draw_this_frame) return;
  kit_draw_pivot(b.panel_x, b.panel_y, b.half_size, b.half_size, b.scale, 0.0, picture, 1, 0, 0);
}

namespace {

void draw_value_bar(const Button& b) {
  if (!draw_this_frame) return;
  const int top = b.panel_y - b.half_size / 2;
  kit_draw(b.panel_x, top, bar_back_image, 1);
  // A stored setting far out of range must not stretch the fill across the panel.
  const int value = b.anim < 0 ? 0 : b.anim > 100 ? 100 : b.anim;
  kit_draw_pivot_xy(b.panel_x + 3, top, 0, 0, value * 0.0098, 1.0, 0.0, bar_fill_image, 1, 0, 0);
}

void draw_icon_at(const Button& b, int x, int y, int picture) {
  if (draw_this_frame) kit_draw_pivot(x, y, b.half_size, b.half_size, 1.0, 0.0, picture, 1, 0, 0);
}

// The top panel's display: the volume after a volume command, else the item's caption
// for a while after it starts, else the position. Its timers run only while it is drawn.
void draw_volume_display(Button& b) {
  if (volume_flash_ms > 0) {
    volume_flash_ms -= frame_ms;
    const int top = b.panel_y - b.half_size / 2 - 40;
    draw_icon_at(b, b.panel_x - 210, b.panel_y - 40, ui_icons[30]);
    draw_icon_at(b, b.panel_x + 210, b.panel_y - 40, ui_icons[31]);
    if (draw_this_frame) kit_draw(b.panel_x - 140, top, bar_back_image, 1);
    if (media_state == kMediaMoviePlaying || media_state == kMediaSoundPlaying) b.anim = volume;
    b.anim = b.anim < 0 ? 0 : b.anim > 100 ? 100 : b.anim;
    if (draw_this_frame) {
      kit_draw_pivot_xy(b.panel_x - 137, top, 0, 0, b.anim * 0.0098, 1.0, 0.0, bar_fill_image, 1, 0, 0);
    }
  } else if (caption_timer > 0) {
    caption_timer -= frame_ms;
    if (draw_this_frame) kit_draw(40, b.panel_y - 62, caption_handle, 1);
    if (media_state <= kMediaFailedPressed) draw_icon_at(b, 350, b.panel_y + 48, ui_icons[47]);
  } else {
    draw_time_mmss(b.panel_y - 70, play_ms);
  }
}

void draw_button(Button& b) {
  switch (b.command) {
    case kCmdValueBar: draw_value_bar(b); return;
    case kCmdPageNumber:
      draw_number_large(b.panel_x, b.panel_y - 25, b.row, 1, -1);
      return;
    case kCmdVolumeDisplay: draw_volume_display(b); return;
    case kCmdOpenFolder: draw_row_extras(b); return;  // the label in place of a picture
    default:
      draw_centred(b, button_picture(b));
      draw_row_extras(b);
  }
}

// The pointer in the button's panel units, truncated towards zero.
int pointer_column() { return static_cast<int>((pointer_x - centre_x) / ui_scale + 350.0); }
int pointer_row(const Button& b) {
  if (b.bottom_bar) return static_cast<int>((pointer_y - usable_height) / ui_scale + 280.0);
  return static_cast<int>(pointer_y / ui_scale);
}

// The command of a press: on the row selected for editing some buttons act on the row itself.
int pressed_command(Button& b, int column) {
  if (b.bottom_bar || !on_selected_row(b)) return b.command;
  switch (b.command) {
    case kCmdFolderDepth: return kCmdDeleteFolder;
    case kCmdFolderMode: return kCmdMoveRowUp;
    case kCmdPositionUp: return kCmdOffsetUp;
    case kCmdPositionDown: return kCmdOffsetDown;
    case kCmdOpenFolder:
      b.left_half = b.panel_x - b.hit_half_width < column && column < b.panel_x ? 1 : 0;
      return b.left_half ? kCmdCycleRarity : kCmdCycleInterval;
    default: return b.command;
  }
}

}  // namespace

void button_update(Button& b) {
  if (!b.active) return;
  draw_button(b);
  if (b.command == kCmdValueBar || b.command == kCmdPageNumber) return;
  if (b.command == kCmdNone || b.command == kCmdVolumeDisplay) {
    b.scale = 1.0;
    b.anim = 0;
    return;
  }
  if (b.anim <= 120) {
    b.scale = 1 - b.anim * 0.001;
  } else if (b.anim <= 240) {
    b.scale = 1 - (240 - b.anim) * 0.001;
  }
  if (command_cooldown < 1 && left_held == 1) {
    const int x = pointer_column();
    const int y = pointer_row(b);
    if (b.panel_x - b.hit_half_width < x && x < b.panel_x + b.hit_half_width &&
        b.panel_y - b.half_size < y && y < b.panel_y + b.half_size) {
      b.anim = 120;
      button_command = pressed_command(b, x);
      button_row = b.row;
      b.image_index = 0;
      return;
    }
  }
  if (b.anim > 0) {
    b.anim += frame_ms;
    if (b.anim > 240) b.anim = 0;
  }
  b.image_index = 0;
}
