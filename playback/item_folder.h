// The folder the item in hand came from. Rows of the folder page move and go away
// while an item plays; every value the engine stores in a folder for that item goes
// through write_item_folder, so it lands in the item's own folder or nowhere.
#pragma once

#include "library/folders.h"

constexpr int kNoFolder = -1;  // current_folder of an item whose row was deleted

extern int item_folder_id;  // folder_id of the folder the item was taken from

// The item in hand is now (current_folder, current_index).
void take_item_folder();
// current_folder still holds the folder the item was taken from.
bool item_folder_holds();
// table[current_folder] = value while item_folder_holds(); otherwise nothing.
void write_item_folder(int (&table)[kFolderSlots], int value);
// Rows moved: new_slot[s] is where the folder of slot s went, kNoFolder when its row
// was deleted. The item, the media history, the folder the next pick refuses and a
// waiting resume point follow their folders; an item whose folder was deleted plays
// on without one.
void follow_moved_rows(const int (&new_slot)[kFolderSlots]);
