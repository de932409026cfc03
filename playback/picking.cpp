#include "playback/picking.h"

int current_folder = 0;
int current_index = 0;
int external_state = 0;
char external_path[260] = {};
int last_folder = -1;
MediaHistoryEntry media_history[kHistorySize] = {};
int media_history_cursor = -1;
int recent_picks[kRecentPicks] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int recent_pick_count = kRecentPicks;
int recent_pick_pos = 0;
char tag_name[260] = {};
int caption_handle = -1;
int caption_wide_handle = -1;
int caption_width = 1;
int caption_x = 1;
int caption_height = 1;

void reset_media_history() {
  media_history[0] = {current_folder, current_index};
  for (int i = 1; i < kHistorySize; i++) media_history[i] = {-1, 0};
  media_history_cursor = -1;
}

void choose_media() {}
void pick_random_media() {}
void map_media_index(int, int* folder, int* index) { *folder = 0; *index = 0; }
void insert_media_history(int, int) {}
