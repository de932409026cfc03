/*
 * Turns the program's settings and resume point into the fixed 9104-byte state file and back. Two
 * pairs of helpers each share one field list: each_field walks the byte offsets with ToBytes or
 * FromBytes, and each_live_field walks the live variables with LiveToRecord or RecordToLive.
 * save_state copies live values into save_record and then into bytes; load_state goes the other
 * way. save_record is the staging copy both ways, so its bytes outside the live fields, such as
 * reserved ones and text after a NUL, pass through unchanged.
 */
#include "state/state_file.h"

#include <cstdint>
#include <cstring>

#include "app/startup.h"
#include "display/placement.h"
#include "library/folders.h"
#include "library/scan.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/volume.h"
#include "subtitles/subtitles.h"
#include "ui/ui.h"

SaveRecord save_record;

int resume_folder_count = 0;
int resume_ms = 0;
int resume_folder = 0;
int resume_index = 0;
char resume_path[260];

namespace {

// Offsets of the fields in the file.
constexpr int kAtPaths = 0;
// Each offset is the previous one plus its field's size: 26 paths of 260 bytes end at 6760, each
// 26-int table takes 104 bytes, and the display block's 16 + 984 bytes end exactly at 9104.
constexpr int kAtPosition = 6760;
constexpr int kAtMode = 6864;
constexpr int kAtDepth = 6968;
constexpr int kAtResumeOnStart = 7072;
constexpr int kAtResumeFolderCount = 7076;
constexpr int kAtResumeMs = 7080;
constexpr int kAtResumeFolder = 7084;
constexpr int kAtResumeIndex = 7088;
constexpr int kAtReservedInts = 7092;
constexpr int kAtResumePath = 7112;
constexpr int kAtExternalPath = 7372;
constexpr int kAtExternalState = 7632;
constexpr int kAtVolume = 7636;
constexpr int kAtReservedWord = 7640;
constexpr int kAtZoom = 7644;
constexpr int kAtRepeat = 7648;
constexpr int kAtImageTime = 7652;
constexpr int kAtSubtitleFontSize = 7656;
constexpr int kAtCaptionAlpha = 7660;
constexpr int kAtSubtitleLines = 7664;
constexpr int kAtSubtitlePosition = 7668;
constexpr int kAtSubtitleHold = 7672;
constexpr int kAtSubtitlesOn = 7676;
constexpr int kAtAlwaysOnTop = 7680;
constexpr int kAtVolumeOffset = 7684;
constexpr int kAtRarity = 7788;
constexpr int kAtInterval = 7892;
constexpr int kAtResumeSeconds = 7996;
constexpr int kAtImageMode = 8100;
constexpr int kAtDisplay = 8104;

// One list of fields serves both directions, so reading and writing cannot drift apart.
struct ToBytes {
  unsigned char* bytes;
  void number(int at, const int& v) const {
    // The bits go out lowest byte first whatever the machine's order, and the unsigned round trip
    // gives negative values back unchanged.
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<unsigned char>(u >> (8 * i));
  }
  void raw(int at, const void* p, int n) const { memcpy(bytes + at, p, n); }
};

struct FromBytes {
  const unsigned char* bytes;
  void number(int at, int& v) const {
    uint32_t u = 0;
    for (int i = 0; i < 4; i++) u |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    v = static_cast<int>(u);
  }
  void raw(int at, void* p, int n) const { memcpy(p, bytes + at, n); }
};

template <class Io, class Record>
void each_field(const Io& io, Record& r) {
  for (int i = 0; i < 26; i++) io.raw(kAtPaths + 260 * i, r.folder_paths[i], 260);
  // Every table is 26 four-byte entries, one per folder slot of the file.
  auto table = [&io](int at, auto& values) {
    for (int i = 0; i < 26; i++) io.number(at + 4 * i, values[i]);
  };
  table(kAtPosition, r.folder_position);
  table(kAtMode, r.folder_mode);
  table(kAtDepth, r.folder_depth);
  io.number(kAtResumeOnStart, r.resume_on_start);
  io.number(kAtResumeFolderCount, r.resume_folder_count);
  io.number(kAtResumeMs, r.resume_ms);
  io.number(kAtResumeFolder, r.resume_folder);
  io.number(kAtResumeIndex, r.resume_index);
  for (int i = 0; i < 5; i++) io.number(kAtReservedInts + 4 * i, r.reserved_ints[i]);
  io.raw(kAtResumePath, r.resume_path, 260);
  io.raw(kAtExternalPath, r.external_path, 260);
  io.number(kAtExternalState, r.external_state);
  io.number(kAtVolume, r.volume);
  io.raw(kAtReservedWord, r.reserved_word, 4);
  io.number(kAtZoom, r.zoom_percent);
  io.number(kAtRepeat, r.repeat_on);
  io.number(kAtImageTime, r.image_time);
  io.number(kAtSubtitleFontSize, r.subtitle_font_size);
  io.number(kAtCaptionAlpha, r.caption_alpha);
  io.number(kAtSubtitleLines, r.subtitle_lines);
  io.number(kAtSubtitlePosition, r.subtitle_position);
  io.number(kAtSubtitleHold, r.subtitle_hold);
  io.number(kAtSubtitlesOn, r.subtitles_on);
  io.number(kAtAlwaysOnTop, r.always_on_top);
  table(kAtVolumeOffset, r.folder_volume_offset);
  table(kAtRarity, r.folder_rarity);
  table(kAtInterval, r.folder_interval);
  table(kAtResumeSeconds, r.folder_resume_seconds);
  io.number(kAtImageMode, r.image_mode);
  io.number(kAtDisplay + 0, r.display.frame_mode);
  io.number(kAtDisplay + 4, r.display.fit_mode);
  io.number(kAtDisplay + 8, r.display.caption_mode);
  io.number(kAtDisplay + 12, r.display.images_only);
  // The fields tile bytes 0 to 9104 with no gap, so a write fills every byte of the buffer.
  io.raw(kAtDisplay + 16, r.display.reserved, 984);
}

// The text and its NUL only: the bytes after it keep what the slot held.
void copy_text(char* to, const char* from) {
  // At most 259 characters are copied, so the NUL always fits a 260-byte slot; longer text is cut.
  size_t n = strnlen(from, 259);
  memcpy(to, from, n);
  to[n] = 0;
}

void copy_table(int* to, const int* from) { memcpy(to, from, sizeof(int) * 26); }

struct LiveToRecord {
  void number(int& live, int& stored) const { stored = live; }
  void table(int* live, int* stored) const { copy_table(stored, live); }
  void text(char* live, char* stored) const { copy_text(stored, live); }
};

struct RecordToLive {
  void number(int& live, int& stored) const { live = stored; }
  void table(int* live, int* stored) const { copy_table(live, stored); }
  void text(char* live, char* stored) const { copy_text(live, stored); }
};

// The live variables each field of the record stands for, in file order; one list for
// saving and loading alike. external_state is stored by a rule of its own.
template <class Copy>
void each_live_field(const Copy& copy, SaveRecord& r) {
  for (int i = 0; i < kFolderCount; i++) copy.text(folder_path[i], r.folder_paths[i]);
  copy.table(folder_position, r.folder_position);
  copy.table(folder_mode, r.folder_mode);
  copy.table(folder_depth, r.folder_depth);
  copy.number(resume_on_start, r.resume_on_start);
  copy.number(resume_folder_count, r.resume_folder_count);
  copy.number(resume_ms, r.resume_ms);
  copy.number(resume_folder, r.resume_folder);
  copy.number(resume_index, r.resume_index);
  copy.text(resume_path, r.resume_path);
  copy.text(external_path, r.external_path);
  copy.number(volume, r.volume);
  copy.number(zoom_percent, r.zoom_percent);
  copy.number(repeat_on, r.repeat_on);
  copy.number(image_time, r.image_time);
  copy.number(subtitle_font_size, r.subtitle_font_size);
  copy.number(caption_alpha, r.caption_alpha);
  copy.number(subtitle_lines, r.subtitle_lines);
  copy.number(subtitle_position, r.subtitle_position);
  copy.number(subtitle_hold, r.subtitle_hold);
  copy.number(subtitles_on, r.subtitles_on);
  copy.number(always_on_top, r.always_on_top);
  copy.table(folder_volume_offset, r.folder_volume_offset);
  copy.table(folder_rarity, r.folder_rarity);
  copy.table(folder_interval, r.folder_interval);
  copy.table(folder_resume_seconds, r.folder_resume_seconds);
  copy.number(image_mode, r.image_mode);
  copy.number(frame_mode, r.display.frame_mode);
  copy.number(fit_mode, r.display.fit_mode);
  copy.number(caption_mode, r.display.caption_mode);
  copy.number(images_only, r.display.images_only);
}

}  // namespace

void save_record_write(const SaveRecord& record, unsigned char* bytes) {
  each_field(ToBytes{bytes}, record);
}

void save_record_read(const unsigned char* bytes, SaveRecord& record) {
  each_field(FromBytes{bytes}, record);
}

void save_state() {
  SaveRecord& r = save_record;
  // The folder count and path are read only when both indices lie inside the list tables;
  // otherwise the count is 0 and the path empty, while resume_folder and resume_index keep their
  // raw values.
  bool item_known = current_folder >= 0 && current_folder < kFolderSlots && current_index >= 0 &&
                    current_index < kListSlots;
  resume_folder_count = item_known ? media_count[current_folder] : 0;
  // The resume point lies one second before the playing point, floored at 0: play_ms 5000 stores
  // 4000, play_ms 700 stores 0.
  resume_ms = play_ms - 1000 < 0 ? 0 : play_ms - 1000;
  resume_folder = current_folder;
  resume_index = current_index;
  copy_text(resume_path, item_known ? media_list[current_folder][current_index] : "");
  each_live_field(LiveToRecord{}, r);
  // The outside file's state is kept only while resuming on start is on; otherwise 0 is stored.
  r.external_state = resume_on_start == 1 ? external_state : 0;

  // Static so the buffer stays off the stack; each save rewrites all of it.
  static unsigned char bytes[kSaveRecordSize];
  save_record_write(r, bytes);
  kit_write_file(state_path, bytes, kSaveRecordSize);
}

void load_state() {
  static unsigned char file[kSaveRecordSize];
  int n = kit_read_file(state_path, file, kSaveRecordSize);
  // A failed read leaves every setting as it was.
  if (n < 0) return;
  if (n > kSaveRecordSize) n = kSaveRecordSize;
  // A short file covers only the first part; the rest keeps what the record held.
  static unsigned char bytes[kSaveRecordSize];
  // The record becomes bytes first so that the file's n bytes overwrite only the front; e.g. a
  // 7000-byte file ends inside the depth table at 6968, so depth entries 0 to 7 come from the file
  // and the rest keep their values.
  save_record_write(save_record, bytes);
  memcpy(bytes, file, n);
  save_record_read(bytes, save_record);

  each_live_field(RecordToLive{}, save_record);
  // external_state is not in the live list, so it is copied from the record on its own.
  external_state = save_record.external_state;
}
