// The extension list file, movie/sound classification of names, display names.
#pragma once

// Line 0 and 10 are labels, 1..9 video extensions, 11..19 sound extensions.
extern char extension_table[26][260];

// Reads "zt_ext.txt", or puts the defaults in place and writes them.
void load_extension_list();
// 1..9 a movie (the video line that matched), 11..19 a sound, 0 neither.
// A plain substring test of each line, video lines first.
int classify_media_name(const char* name);
// Fills caption_text with the name after the last slash (else backslash),
// cut at its last dot.
void make_display_name(const char* path);
