#include "ui/menu.h"

#include "app/debug_overlay.h"
#include "app/layout.h"
#include "app/main_loop.h"
#include "display/fade.h"
#include "display/placement.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/slideshow.h"
#include "subtitles/subtitles.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"
#include "ui/key_map.h"
#include "ui/pages.h"
#include "ui/ui.h"

int pointer_x = 0;
int pointer_y = 0;
int last_pointer_x = 0;
int last_pointer_y = 0;

namespace {

constexpr int kMenuShowMs = 500;
// A timer renewed by what holds the menu up loses one frame of it at most: after the loop
// rested, the time of the rest was held too, and counting it would hide the menu a frame.
constexpr int kRenewedLosesAtMostMs = 17;
bool menu_renewed = false;
constexpr int kWidestCaption = 1538;

void read_left_button() {
  if (mouse_left == 1) {
    left_held = 1;
    hold_frames += 1;
    hold_ms += frame_ms;
  } else {
    left_held = 0;
    hold_frames = 0;
    hold_ms = 0;
  }
  pointer_x = mouse_x;
  pointer_y = mouse_y;
}

// A caption wider than the usable width (at most 1538) is squeezed to it, never cut.
double caption_fit(int width) {
  const int room = usable_width < kWidestCaption ? usable_width : kWidestCaption;
  return width < room ? 1.0 : static_cast<double>(static_cast<float>(room) / width);
}

void draw_media_caption() {
  if (caption_mode != 1 && caption_mode != 3) return;
  if (media_state != kMediaMoviePlaying && media_state != kMediaSoundPlaying) return;
  if (caption_wide_handle < 0 || caption_height < 1) return;
  const double fit = caption_fit(caption_width);
  kit_blend(kBlendPremultiplied, caption_alpha_used());
  if (draw_this_frame) {
    kit_draw_pivot_xy(0, 0, caption_x - 10, -10, fit * ui_scale, ui_scale, 0.0, caption_wide_handle, 1, 0, 0);
  }
  kit_blend(kBlendPremultiplied, 255);
}

void draw_image_caption() {
  if (caption_mode != 2 && caption_mode != 3) return;
  if (image_state != kImageShowing) return;
  const bool movie_in_front = media_state == kMediaMovieLoading || media_state == kMediaMoviePlaying;
  if (movie_in_front && image_mode_used() == 0) return;
  if (image_caption_handle < 0 || image_caption_height < 1) return;
  const double fit = caption_fit(image_caption_width);
  kit_blend(kBlendPremultiplied, caption_alpha_used());
  if (draw_this_frame) {
    kit_draw_pivot_xy(usable_width, usable_height, 1546 - image_caption_x, image_caption_height + 10,
                      fit * ui_scale, ui_scale, 0.0, image_caption_handle, 1, 0, 0);
  }
  kit_blend(kBlendPremultiplied, 255);
}

// Keys, the wheel and clicks clear a running cooldown; one that comes while the left
// button is held on a menu about to wake is refused instead.
void take_pending_command() {
  if (pending_command < 0) return;
  button_command = pending_command;
  command_cooldown = 0;
  pending_command = kNoPendingCommand;
  if (left_held == 1 && menu_timer < 200) command_cooldown = 200;
}

bool in_band() {
  if (pointer_x <= centre_x - 260 || pointer_x >= centre_x + 260) return false;
  const int bottom = static_cast<int>((pointer_y - usable_height) / ui_scale);
  const int top = static_cast<int>(pointer_y / ui_scale);
  return (bottom >= -220 && bottom <= -1) || (top >= 0 && top <= 219);
}

// The menu shows while the timer runs; the page drawing also hit-tests its buttons.
void count_down_and_draw() {
  if (menu_timer <= 0) {
    menu_timer = 0;
    volume_flash_ms = 0;
    return;
  }
  menu_timer -= menu_renewed && frame_ms > kRenewedLosesAtMostMs ? kRenewedLosesAtMostMs : frame_ms;
  if (menu_timer <= 0) {
    menu_timer = 0;
    volume_flash_ms = 0;
    return;
  }
  draw_menu_page();
}

}  // namespace

void update_menu_visibility() {
  const bool inside = pointer_x > 0 && pointer_x < usable_width && pointer_y > 0 && pointer_y < usable_height;
  const bool moved = pointer_x != last_pointer_x || pointer_y != last_pointer_y;
  if (menu_timer >= 0 && (volume_flash_ms >= 500 || in_band() || (inside && (moved || left_held == 1)))) {
    menu_timer = kMenuShowMs;
    menu_renewed = true;
  }
  last_pointer_x = pointer_x;
  last_pointer_y = pointer_y;
}

int ui_next_change_ms() {
  if (menu_timer < 1) return kNoTimedChange;
  int until = menu_timer;
  // The info page shows the play time and the length as polled.
  if (menu_page == kPageInfo) {
    const int poll = ms_until_poll();
    return poll < until ? poll : until;
  }
  if (menu_page != kPageControlBar) return until;
  // The top panel's display: each timer counts only while its part shows.
  int shown = volume_flash_ms > 0 ? volume_flash_ms : caption_timer > 0 ? caption_timer : kNoTimedChange;
  // The play time and the seek bar follow the polled position.
  if (shown == kNoTimedChange) shown = ms_until_poll();
  return shown < until ? shown : until;
}

int ui_update() {
  read_left_button();
  button_command = kCmdNone;
  subtitle_update();
  draw_media_caption();
  draw_image_caption();
  menu_renewed = false;
  if (menu_page > kPageControlBar) {
    fade_request(kFadeImage, 1500);
    menu_timer = kMenuShowMs;
    menu_renewed = true;
  }
  fade_overlay(-1, 0, 0);
  if (debug_overlay_on) draw_debug_overlay();
  draw_corner_movie();
  take_pending_command();
  update_menu_visibility();
  count_down_and_draw();
  kit_set_target(kBackBuffer);
  if (menu_timer >= 1) show_menu_page();
  return dispatch_command();
}
