/*
 * Steps each subtitle and caption setting the menu changes, holding it to its range. Only a font
 * size step that stays inside 25..85 makes the display's font anew, and switching subtitles on
 * resyncs the schedule to the playing position.
 */
#include "subtitles/settings.h"

#include "state/setting_steps.h"
#include "subtitles/subtitles.h"

void step_subtitle_font_size(int delta) {
  // A stored size outside the range is first held to it. For example, 85 plus 1 gives 86, which is
  // put back to 85 with no new font.
  int n = clamp_setting(subtitle_font_size, 25, 85) + delta;
  // Against a bound the size is only held there: the lines on screen stay.
  if (n > 85 || n < 25) {
    subtitle_font_size = clamp_setting(n, 25, 85);
    return;
  }
  subtitle_font_size = n;
  subtitle_render('E', n);
}

void step_caption_alpha(int delta) { caption_alpha = step_bounded(caption_alpha, delta, 55, 255); }

void step_subtitle_position(int delta) {
  subtitle_position = step_bounded(subtitle_position, delta, 0, 18);
}

void step_subtitle_lines(int direction) {
  // From 0 up gives 1, held to 3. From 3 down gives 2, below 3, so 0. From 0 down gives -1, which
  // also becomes 0.
  int n = clamp_setting(subtitle_lines, 0, 10) + direction;
  if (direction > 0) {
    subtitle_lines = clamp_setting(n, 3, 10);
  } else {
    subtitle_lines = n < 3 ? 0 : n;
  }
}

void step_subtitle_hold(int delta) { subtitle_hold = step_bounded(subtitle_hold, delta, 0, 10); }

void toggle_subtitles() {
  if (subtitles_on == 1) {
    subtitles_on = 0;
    return;
  }
  // Switching on clears the lines and makes the next cue the one at the current position, not
  // where the schedule stopped.
  subtitles_on = 1;
  subtitle_control('*', 0, 0);
}
