/*
 * Holds the subtitle settings, the cue table and the display state that the file reader, the
 * schedule and the renderer share. It also gives each setting as it is used, held to its range
 * whatever value the state file stored.
 */
#include "subtitles/subtitles.h"

#include <algorithm>

int subtitles_on = 1;
int subtitle_font_size = 55;
int subtitle_lines = 5;
int subtitle_position = 2;
int subtitle_hold = 5;
int caption_alpha = 255;

int cue_times[kCueCount];
int cue_ends[kCueCount];
char cue_text[kCueTextCount][kCueLines][kCueTextSlot];
int subtitles_found = 0;
int cue_count = 0;

int subtitle_font = -1;
int subtitle_font_px = 0;
int subtitle_line_height = 0;
// There is one entry per ring slot, ten in all, and each stays -1 until a line screen is made for
// it.
int subtitle_screens[kSubtitleRing] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
double subtitle_scroll = 0.0;
int subtitle_cue = 0;
int subtitle_line_widths[kCueLines];
int subtitle_next_line = 0;
int next_cue = 0;
int subtitle_idle_frames = 0;

// 1 and 2 are not line counts the settings offer; the step up from 0 gives 3.
int subtitle_lines_used() {
  if (subtitle_lines <= 0) return 0;
  // For example, a stored 1 becomes 3 and a stored 40 becomes 10; only 0 or below turns the lines
  // off.
  return std::clamp(subtitle_lines, 3, kSubtitleRing);
}
int subtitle_font_size_used(int size) { return std::clamp(size, 25, 85); }
int subtitle_position_used() { return std::clamp(subtitle_position, 0, 18); }
int subtitle_hold_used() { return std::clamp(subtitle_hold, 0, 10); }
int caption_alpha_used() { return std::clamp(caption_alpha, 55, 255); }
