// The state record "zt_save.dat": per-folder settings, the resume point, the outside
// file and the options, 9104 bytes, little-endian, field by field.
#pragma once

constexpr int kSaveRecordSize = 9104;

struct DisplayBlock {
  int frame_mode;
  int fit_mode;
  int caption_mode;
  int images_only;
  unsigned char reserved[984];
};

// The record as the program keeps it; the file's bytes come from save_record_write.
// Text fields keep the bytes after their NUL, reserved fields what was read.
struct SaveRecord {
  char folder_paths[26][260];
  int folder_position[26];
  int folder_mode[26];
  int folder_depth[26];
  int resume_on_start;
  int resume_folder_count;
  int resume_ms;
  int resume_folder;
  int resume_index;
  int reserved_ints[5];
  char resume_path[260];
  char external_path[260];
  int external_state;
  int volume;
  unsigned char reserved_word[4];
  int zoom_percent;
  int repeat_on;
  int image_time;
  int subtitle_font_size;
  int caption_alpha;
  int subtitle_lines;
  int subtitle_position;
  int subtitle_hold;
  int subtitles_on;
  int always_on_top;
  int folder_volume_offset[26];
  int folder_rarity[26];
  int folder_interval[26];
  int folder_resume_seconds[26];
  int image_mode;
  DisplayBlock display;
};

extern SaveRecord save_record;

// The stored resume point: the item playing at the last save.
extern int resume_folder_count;  // media count of its folder then
extern int resume_ms;
extern int resume_folder;
extern int resume_index;
extern char resume_path[260];

// The record to and from its 9104 file bytes.
void save_record_write(const SaveRecord& record, unsigned char* bytes);
void save_record_read(const unsigned char* bytes, SaveRecord& record);

// Fills the record from the live state and writes the file (a failed write is ignored).
void save_state();
// Reads the file once at start-up and copies every field back; nothing changes
// when there is no file.
void load_state();
