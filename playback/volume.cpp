/*
 * Moves the playing movie or sound to a new point and turns the volume setting, the name's volume
 * tags and the fade level into the level handed to the player. seek_by reads and stores the
 * current point before handing its target to seek_media. Every seek that reaches a player ends in
 * after_seek, which restarts the fade from silence. step_volume_fade, called with -1, then ramps
 * that fade, and each level change goes out through apply_volume.
 */
#include "playback/volume.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "library/folders.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/item_folder.h"
#include "playback/picking.h"
#include "playback/segments.h"
#include "state/setting_steps.h"
#include "subtitles/subtitles.h"
#include "ui/ui.h"

int volume = 50;
int tag_volume = 0;
double volume_fade = 1.0;
int volume_fade_direction = -1;

namespace {

// Reached only after a real seek: the fade restarts at 0 heading in, so the sound rises over the
// next 200 ms of frame time instead of coming back at full level.
void after_seek() {
  reset_segment_tracking();
  paused = 0;
  subtitle_control('*', 0, 0);
  volume_fade = 0.0;
  volume_fade_direction = 1;
}

}  // namespace

void seek_media(int ms) {
  if (media_state == kMediaMoviePlaying) {
    int t = ms < 0 ? 0 : ms;
    kit_movie_pause(media_handle, 0);
    // A movie reporting -1 frames is sought by time; otherwise ms becomes a frame number, e.g.
    // 2000 ms at 40000 us per frame gives frame 50, and a frame time of 0 or less gives frame 0.
    if (kit_movie_frames(media_handle) == -1) {
      kit_movie_seek_ms(media_handle, t);
    } else {
      int us = kit_movie_frame_us(media_handle);
      int64_t frame = us <= 0 ? 0 : int64_t(t) * 1000 / us;
      kit_movie_seek_frame(media_handle, frame > INT_MAX ? INT_MAX : static_cast<int>(frame));
    }
    kit_movie_play(media_handle, 1, 0);
  } else if (media_state == kMediaSoundPlaying) {
    int total = kit_sound_length(media_handle);
    // A point past the end is set 10 ms before the sound's length, and a negative result becomes
    // 0.
    int t = ms <= total ? ms : total - 10;
    kit_sound_stop(media_handle);
    kit_sound_seek(t < 0 ? 0 : t, media_handle);
    kit_sound_play(media_handle, 1, 0);
  } else {
    return;
  }
  after_seek();
}

void seek_by(int step_ms) {
  int position;
  if (media_state == kMediaMoviePlaying) {
    position = kit_movie_tell(media_handle);
  } else if (media_state == kMediaSoundPlaying) {
    position = kit_sound_tell(media_handle);
  } else {
    return;
  }
  play_ms = position;
  if (external_state < kOutsideRequested) write_item_folder(folder_resume_seconds, position / 1000);
  int64_t target = int64_t(position) + step_ms;
  seek_media(target > INT_MAX ? INT_MAX : (target < INT_MIN ? INT_MIN : static_cast<int>(target)));
}

void step_volume(int delta) {
  volume = step_bounded(volume, delta, 0, 100);
  if (media_on == 1) apply_volume();
}

void step_volume_fade(int arg) {
  if (arg >= 0) {
    volume_fade_direction = arg;
    if (arg != 0) volume_fade = 0.0;
    return;
  }
  if (volume_fade_direction == 1) {
    // At 0.005 per ms a full ramp takes 200 ms; at the bound the direction goes idle, so later
    // calls return without touching the player.
    volume_fade += frame_ms * 0.005;
    if (volume_fade >= 1.0) {
      volume_fade = 1.0;
      volume_fade_direction = -1;
    }
  } else if (volume_fade_direction == 0) {
    volume_fade -= frame_ms * 0.005;
    if (volume_fade <= 0.0) {
      volume_fade = 0.0;
      volume_fade_direction = -1;
    }
  } else {
    return;
  }
  apply_volume();
}

int applied_volume_level() {
  int64_t v = 0;
  if (volume > 0) {
    // Volume 0 stays silent whatever the tags; otherwise each tag step is worth 5, e.g. volume 50
    // with tag 3 gives 65, which at full fade becomes 165 on the player's 0..255 scale.
    v = int64_t(volume) + 5 * int64_t(tag_volume);
    if (v < 0) v = 0;
    if (v > 100) v = 100;
  }
  return static_cast<int>(v * 2.55 * volume_fade);
}

void apply_volume() {
  if (media_state == kMediaMoviePlaying) {
    kit_movie_volume(applied_volume_level(), media_handle);
  } else if (media_state == kMediaSoundPlaying) {
    kit_sound_volume(applied_volume_level(), media_handle);
  }
}

void compute_tag_volume() {
  // Stored offsets are used as read; the sum is kept wide and clamped once at the end.
  int64_t sum = 0;
  if (!outside_file_chosen() && item_folder_holds()) {
    sum = folder_volume_offset[current_folder];
  }
  char tag[5] = {'[', 'p', '0', ']', 0};
  for (int n = 1; n <= 9; n++) {
    tag[1] = 'p';
    tag[2] = static_cast<char>('0' + n);
    if (strstr(tag_name, tag)) sum += n;
  }
  for (int n = 1; n <= 9; n++) {
    tag[1] = 'm';
    tag[2] = static_cast<char>('0' + n);
    if (strstr(tag_name, tag)) sum -= n;
  }
  if (sum < -9) sum = -9;
  if (sum > 9) sum = 9;
  tag_volume = static_cast<int>(sum);
}
