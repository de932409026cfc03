// The folder table: 25 folder slots with their settings, file lists and labels,
// and the folder list file that keeps the paths between runs.
#pragma once

constexpr int kFolderCount = 25;   // slots 0..24
constexpr int kFolderSlots = 26;   // plus a spare that only the state file carries
constexpr int kListSlots = 3000;
constexpr int kListMax = 2999;     // a list never holds more
constexpr int kPathSlot = 260;     // text slots: at most 259 bytes and the NUL

extern char folder_path[kFolderSlots][kPathSlot];  // "" = free slot
extern int folder_mode[kFolderSlots];              // 0 off, 1 in order, 2 random
extern int folder_depth[kFolderSlots];             // sub-folder levels 0..2
extern int folder_position[kFolderSlots];          // next index to play in order
extern int folder_volume_offset[kFolderSlots];     // -9..9
extern int folder_rarity[kFolderSlots];            // 0..5
extern int folder_interval[kFolderSlots];          // 0..8, index into the segment lengths
extern int folder_resume_seconds[kFolderSlots];
extern int media_count[kFolderSlots];              // 0..2999
extern int image_count[kFolderSlots];
extern char media_list[kFolderSlots][kListSlots][kPathSlot];  // sorted full paths
extern char image_list[kFolderSlots][kListSlots][kPathSlot];
extern int folder_label[kFolderSlots];  // off-screen handle, -1 none, kLabelDue: made when next shown
constexpr int kLabelDue = -2;
// Which folder a slot holds, for this run only: it travels with the row when rows
// move, and a slot that is freed or given a new path gets a fresh one.
extern int folder_id[kFolderSlots];
int fresh_folder_id();

// Files of the folders whose mode is above 0.
extern int total_media;
extern int total_images;

// The settings as they may select something. A value read from the state file is
// kept as read; where it picks a table entry, one outside its range acts as 0.
int folder_mode_used(int folder);      // 0..2
int folder_rarity_used(int folder);    // 0..5
int folder_interval_used(int folder);  // 0..8
int folder_enabled(int folder);        // 1 when the folder takes part in playback
// The (folder, index) of global index g over counts[] of the enabled folders in slot
// order; (0, 0) when g lies beyond them all.
void map_enabled_index(const int* counts, int g, int* folder, int* index);

// The folder's stored position one file on (delta 1) or back (-1), wrapping at the
// ends; 0 in a folder without files.
void move_folder_position(int folder, int delta);
void set_folder_resume(int folder, int seconds);

// 0 read, -1 when the file could not be opened (paths and labels unchanged). A line
// longer than a slot leaves its slot free; later lines keep theirs.
int load_folder_list();
// All 25 paths, one CR LF line each; a failed write is ignored.
void write_folder_list();
// The slot's label from its path ("-" when free), rendered 130 wide.
void render_folder_label(int slot);
// The slot's label is made again from its path when it is next shown; the old one is
// released now. A start shows no label before its first picture, so it makes none.
void refresh_folder_label(int slot);
// Makes the labels that are due. It draws into each, so the page drawn after it sets
// its own target.
void make_due_folder_labels();
