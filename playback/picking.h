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
// external_state: the outside file (a dropped media file or the command line's).
constexpr int kOutsideNone = 0;
constexpr int kOutsideRequested = 1;  // waits for the next choose
constexpr int kOutsideChosen = 2;     // the item loading or playing is the outside file

extern int external_state;
extern char external_path[260];
extern int outside_file_stored;      // 1: the outside file waiting or loading was kept from the last run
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
// The kit starts opening the item's file now (a movie or a sound by its name), so that
// the load of it, which takes the open over, does not wait for the frames between.
void open_item_ahead(const char* path);
// The item loading or playing is the outside file; a request still waiting is not.
bool outside_file_chosen();
// The item is over: the outside file is done with unless repeat plays it again. A request
// that came while a folder item played stays for the next choose.
void outside_file_over();
// Its load failed: the same, except that one kept from the last run is dropped also
// with repeat on.
void outside_file_failed();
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
