// Folder scanning: fills the media and image lists of all folders from the disk.
#pragma once

#include "platform/kit.h"

extern int images_only;  // 1: a folder with media contributes no images

constexpr int kSubfolderMax = 100;

// One directory read once: every name in it, in the order its search yields them.
struct FolderListing {
  int search = -1;
  const KitFolderEntry* entries = nullptr;
  int count = 0;
};

// "%s/%s" into out (260 bytes); -1 and out left as it was when it would pass
// 259 bytes: such a path is left out, never cut.
int join_path(char* out, const char* folder, const char* name);
// The folders one folder row's scan has reached, known by identity.
struct FoldersSeen;
// Sub-folders of folder (without "." and ".."), at most 100: their count. With seen, one
// that is a folder the scan has reached already (a link back up the tree, or a second
// link to one folder) is left out, and those kept are added to it.
int list_subfolders(char table[kSubfolderMax][260], const char* folder, const FolderListing& listing,
                    FoldersSeen* seen = nullptr);
// Entries of folder matching "*extension" appended from slot count on; the new
// count, at most 2999.
int append_matching_files(char list[][260], const char* folder, const FolderListing& listing,
                          const char* extension, int count);
// Byte-wise order of two NUL-terminated texts, bytes unsigned: -1, 0 or 1.
int compare_names(const void* a, const void* b);
// Rebuilds every folder's lists and counts; the totals become 0 until recounted.
void rescan_library();
