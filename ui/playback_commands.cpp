/*
 * Playback commands: each sets its cooldown and then acts on the engine. Previous and next item
 * are the exception; with no media in hand they return before setting any cooldown. seek_command
 * derives its step, and sometimes its cooldown, from button_command and the hold counters, so it
 * sets the cooldown only once both are known.
 */
#include "ui/playback_commands.h"

#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/segments.h"
#include "playback/slideshow.h"
#include "playback/volume.h"
#include "state/setting_steps.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"
#include "ui/ui.h"

namespace {

constexpr int kStepMs = 5000;
constexpr int kMinuteMs = 60000;
constexpr int kTenMinutesMs = 600000;
constexpr int kLongStepCooldown = 490;

// A button held this long steps by the minute instead.
bool held_long() { return hold_ms > 300 && hold_frames > 15; }

void toggle_pause() {
  // Any value other than 1 becomes 1.
  paused = paused == 1 ? 0 : 1;
  hold_media(paused);
}

}  // namespace

void pause_command(int cooldown) {
  set_command_cooldown(cooldown);
  toggle_pause();
}

void double_click_command(int cooldown) {
  set_command_cooldown(cooldown);
  // The first press of the double click already toggled pause: this undoes it.
  toggle_pause();
  button_command = kCmdWindowMode;
}

void seek_command(int cooldown) {
  int command = button_command;
  int step = kTenMinutesMs;
  if (command == kCmdSeekForward || command == kCmdSeekBack) step = kStepMs;
  if (command == kCmdSeekMinuteForward || command == kCmdSeekMinuteBack) {
    step = kMinuteMs;
  } else if (held_long()) {
    step = kMinuteMs;
    cooldown = kLongStepCooldown;
  }
  set_command_cooldown(cooldown);
  bool back = command == kCmdSeekBack || command == kCmdSeekMinuteBack ||
              command == kCmdSeekTenMinutesBack;
  // Any command not listed as a back command seeks forward.
  seek_by(back ? -step : step);
}

void repeat_command(int cooldown) {
  set_command_cooldown(cooldown);
  repeat_on = step_cyclic(repeat_on, 1, 0, 1);
  forget_repeat_start();
}

void previous_item_command(int cooldown) {
  if (!media_in_hand()) return;
  set_command_cooldown(cooldown);
  previous_item();
}

void next_item_command(int cooldown) {
  if (!media_in_hand()) return;
  set_command_cooldown(cooldown);
  next_item();
}

void speed_command(int cooldown) {
  set_command_cooldown(cooldown);
  if (media_state != kMediaMoviePlaying) return;
  // The index runs 0..2, for rates 1.0, 1.5 and 2.0. The cooldown was set even when no movie
  // plays.
  movie_speed_index = step_cyclic(movie_speed_index, button_command == kCmdSpeedUp ? 1 : -1, 0, 2);
  apply_movie_speed();
}

void slideshow_pause_command(int cooldown) {
  set_command_cooldown(cooldown);
  slideshow_paused = step_cyclic(slideshow_paused, 1, 0, 1);
}

void next_image_command(int cooldown) {
  set_command_cooldown(cooldown);
  force_next_image();
}

void previous_image_command(int cooldown) {
  set_command_cooldown(cooldown);
  force_previous_image();
}
