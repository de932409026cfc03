// When cues come: one due cue queued per frame, the lines cleared when idle, and
// the schedule found again after the position jumps.
#include <algorithm>
#include <cstdint>

#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/segments.h"
#include "subtitles/subtitles.h"

namespace {

constexpr int kResyncLookBackMs = 5600;  // cues this far before the new position show again
constexpr int kHoldNever = 10;

bool idle_too_long() {
  int hold = subtitle_hold_used();
  return hold < kHoldNever && subtitle_idle_frames > (hold + 3) * 60;
}

}  // namespace

void subtitle_update() {
  if (!media_on || subtitles_found != 1 || subtitles_on != 1) return;
  // Entries past the file's cues hold another file's times or none: never queued.
  if (next_cue >= 0 && next_cue < cue_count && play_ms >= cue_times[next_cue]) {
    subtitle_render('G', next_cue);
    next_cue++;
  }
  if (idle_too_long()) subtitle_render('F', 0);
  subtitle_render('+', 0);
}

void subtitle_control(int operation, int, int) {
  if (operation != '*' || subtitles_found != 1 || subtitles_on != 1) return;
  subtitle_render('F', 0);
  int now = media_state == kMediaMoviePlaying ? kit_movie_tell(media_handle)
                                              : kit_sound_tell(media_handle);
  note_play_position(now);
  // Past every cue, none is left to show.
  next_cue = cue_count;
  for (int i = 0; i < cue_count; i++) {
    if (int64_t(cue_times[i]) + kResyncLookBackMs >= now) {
      next_cue = i;
      break;
    }
  }
}

void show_cue_in_effect() {
  if (subtitles_found != 1 || subtitles_on != 1) return;
  for (int i = std::min(next_cue, cue_count) - 1; i >= 0; i--) {
    if (cue_times[i] <= play_ms && play_ms < cue_ends[i]) {
      subtitle_render('G', i);
      return;
    }
  }
}
