/*
 * Cuts long items into segments of their folder's interval and chooses where an item starts.
 * track_segment runs on each position poll, stores the resume seconds and sets segment_cut when
 * play crosses a boundary. segment_cut_step then fades to black and closes the item on a poll
 * frame. start_media_position takes, in order, a pending stored resume point, the outside file
 * from zero, the repeat start or the folder's resume seconds.
 */
#include "playback/segments.h"

#include <climits>
#include <cstdint>

#include "display/fade.h"
#include "library/folders.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/item_folder.h"
#include "playback/trace.h"
#include "playback/picking.h"
#include "playback/volume.h"
#include "state/state_file.h"
#include "ui/ui.h"

const int kSegmentIntervals[kSegmentIntervalCount] = {99999, 60, 120, 180, 300, 600, 1200, 1800, 3600};

// -2 can never equal n - 1 or g - 1, so the first poll after a reset only records and cannot cut.
int segment_number = -2;
int segment_second = -2;
int segment_settle = 30;
int segment_cut = 0;
int repeat_start_seconds = 0;
int resume_pending = 0;

void reset_segment_tracking() {
  segment_number = -2;
  segment_second = -2;
  segment_settle = 30;
  segment_cut = 0;
}

void forget_repeat_start() { repeat_start_seconds = 0; }

int seconds_to_ms(int seconds) {
  int64_t ms = int64_t(seconds) * 1000;
  if (ms > INT_MAX) return INT_MAX;
  if (ms < INT_MIN) return INT_MIN;
  return static_cast<int>(ms);
}

void note_play_position(int ms) {
  play_ms = ms;
  // Only a folder item stores resume seconds; an outside file keeps none.
  if (external_state <= 0) write_item_folder(folder_resume_seconds, ms / 1000);
}

namespace {

// A stored interval outside the table does not segment, nor does an item whose folder
// was deleted: it could not keep its place. 0 for none.
int item_interval() { return item_folder_holds() ? folder_interval_used(current_folder) : 0; }

}  // namespace

int next_segment_cut_ms() {
  if (outside_file_chosen() || item_interval() <= 0) return INT_MAX;
  const int64_t t = kSegmentIntervals[item_interval()];
  const int64_t g = play_ms / 1000;
  // Example: interval 60 s, play_ms 125000, so g is 125, g / t is 2 and the next cut is (2 + 1) *
  // 60 * 1000 = 180000.
  const int64_t next = (g / t + 1) * t * 1000;
  return next > INT_MAX ? INT_MAX : static_cast<int>(next);
}

void track_segment() {
  if (outside_file_chosen()) {
    reset_segment_tracking();
    return;
  }
  int g = play_ms / 1000;
  write_item_folder(folder_resume_seconds, g);
  int interval = item_interval();
  if (interval <= 0) {
    reset_segment_tracking();
    return;
  }
  if (segment_settle > 0) segment_settle--;
  int t = kSegmentIntervals[interval];
  int n = g / t;
  // A cut needs one whole second and exactly one segment since the last poll, so a seek across a
  // boundary does not cut. The first 30 polls after a reset never cut.
  if (n == segment_number + 1 && g == segment_second + 1 && segment_settle == 0) {
    segment_number = -2;
    segment_second = -2;
    // No cut near the end: with t = 60 the position must be at least (60 + 120) * 250 = 45000 ms
    // before the total.
    if (int64_t(play_ms) <= int64_t(media_total_ms) - int64_t(t + 120) * 250) {
      segment_cut = 1;
      // Example: crossing at g = 120 with t = 60 gives 120 - 0 - 60 = 60, the start of the segment
      // just played.
      int start = g - g % t - t;
      repeat_start_seconds = start > 0 ? start : 0;
    }
  } else {
    segment_number = n;
    segment_second = g;
  }
}

int segment_cut_step() {
  volume_fade_direction = 0;
  fade_request(kFadeMedia, kFadeBlack);
  // Nothing closes until the fade is fully black and the frame is a poll frame.
  if (fade_level[kFadeMedia] < kFadeBlack || poll_ms != 0) return 0;
  if (media_state == kMediaMoviePlaying) {
    kit_movie_pause(media_handle, 0);
  } else {
    kit_sound_stop(media_handle);
  }
  close_media();
  outside_file_over();
  media_on = 0;
  reset_segment_tracking();
  write_item_folder(folder_position, current_index);
  // The next random pick avoids the folder just cut.
  last_folder = item_folder_holds() ? current_folder : -1;
  reset_media_history();
  return 1;
}

void start_media_position() {
  bool sound = media_state == kMediaSoundPlaying;
  if (resume_pending) {
    resume_pending = 0;
    // As stored: a damaged record may hold a point before the start.
    play_ms = resume_ms < 0 ? 0 : resume_ms;
    seek_media(play_ms);
    engine_trace[kTraceStart] = sound ? kStartSoundAtStoredResume : kStartMovieAtStoredResume;
    return;
  }
  if (outside_file_chosen()) {
    if (sound) {
      kit_sound_play(media_handle, 1, 1);
    } else {
      kit_movie_play(media_handle, 1, 0);
    }
    return;
  }
  int ms;
  if (repeat_on_used()) {
    ms = seconds_to_ms(repeat_start_seconds);
    engine_trace[kTraceStart] = sound ? kStartSoundAtRepeat : kStartMovieAtRepeat;
  } else {
    // An item whose folder was deleted starts from zero.
    ms = item_folder_holds() ? seconds_to_ms(folder_resume_seconds[current_folder]) : 0;
    engine_trace[kTraceStart] = sound ? kStartSoundAtFolderResume : kStartMovieAtFolderResume;
  }
  play_ms = ms;
  seek_media(ms);
  reset_segment_tracking();
}
