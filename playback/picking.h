// Which movie or sound plays next, and the history of what played.
#pragma once

constexpr int kHistorySize = 101;
constexpr int kHistoryCursorMax = 88;
constexpr int kRecentPicks = 10;

struct MediaHistoryEntry {
  int folder;  // -1 empty
  int index;
};

extern int current_folder;
extern int current_index;
extern int external_state;           // outside file: 0 none, 1 requested, 2 chosen or playing
extern char external_path[260];
extern int last_folder;              // refused by the next random pick; -1 none
extern MediaHistoryEntry media_history[kHistorySize];
extern int media_history_cursor;     // -1 live, else the entry replayed
extern int recent_picks[kRecentPicks];
extern int recent_pick_count;
extern int recent_pick_pos;
extern char tag_name[260];           // the item's name, read for volume tags
extern int caption_handle;           // caption 620 wide
extern int caption_wide_handle;      // caption 1536 wide
extern int caption_width;
extern int caption_x;
extern int caption_height;

void choose_media();
void pick_random_media();
// Global media index over the enabled folders to (folder, index); (0, 0) past the end.
void map_media_index(int h, int* folder, int* index);
void insert_media_history(int folder, int index);
// Keeps only the current item, as entry 0; back to live.
void reset_media_history();
// Every entry empty; back to live.
void clear_media_history();
// Previous item: while paused the item starts over; otherwise it closes and the
// history cursor steps one further into the past.
void previous_item();
// Next item: the item closes and the cursor steps toward the live end.
void next_item();
