#include "app/main_loop.h"

#include <cstdint>

#include "app/layout.h"
#include "app/window.h"
#include "display/fade.h"
#include "display/placement.h"
#include "library/folder_commands.h"
#include "library/incoming.h"
#include "library/pending_scan.h"
#include "playback/engine.h"
#include "playback/volume.h"
#include "platform/kit.h"
#include "subtitles/subtitles.h"
#include "ui/commands.h"
#include "ui/key_map.h"
#include "ui/ui.h"

int mouse_left = 0;
int mouse_right = 0;
int mouse_x = 0;
int mouse_y = 0;
int wheel_notches = 0;
char dropped_path[260] = {};
int left_up_ms = 1000;  // as if the button had been up long: the first press is no double click
int cursor_shown = 0;
float frame_lag = 0.0f;
int draw_this_frame = 1;
int loop_frame_ms = 0;

namespace {

constexpr float kFramePeriodMs = 16.666666f;
constexpr int kWholePeriodMs = 16;
constexpr int kQuietBeforeRest = 3;  // frames in a row that changed nothing on the screen
// A rest lasts until the next timed change, input or news from the kit; a change that
// none of them announces is still seen within this.
constexpr int kLongestRestMs = 1000;
// A rest ends when a timed change falls due; the frame it falls due in and the one
// that shows it run at the full rate.
constexpr int kFramesAfterChange = 2;

int window_lock_ms = 0;
int relayout_ms = 0;
int pacing_tick = 0;
bool pacing_started = false;
int quiet_frames = 0;  // drawn frames in a row whose present found the screen as it was
bool key_held = false;  // a key is down in this frame
bool rest_cut_short = false;  // the last rest ended for input or news before its time

void read_mouse_and_drop() {
  mouse_left = kit_mouse_buttons() & 1;
  mouse_right = (kit_mouse_buttons() >> 1) & 1;
  kit_mouse_pos(&mouse_x, &mouse_y);
  // Only the oldest path of a drop is used, also when the kit refuses it for its length.
  // One dropped while a scan waits for its folders is taken after it.
  if (kit_drop_count() > 0) {
    if (kit_drop_path(dropped_path, -1) == 0) accept_path(dropped_path);
    kit_drop_clear();
  }
}

void update_cursor() {
  if (menu_timer < 1 && cursor_shown == 1) {
    cursor_shown = 0;
    kit_show_cursor(0);
  } else if (menu_timer >= 1 && cursor_shown == 0) {
    cursor_shown = 1;
    kit_show_cursor(1);
  }
}

// A left press on the bare control bar pauses, or with a double click switches the window.
void handle_press(int command) {
  bool double_click = false;
  if (mouse_left == 1) {
    double_click = left_up_ms >= 11 && left_up_ms <= 229;
    left_up_ms = 0;
  } else if (left_up_ms < 1000) {
    left_up_ms += loop_frame_ms;
  }
  if (command == 0 && mouse_left == 1 && menu_page == kPageControlBar) pending_command = double_click ? kCmdDoubleClick : kCmdPause;
}

enum class AfterWindowRules { kCountLock, kSkipLock, kQuit };

// The first window-level rule that applies is carried out; the rest wait for a later frame.
AfterWindowRules handle_window_rules(int command) {
  const bool unlocked = window_lock_ms == 0;
  if ((window_mode == 0 || window_mode == 1) && command == kCmdWindowMode && unlocked) {
    window_mode = 1 - window_mode;
    apply_window_mode(-1);
    menu_timer = -1;
    window_lock_ms = 300;
    relayout_ms = 300;
    return AfterWindowRules::kCountLock;
  }
  if (wheel_notches != 0 && unlocked) {
    const bool up = wheel_notches > 0;
    if (menu_page == kPageControlBar) {
      pending_command = up ? kCmdVolumeStepUp : kCmdVolumeStepDown;
      return AfterWindowRules::kSkipLock;
    }
    if (menu_page == kPageSettings || menu_page == kPageSubtitles) {
      pending_command = up ? kCmdOtherPageUp : kCmdOtherPageDown;
      window_lock_ms = 200;
      return AfterWindowRules::kCountLock;
    }
    if (menu_page == kPageFolders) {
      pending_command = up ? kCmdScrollBack : kCmdScrollForward;
      window_lock_ms = 200;
      return AfterWindowRules::kCountLock;
    }
  }
  if (command == kCmdAlwaysOnTop && unlocked) {
    kit_window_topmost(always_on_top == 1);
    window_lock_ms = 300;
    return AfterWindowRules::kCountLock;
  }
  if (command == kCmdOpenFolder && open_folder_ready && unlocked) {
    kit_shell_open(open_folder_path);
    window_lock_ms = 300;
    return AfterWindowRules::kCountLock;
  }
  if (command == kCmdQuit && unlocked) return AfterWindowRules::kQuit;
  if (mouse_right == 1 && unlocked) {
    if (window_mode == 0) window_framed = 1 - window_framed;
    apply_window_mode(-1);
    window_lock_ms = 300;
    return AfterWindowRules::kCountLock;
  }
  return unlocked ? AfterWindowRules::kSkipLock : AfterWindowRules::kCountLock;
}

// The movie whose pictures are on the screen (filling it or in the corner), -1 none.
int movie_on_screen() {
  if (!media_on || media_state != kMediaMoviePlaying || image_mode_used() == 1) return -1;
  return media_handle;
}

// A lead is waited out, but a movie's next picture is put up when it falls due
// rather than at the next tick, so each picture stays up for its own length and not
// for a whole number of ticks. The frame that shows it comes at most one period early,
// so the loop still makes 60 frames a second.
int wait_for(int lead) {
  const int movie = movie_on_screen();
  const int due = movie < 0 ? -1 : kit_movie_due_ms(movie);
  if (due < 0 || due >= lead) return lead;
  const int earliest = lead - kWholePeriodMs;
  return due > earliest ? due : earliest;
}

// A screen that does not change, with a sound or nothing playing under it: nothing the
// loop does would be seen or heard sooner for running 60 times a second, so it sleeps
// until the next timed change, waking at once on input or news from the kit. Its
// timers count the time that passed. Not while something counts frames (a held key or
// button, the subtitles) or holds input back (the key delay, the window lock, a command
// cooldown), a load, a scan, a fade or a volume fade runs, or a movie is on the screen.
bool may_rest() {
  return quiet_frames >= kQuietBeforeRest && media_at_rest() && load_kind == kLoadNone && !folder_scan_pending() &&
         subtitle_file_pending() == 0 && volume_fade_direction == -1 && !fade_in_motion() && mouse_left == 0 &&
         mouse_right == 0 && !key_held && key_delay_ms <= 0 && window_lock_ms == 0 && command_cooldown < 1 &&
         !(subtitles_found == 1 && subtitles_on == 1);
}

// Milliseconds from now until the engine's or the interface's next timed change.
int next_change_in(int now) {
  const int engine = playback_next_change_ms();
  const int ui = ui_next_change_ms();
  const int until = engine < ui ? engine : ui;
  if (until == kNoTimedChange) return kNoTimedChange;
  const int64_t left = int64_t(until) - kit_ms_between(frame_clock_ms(), now);
  return left < 0 ? 0 : static_cast<int>(left);
}

// A rest until the next timed change, at most kLongestRestMs; false when no rest
// longer than the lead is to be had.
bool rest(int* now) {
  if (frame_lag >= -1.0f || !may_rest()) return false;
  const int lead = static_cast<int>(-frame_lag);
  int length = kLongestRestMs;
  const int due = next_change_in(*now);
  if (due <= length) {
    length = due;
    quiet_frames = kQuietBeforeRest - kFramesAfterChange;
  }
  if (length <= lead) return false;
  rest_cut_short = kit_wait_input(length) == 1;
  frame_lag = 0.0f;  // a rest is not made up
  *now = kit_now_ms();
  return true;
}

void pace_frame(bool catching_up) {
  if (draw_this_frame == 1) quiet_frames = kit_present() == 1 ? 0 : quiet_frames + 1;
  int now = kit_now_ms();
  if (!pacing_started) {
    pacing_tick = now;
    pacing_started = true;
  }
  if (catching_up) {
    // The input that cut the rest short is read at once, in the next frame.
    loop_frame_ms = kit_ms_between(pacing_tick, now);
    pacing_tick = now;
    if (draw_this_frame == 1) kit_clear_target();
    return;
  }
  frame_lag += static_cast<float>(kit_ms_between(pacing_tick, now)) - kFramePeriodMs;
  if (frame_lag > 500.0f) frame_lag = 0.0f;
  draw_this_frame = frame_lag <= kFramePeriodMs ? 1 : 0;
  if (!rest(&now) && frame_lag < -1.0f) {
    kit_wait_ms(wait_for(static_cast<int>(-frame_lag)));
    // The wait as it was, oversleep included: the next frames make it up.
    const int woken = kit_now_ms();
    frame_lag += static_cast<float>(kit_ms_between(now, woken));
    now = woken;
  }
  loop_frame_ms = kit_ms_between(pacing_tick, now);
  pacing_tick = now;
  if (draw_this_frame == 1) kit_clear_target();
}

}  // namespace

// A rest cut short by input is counted by a frame of its own that reads none, as the
// rest was: no key down, no button, the pointer where it was. The timers count the
// time the loop slept (the key delay too), and a timer the input starts in the next
// frame does not lose it.
int run_frame() {
  const bool catching_up = rest_cut_short;
  rest_cut_short = false;
  char keys[256] = {};
  if (!catching_up) kit_key_state(keys);
  key_held = any_key_down(keys);
  map_keys(keys);
  if (!catching_up && kit_quit_requested(1)) return kFrameClose;
  continue_folder_scan();
  if (!catching_up) read_mouse_and_drop();
  playback_update(1.0, 0.0);
  int command = ui_update();
  update_cursor();
  wheel_notches = catching_up ? 0 : kit_mouse_wheel(1);
  handle_press(command);
  AfterWindowRules after = handle_window_rules(command);
  if (after == AfterWindowRules::kQuit) return kFrameQuit;
  if (after == AfterWindowRules::kCountLock) {
    window_lock_ms -= loop_frame_ms;
    if (window_lock_ms < 0) window_lock_ms = 0;
  }
  relayout_ms += loop_frame_ms;
  if (relayout_ms > 300) {
    relayout_ms -= 300;
    relayout();
  }
  pace_frame(catching_up);
  return kFrameGoOn;
}

int run_main_loop() {
  for (;;) {
    int result = run_frame();
    if (result == kFrameClose) return 1;
    if (result == kFrameQuit) return 0;
  }
}
