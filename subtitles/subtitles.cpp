#include "subtitles/subtitles.h"

int subtitles_found = 0;
int subtitles_on = 1;
int subtitle_font_size = 55;
int subtitle_lines = 5;
int subtitle_position = 2;
int subtitle_hold = 5;
int subtitle_idle_frames = 0;
int next_cue = 0;
int caption_alpha = 255;

void load_subtitles(const char*) { subtitles_found = 0; }
void subtitle_control(int, int, int) {}
void subtitle_render(int, int) {}
