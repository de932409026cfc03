#include "library/incoming.h"

#include <cstring>

#include "library/extensions.h"
#include "library/folders.h"
#include "library/pending_scan.h"
#include "library/scan.h"
#include "library/startup.h"
#include "playback/picking.h"
#include "playback/segments.h"

namespace {

void request_outside_file(const char* path) {
  memset(external_path, 0, sizeof external_path);
  memcpy(external_path, path, strnlen(path, sizeof external_path - 1));
  external_state = kOutsideRequested;
  outside_file_stored = 0;
  resume_pending = 0;
}

// Into the free slot once the folders are read.
void put_folder(int slot, const char* path) {
  memset(folder_path[slot], 0, kPathSlot);
  memcpy(folder_path[slot], path, strnlen(path, kPathSlot - 1));
  folder_id[slot] = fresh_folder_id();
  refresh_folder_label(slot);
  rescan_library();
  recount_library();
  write_folder_list();
}

void add_folder(const char* path) {
  const char* dot = strrchr(path, '.');
  if (dot != nullptr && strlen(dot) <= 5) return;
  // A line break would split it in the folder list.
  size_t n = strnlen(path, kPathSlot);
  if (n >= kPathSlot || strpbrk(path, "\r\n") != nullptr) return;
  int slot = 0;
  while (slot < kFolderCount && folder_path[slot][0] != 0) slot++;
  if (slot == kFolderCount) return;
  edit_after_folder_reads(put_folder, slot, path, folder_depth[slot]);
}

void take_path(int, const char* path) {
  if (classify_media_name(path) > 0) {
    request_outside_file(path);
    return;
  }
  add_folder(path);
}

}  // namespace

// A path that comes while a scan waits is taken after it, in turn with the folder edits.
void accept_path(const char* path) { folder_edit(take_path, -1, path); }
