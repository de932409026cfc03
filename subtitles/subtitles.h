// Subtitles: the .srt file beside a movie or sound, and the scrolling display.
// Reading and display come later; the settings already live here.
#pragma once

extern int subtitles_found;
extern int subtitles_on;
extern int subtitle_font_size;
extern int subtitle_lines;
extern int subtitle_position;
extern int subtitle_hold;
extern int subtitle_idle_frames;
extern int next_cue;              // the next cue to queue
extern int caption_alpha;

void load_subtitles(const char* media_path);
void subtitle_control(int operation, int a, int b);  // '*': resync to the playing position
void subtitle_render(int operation, int value);      // 'E' prepare, 'F' clear, 'G' queue, '+' step
