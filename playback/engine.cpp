#include "playback/engine.h"

#include <climits>
#include <cstdint>

#include "app/main_loop.h"
#include "display/fade.h"
#include "display/placement.h"
#include "library/extensions.h"
#include "library/folders.h"
#include "library/startup.h"
#include "platform/kit.h"
#include "playback/item_folder.h"
#include "playback/trace.h"
#include "playback/picking.h"
#include "playback/segments.h"
#include "playback/slideshow.h"
#include "playback/volume.h"
#include "state/setting_steps.h"
#include "subtitles/subtitles.h"
#include "ui/ui.h"

int frame_ms = 0;
int media_state = kMediaIdle;
int load_kind = kLoadNone;
int media_handle = -1;
int media_total_ms = 0;
int play_ms = 0;
int poll_ms = 0;
int media_on = 0;
int caption_timer = 0;
int movie_width = 0;
int movie_height = 0;
int engine_trace[10] = {};
int engine_draw = 1;
double engine_scale = 1.0;
double engine_angle = 0.0;

namespace {

constexpr int kPollEveryMs = 166;
constexpr int kEarlyFadeMs = 450;
constexpr int kMovieEndMarginMs = 200;
constexpr int kFailCaptionMs = 3000;
constexpr int kBlackHoldLevel = 1600;

int clock_last = 0;
bool clock_started = false;
int poll_clock = 0;  // the frame clock when the position was last polled

void step_frame_clock() {
  int now = kit_now_ms();
  if (!clock_started) {
    clock_last = now;
    clock_started = true;
  }
  frame_ms = kit_ms_between(clock_last, now);
  clock_last = now;
}

bool folder_item() { return !outside_file_chosen(); }

// The in-order position steps past the item, wrapping at the folder's end.
void step_folder_position() {
  if (!item_folder_holds()) return;
  int p = folder_position[current_folder];
  write_item_folder(folder_position, p < 0 || p >= media_count[current_folder] - 1 ? 0 : p + 1);
}

void load_failed();

// An item that ended having shown and played nothing failed as surely as one whose
// load did: taken as played, a file that ends at once would be chosen again many
// times a second. Its folder's resume point goes as at any end, or a point past the
// end of a file that changed would fail it every time.
void ended_unpresented() {
  close_media();
  reset_segment_tracking();
  if (folder_item()) write_item_folder(folder_resume_seconds, 0);
  media_on = 0;
  load_failed();
}

void natural_end() {
  if (kit_media_presented(media_handle) != 1) {
    ended_unpresented();
    return;
  }
  close_media();
  reset_segment_tracking();
  bool from_folder = folder_item();
  if (from_folder) write_item_folder(folder_resume_seconds, 0);
  if (media_history_cursor >= 0) media_history_cursor--;
  if (!repeat_on_used() && from_folder && folder_mode_used(current_folder) == 1) step_folder_position();
  outside_file_over();
  media_on = 0;
}

// The item's reads failed and its file no longer answers (its disk went away): it did not
// play out.
// Its folder keeps the item and the point reached, so that the channel goes on there
// once the disk is back. The player halts as after a failed load: a disk that stays
// gone is not asked again and again, and the state file is not written for it.
void read_error_stop() {
  engine_trace[kTraceEnd] = kEndReadError;
  close_media();
  reset_segment_tracking();
  outside_file_failed();
  media_on = 0;
  media_state = kMediaFailed;
}

// The kit says the item is no longer playing, and the user did not pause it. A file
// damaged at a spot whose disk still answers ends there: kept, it would stop there again
// at every try and halt the channel for good.
void stopped_by_itself() {
  int reads = kit_media_read_error(media_handle);
  if (reads == kReadsGone) {
    read_error_stop();
    return;
  }
  engine_trace[kTraceEnd] = reads == kReadsFailedHere ? kEndDamagedThere : kEndStoppedByItself;
  natural_end();
}

void stop_media() {
  engine_trace[kTraceEnd] = kEndNothingLeft;
  if (media_state == kMediaMoviePlaying) {
    kit_movie_pause(media_handle, 0);
  } else {
    kit_sound_stop(media_handle);
  }
  close_media();
  reset_segment_tracking();
  if (folder_item()) write_item_folder(folder_resume_seconds, 0);
  reset_media_history();
  outside_file_over();
  media_on = 0;
}

void load_failed() {
  engine_trace[kTraceLoad] = kLoadPolledFailed;
  load_kind = kLoadNone;
  media_state = kMediaFailed;
  media_handle = -1;
  reset_media_history();
  resume_pending = 0;
  // An outside file that fails leaves the folder played before it where it was.
  if (folder_item() && item_folder_holds() && folder_mode_used(current_folder) == 1) {
    engine_trace[kTraceLoad] = kLoadPolledFailedInOrder;
    step_folder_position();
  }
  outside_file_failed();
}

const char* chosen_path() {
  return outside_file_chosen() ? external_path : media_list[current_folder][current_index];
}

void classify_and_load() {
  if (load_kind != kLoadNone) return;
  // The item's row was deleted before its load began: its path went with the row.
  if (folder_item() && !item_folder_holds()) {
    media_state = kMediaIdle;
    return;
  }
  compute_tag_volume();
  const char* path = chosen_path();
  if (classify_media_name(path) >= 10) {
    media_state = kMediaSoundLoading;
    if (media_handle != -1) return;
    kit_async_load(1);
    kit_sound_storage(2);
    media_handle = kit_sound_load(path, 3, -1);
    kit_sound_storage(0);
    kit_async_load(0);
    load_kind = kLoadSound;
  } else {
    media_state = kMediaMovieLoading;
    if (media_handle != -1) return;
    kit_async_load(1);
    media_handle = kit_load_image(path, 0);
    kit_async_load(0);
    load_kind = kLoadMovie;
  }
}

void poll_load() {
  int s = kit_async_state(media_handle);
  if (s == 1) return;
  if (s == 0) {
    engine_trace[kTraceLoad] = kLoadPolledDone;
    load_kind = kLoadNone;
    return;
  }
  load_failed();
}

// Frame count times frame duration, kept inside int for files that report nonsense.
int movie_length_ms() {
  double ms = kit_movie_frames(media_handle) * (kit_movie_frame_us(media_handle) / 1000.0);
  if (ms < -1) ms = -ms;
  if (ms >= INT_MAX) return INT_MAX;
  return static_cast<int>(ms);
}

void set_up(bool sound) {
  volume_fade_direction = 1;
  volume_fade = 0.0;
  if (sound) {
    kit_sound_volume(0, media_handle);
    media_total_ms = kit_sound_length(media_handle);
  } else {
    kit_movie_volume(0, media_handle);
    kit_image_size(media_handle, &movie_width, &movie_height);
    if (movie_width < 1) movie_width = 1;
    if (movie_height < 1) movie_height = 1;
    compute_movie_fit();
    media_total_ms = movie_length_ms();
  }
  caption_timer = kFailCaptionMs;
  media_state = sound ? kMediaSoundPlaying : kMediaMoviePlaying;
  start_media_position();
  paused = 0;
  poll_ms = 0;
  subtitle_control('*', 0, 0);
}

// The common tail of both playing states; false when the item was closed.
bool poll_and_cut(bool sound) {
  if (poll_ms == 0) {
    play_ms = sound ? kit_sound_tell(media_handle) : kit_movie_tell(media_handle);
    poll_clock = clock_last;
    track_segment();
  }
  if (segment_cut && segment_cut_step()) return false;
  if (total_media == 0 && external_state < kOutsideRequested) {
    stop_media();
    return false;
  }
  return true;
}

// Whether the kit told the item's length. A movie whose frame count it does not know is
// given one frame's length, so it is at its end as it starts, as is a sound of no length.
bool length_told() {
  if (media_state == kMediaMoviePlaying) return kit_movie_frames(media_handle) >= 0;
  return kit_sound_length(media_handle) > 0;
}

// The position end waits until the item has shown or played something: an item shorter
// than the close margin, or than a poll, would be at its end before it began. One whose
// length is not told ends at once: nothing is known of where it ends.
bool at_end_by_position(int64_t end_ms) {
  if (play_ms < end_ms) return false;
  return kit_media_presented(media_handle) == 1 || !length_told();
}

void movie_playing() {
  if (kit_movie_state(media_handle) <= 0 && !paused) {
    stopped_by_itself();
    return;
  }
  compute_movie_fit();
  if (image_mode_used() == 0) draw_content(0);
  if (int64_t(media_total_ms) - play_ms < kEarlyFadeMs && play_ms > 0) {
    volume_fade_direction = 0;
    fade_request(kFadeMedia, kFadeBlack);
  }
  media_on = 1;
  if (!poll_and_cut(false)) return;
  if (at_end_by_position(int64_t(media_total_ms) - kMovieEndMarginMs)) {
    engine_trace[kTraceEnd] = kEndByPosition;
    kit_movie_pause(media_handle, 0);
    natural_end();
  }
}

void sound_playing() {
  if (!kit_sound_playing(media_handle) && !paused) {
    stopped_by_itself();
    return;
  }
  media_on = 1;
  if (!poll_and_cut(true)) return;
  if (at_end_by_position(media_total_ms)) {
    engine_trace[kTraceEnd] = kEndByPosition;
    kit_sound_stop(media_handle);
    natural_end();
  }
}

void media_step() {
  if (media_state == kMediaFailed) {
    engine_trace[kTraceHalt] = kHaltFailed;
    media_handle = -1;
    caption_timer = kFailCaptionMs;
    if (left_held != 1) return;
    media_state = kMediaFailedPressed;
  }
  if (media_state == kMediaFailedPressed) {
    engine_trace[kTraceHalt] = kHaltWaitingForRelease;
    if (left_held != 0) return;
    media_state = kMediaIdle;
  }
  if (media_state == kMediaIdle) {
    play_ms = 0;
    media_total_ms = 0;
    // Nothing is chosen before the start-up has read the folders and the resume point.
    if (!library_ready()) return;
    if (total_media <= 0 && external_state < kOutsideRequested) return;
    movie_speed_index = 0;
    media_state = kMediaChoose;
  }
  switch (media_state) {
    case kMediaChoose:
      choose_media();
      break;
    case kMediaClassify:
      classify_and_load();
      break;
    case kMediaMovieLoading:
    case kMediaSoundLoading:
      if (load_kind == kLoadMovie || load_kind == kLoadSound) {
        poll_load();
      } else {
        set_up(media_state == kMediaSoundLoading);
      }
      break;
    case kMediaMoviePlaying:
      movie_playing();
      break;
    case kMediaSoundPlaying:
      sound_playing();
      break;
    default:
      break;
  }
}

void takeover_or_black_hold() {
  if (external_state == kOutsideRequested && media_on == 1) {
    external_state = kOutsideChosen;
    close_media();
    fade_set(kFadeMedia, kFadeBlack);
    reset_media_history();
    return;
  }
  bool preparing = media_state == kMediaClassify || media_state == kMediaMovieLoading ||
                   media_state == kMediaSoundLoading;
  if (preparing && (fade_level[kFadeMedia] >= kBlackHoldLevel || load_kind == kLoadMovie)) {
    fade_set(kFadeMedia, kFadeBlack);
  }
}

}  // namespace

void playback_update(double scale, double angle) {
  engine_scale = scale;
  engine_angle = angle;
  media_on = 0;
  engine_draw = draw_this_frame;
  step_frame_clock();
  step_volume_fade(-1);
  media_step();
  read_subtitle_file();
  if (!paused && subtitle_hold_used() != 10) subtitle_idle_frames++;
  poll_ms += frame_ms;
  if (poll_ms > kPollEveryMs) poll_ms = 0;
  takeover_or_black_hold();
  slideshow_update();
}

int frame_clock_ms() { return clock_last; }

int ms_until_position(int ms) {
  if (media_state != kMediaSoundPlaying || paused || play_ms >= ms) return kNoTimedChange;
  const int64_t left = int64_t(ms) - play_ms - kit_ms_between(poll_clock, clock_last);
  return left < 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

int ms_until_poll() {
  if (media_state != kMediaSoundPlaying || paused) return kNoTimedChange;
  // The frame that takes the count past the period sets it to 0; the next one polls.
  return poll_ms == 0 ? 0 : kPollEveryMs + 1 - poll_ms;
}

int playback_next_change_ms() {
  int until = slideshow_next_change_ms();
  if (media_state != kMediaSoundPlaying) return until;
  // A cut waits for the cover to close and then for a poll.
  if (segment_cut) return 0;
  const int end = ms_until_position(media_total_ms);
  const int cut = ms_until_position(next_segment_cut_ms());
  if (end < until) until = end;
  return cut < until ? cut : until;
}

void hold_media(int hold) {
  if (media_state == kMediaMoviePlaying) {
    if (hold) {
      kit_movie_pause(media_handle, 0);
    } else {
      kit_movie_play(media_handle, 1, 0);
    }
  } else if (media_state == kMediaSoundPlaying) {
    if (hold) {
      kit_sound_stop(media_handle);
    } else {
      kit_sound_play(media_handle, 1, 0);
    }
  }
}

void apply_movie_speed() {
  if (media_state != kMediaMoviePlaying) return;
  int index = clamp_setting(movie_speed_index, 0, 2);
  kit_movie_speed(media_handle, 1.0 + 0.5 * index);
}

void show_play_time() { caption_timer = 0; }

namespace {

bool media_load_pending() {
  return (media_state == kMediaMovieLoading || media_state == kMediaSoundLoading) &&
         (load_kind == kLoadMovie || load_kind == kLoadSound);
}

// As a failed load gives it up, a stored point that was to start it included.
void give_up_media_load() {
  kit_release(media_handle);
  media_handle = -1;
  load_kind = kLoadNone;
  resume_pending = 0;
  media_state = kMediaIdle;
}

}  // namespace

bool media_in_hand() { return media_on == 1 || media_load_pending(); }

void close_media() {
  if (media_load_pending()) {
    give_up_media_load();
    return;
  }
  if (media_state != kMediaMoviePlaying && media_state != kMediaSoundPlaying) return;
  media_handle = kit_release(media_handle) == 0 ? -1 : -2;
  media_state = kMediaIdle;
}
