// The subtitle and caption settings as the menu steps them.
#pragma once

// Font size by delta inside 25..85; a step inside the range makes the font anew.
void step_subtitle_font_size(int delta);
void step_caption_alpha(int delta);      // 55..255
void step_subtitle_position(int delta);  // 0..18
// Line count up (1) or down (-1) through 0, 3, 4, ..., 10.
void step_subtitle_lines(int direction);
void step_subtitle_hold(int delta);      // 0..10
// Off, or on and in step with the playing position again.
void toggle_subtitles();
