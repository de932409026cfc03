// Each folder's stored settings, found by its path in the state record.
#include <cstring>

#include "library/folders.h"
#include "library/startup.h"
#include "state/state_file.h"

namespace {

// A stored path ends at its NUL or after 259 bytes.
bool same_path(const char* stored, const char* listed) {
  return strncmp(stored, listed, kPathSlot - 1) == 0;
}

// The record entry each slot of the folder list takes its settings from; -1 none.
void pair_slots(const SaveRecord& r, int (&source)[kFolderCount]) {
  bool taken[kFolderCount] = {};
  for (int i = 0; i < kFolderCount; i++) {
    source[i] = -1;
    if (folder_path[i][0] == 0 || !same_path(r.folder_paths[i], folder_path[i])) continue;
    source[i] = i;
    taken[i] = true;
  }
  // Each entry serves one folder: of two lines with one path, the second finds the
  // record's second entry of that path, or none.
  for (int i = 0; i < kFolderCount; i++) {
    if (folder_path[i][0] == 0 || source[i] >= 0) continue;
    for (int j = 0; j < kFolderCount; j++) {
      if (taken[j] || !same_path(r.folder_paths[j], folder_path[i])) continue;
      source[i] = j;
      taken[j] = true;
      break;
    }
  }
}

}  // namespace

void take_settings_by_path() {
  const SaveRecord& r = save_record;
  int source[kFolderCount];
  pair_slots(r, source);
  struct Table {
    int* live;
    const int* stored;
  };
  const Table tables[] = {
      {folder_position, r.folder_position},
      {folder_mode, r.folder_mode},
      {folder_depth, r.folder_depth},
      {folder_volume_offset, r.folder_volume_offset},
      {folder_rarity, r.folder_rarity},
      {folder_interval, r.folder_interval},
      {folder_resume_seconds, r.folder_resume_seconds},
  };
  for (int i = 0; i < kFolderCount; i++) {
    // A free slot keeps its own stored values, for a folder added there later.
    int from = folder_path[i][0] == 0 ? i : source[i];
    for (const Table& t : tables) t.live[i] = from >= 0 ? t.stored[from] : 0;
  }
  if (resume_folder < 0 || resume_folder >= kFolderCount) return;
  int stored_at = resume_folder;
  // A point whose folder is no longer listed names nothing.
  resume_folder = -1;
  for (int i = 0; i < kFolderCount; i++) {
    if (source[i] == stored_at) resume_folder = i;
  }
}
