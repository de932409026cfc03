#include "library/folders.h"

#include <cstring>

#include "app/startup.h"
#include "display/captions.h"
#include "library/extensions.h"
#include "platform/kit.h"
#include "state/setting_steps.h"

char folder_path[kFolderSlots][kPathSlot];
int folder_mode[kFolderSlots];
int folder_depth[kFolderSlots];
int folder_position[kFolderSlots];
int folder_volume_offset[kFolderSlots];
int folder_rarity[kFolderSlots];
int folder_interval[kFolderSlots];
int folder_resume_seconds[kFolderSlots];
int media_count[kFolderSlots];
int image_count[kFolderSlots];
char media_list[kFolderSlots][kListSlots][kPathSlot];
char image_list[kFolderSlots][kListSlots][kPathSlot];
int folder_label[kFolderSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int folder_id[kFolderSlots] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                               14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
int total_media = 0;
int total_images = 0;

static int last_folder_id = kFolderSlots;

int fresh_folder_id() { return ++last_folder_id; }

static int value_in(int folder, const int* table, int high) {
  if (folder < 0 || folder >= kFolderSlots) return 0;
  int v = table[folder];
  return v >= 0 && v <= high ? v : 0;
}

int folder_mode_used(int folder) { return value_in(folder, folder_mode, 2); }
int folder_rarity_used(int folder) { return value_in(folder, folder_rarity, 5); }
int folder_interval_used(int folder) { return value_in(folder, folder_interval, 8); }
int folder_enabled(int folder) { return folder_mode_used(folder) > 0 ? 1 : 0; }

void map_enabled_index(const int* counts, int g, int* folder, int* index) {
  for (int f = 0; f < kFolderCount; f++) {
    if (!folder_enabled(f)) continue;
    if (g < counts[f]) {
      *folder = f;
      *index = g;
      return;
    }
    g -= counts[f];
  }
  *folder = 0;
  *index = 0;
}

void move_folder_position(int folder, int delta) {
  int count = media_count[folder];
  folder_position[folder] = count > 0 ? step_cyclic(folder_position[folder], delta, 0, count - 1) : 0;
}

void set_folder_resume(int folder, int seconds) { folder_resume_seconds[folder] = seconds; }

void render_folder_label(int slot) {
  if (folder_path[slot][0] != 0) {
    make_display_name(folder_path[slot]);
  } else {
    memset(caption_text, 0, sizeof caption_text);
    strcpy(caption_text, "-");
  }
  if (folder_label[slot] == kLabelDue) folder_label[slot] = -1;
  render_caption(&folder_label[slot], 130);
}

void refresh_folder_label(int slot) {
  if (folder_label[slot] >= 0) kit_release(folder_label[slot]);
  folder_label[slot] = kLabelDue;
}

void make_due_folder_labels() {
  for (int i = 0; i < kFolderCount; i++) {
    if (folder_label[i] == kLabelDue) render_folder_label(i);
  }
}

namespace {

// Lines of the folder list into the slots. A line too long for a slot is read to its
// end and refused (its slot stays free), so every later line keeps its slot.
class ListLines {
 public:
  // One byte of the text; false once all 25 slots are filled.
  bool take(int c) {
    bool lf_of_crlf = c == '\n' && after_cr_;
    after_cr_ = c == '\r';
    if (lf_of_crlf) return true;
    if (c == '\r' || c == '\n') return end_line();
    if (length_ < kPathSlot - 1) {
      folder_path[slot_][length_++] = static_cast<char>(c);
    } else {
      too_long_ = true;
    }
    return true;
  }
  // The file ended: a last line without a line end still counts.
  void finish() {
    if (slot_ < kFolderCount && (length_ > 0 || too_long_)) end_line();
  }

 private:
  bool end_line() {
    if (too_long_) memset(folder_path[slot_], 0, kPathSlot);
    slot_++;
    length_ = 0;
    too_long_ = false;
    return slot_ < kFolderCount;
  }
  int slot_ = 0;
  int length_ = 0;
  bool too_long_ = false;
  bool after_cr_ = false;
};

}  // namespace

int load_folder_list() {
  // The reader takes a byte-order mark as it finds it: UTF-8 with or without one, or
  // UTF-16, all come out as UTF-8.
  int reader = kit_file_open(folder_list_path, 0);
  if (reader < 0) return -1;
  memset(folder_path, 0, sizeof folder_path);
  ListLines lines;
  int c;
  bool more = true;
  while (more && (c = kit_file_getc(reader)) >= 0) more = lines.take(c);
  if (more) lines.finish();
  for (int i = 0; i < kFolderCount; i++) refresh_folder_label(i);
  kit_release(reader);
  return 0;
}

void write_folder_list() {
  // 25 lines of at most 259 bytes and CR LF.
  static char text[kFolderCount * (kPathSlot + 1)];
  int size = 0;
  for (int i = 0; i < kFolderCount; i++) {
    size_t n = strnlen(folder_path[i], kPathSlot - 1);
    memcpy(text + size, folder_path[i], n);
    size += (int)n;
    text[size++] = '\r';
    text[size++] = '\n';
  }
  kit_write_file(folder_list_path, text, size);
}
