#include "playback/slideshow.h"

int image_state = kImageIdle;
int image_handle = -1;
int image_global_index = 0;
int image_width = 0;
int image_height = 0;
double image_fit = 1.0;
int image_shown_ms = 0;
int image_fail_count = 0;
int image_history[101] = {};
int image_history_cursor = -1;
int image_recent_picks[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int image_recent_pick_count = 10;
int image_recent_pick_pos = 0;
int image_caption_handle = -1;
int image_caption_width = 1;
int image_caption_x = 1;
int image_caption_height = 1;

void slideshow_update() {}
void map_image_index(int, int* folder, int* index) { *folder = 0; *index = 0; }
int pick_random_image() { return 0; }
void insert_image_history(int) {}
int image_show_ms() { return 0; }
