/*
 * Tracks the folder the item in hand came from by its folder_id rather than its slot, so writes
 * for that item land only while current_folder still names that folder. When rows move,
 * follow_moved_rows sends the item, every history entry and last_folder through the new-slot
 * table, and writes then stop if the item's folder was deleted.
 */
#include "playback/item_folder.h"

#include "playback/picking.h"
#include "playback/segments.h"

int item_folder_id = 1;  // folder_id[0]: the item starts as (0, 0)

namespace {

bool in_table(int folder) { return folder >= 0 && folder < kFolderSlots; }

int moved(int folder, const int (&new_slot)[kFolderSlots]) {
  return in_table(folder) ? new_slot[folder] : folder;
}

}  // namespace

void take_item_folder() {
  item_folder_id = in_table(current_folder) ? folder_id[current_folder] : 0;
}

bool item_folder_holds() {
  return current_folder >= 0 && current_folder < kFolderCount &&
         folder_id[current_folder] == item_folder_id;
}

void write_item_folder(int (&table)[kFolderSlots], int value) {
  if (item_folder_holds()) table[current_folder] = value;
}

void follow_moved_rows(const int (&new_slot)[kFolderSlots]) {
  bool had_folder = in_table(current_folder);
  current_folder = moved(current_folder, new_slot);
  // A waiting or playing outside file keeps its own resume point and path.
  if (had_folder && current_folder == kNoFolder && external_state == kOutsideNone) resume_pending = 0;
  for (MediaHistoryEntry& entry : media_history) {
    if (entry.folder < 0) continue;
    entry.folder = moved(entry.folder, new_slot);
    // A history entry whose folder was deleted is emptied, not left pointing at a slot another
    // folder may now hold.
    if (entry.folder < 0) entry = {-1, 0};
  }
  last_folder = moved(last_folder, new_slot);
}
