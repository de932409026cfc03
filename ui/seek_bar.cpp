/*
 * Draws the seek bar and its knob on the bar panel, and turns a left press in the bar's area into
 * a jump. The press column maps to a time across 608 units, starting at panel column 45.
 * seek_lock_ms counts down by frame time and, together with the command cooldown, blocks repeated
 * jumps.
 */
#include "ui/seek_bar.h"

#include "app/layout.h"
#include "app/main_loop.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/volume.h"
#include "ui/commands.h"
#include "ui/menu.h"
#include "ui/sheet.h"
#include "ui/ui.h"

int seek_lock_ms = 0;

namespace {

constexpr int kScaleLeft = 45;     // panel column of time 0
constexpr double kScaleUnits = 608.0;

void draw_seek_bar() {
  if (!draw_this_frame) return;
  kit_draw_pivot(0, 75, 0, 0, 1.0, 0.0, seek_bar_image, 1, 0, 0);
  // Half-way through the item, the knob sits at 45 + 304 = 349.
  double knob = static_cast<double>(play_ms) / media_total_ms * kScaleUnits + kScaleLeft;
  // Far past the bar's end the knob is off the panel either way; kept within int.
  knob = knob > 1e6 ? 1e6 : knob < -1e6 ? -1e6 : knob;
  kit_draw_pivot(static_cast<int>(knob), 127, 24, 25, 1.0, 0.0, seek_knob_image, 1, 0, 0);
}

}  // namespace

void seek_bar_update() {
  // This also keeps the division by media_total_ms away from zero.
  if (media_total_ms <= 1) return;
  draw_seek_bar();
  if (seek_lock_ms > 0) seek_lock_ms -= frame_ms;
  if (left_held == 0) return;
  const double d = (pointer_x - centre_x) / ui_scale;
  const int column = static_cast<int>(d);
  const int row = static_cast<int>((pointer_y - usable_height) / ui_scale);
  if (column < -349 || column > 349 || row < -234 || row > -141) return;
  if (seek_lock_ms > 0 || command_cooldown > 0) {
    button_command = kCmdBusy;
    return;
  }
  // A pointer at centre_x gives 305, which seeks to 305/608 of the item.
  int k = static_cast<int>(d + (350 - kScaleLeft));
  k = k < 0 ? 0 : k > 607 ? 607 : k;
  seek_media(static_cast<int>(k / kScaleUnits * media_total_ms));
  seek_lock_ms = 300;
  button_command = kCmdSeekBarDone;
}
