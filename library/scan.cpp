#include "library/scan.h"

#include <cstdlib>
#include <cstring>

#include "library/extensions.h"
#include "library/folders.h"

int images_only = 0;

namespace {

// The sub-folders of the folder being scanned, and of each of those: every directory
// is read once, and the second level is searched after the whole first level.
// Slots are written only as sub-folders are found, so unused ones cost no memory.
char first_level[kSubfolderMax][260];
char second_level[kSubfolderMax][kSubfolderMax][260];
int second_level_count[kSubfolderMax];

// How many slots of each list hold entries or did during the scan: slots past the
// new count are cleared, so the untouched rest of the tables never takes memory.
int media_filled[kFolderSlots];
int image_filled[kFolderSlots];

const char* const kImageExtensions[3] = {".jpg", ".png", ".bmp"};

bool usable_media_line(int line) {
  const char* text = extension_table[line];
  if (line >= 1 && line <= 9) return text[0] != 0 && text[1] != 0;
  return text[0] != 0;  // sound lines are searched from one byte on
}

int append_media(int folder, const char* directory, const FolderListing& listing, int count) {
  for (int line = 1; line <= 19; line++) {
    if (line == 10 || !usable_media_line(line)) continue;
    count = append_matching_files(media_list[folder], directory, listing, extension_table[line], count);
  }
  return count;
}

int append_images(int folder, const char* directory, const FolderListing& listing, int count) {
  for (const char* extension : kImageExtensions)
    count = append_matching_files(image_list[folder], directory, listing, extension, count);
  return count;
}

void sort_list(char list[][260], int count) {
  if (count > 1) qsort(list, count, 260, compare_names);
}

int used_slots(int filled, int count) {
  int n = filled > count ? filled : count;
  return n < 0 ? 0 : n > kListSlots ? kListSlots : n;
}

// Entries past count, left from an earlier scan or dropped, are cleared.
void trim_list(char list[][260], int* filled, int count) {
  int used = used_slots(*filled, count);
  if (used > count) kit_forget_memory(list[count], static_cast<long>(used - count) * 260);
  *filled = count;
}

// With images_only, pictures found before the folder's first media file are dropped.
void drop_images(int folder) {
  image_filled[folder] = used_slots(image_filled[folder], image_count[folder]);
  image_count[folder] = 0;
}

}  // namespace

// A folder row's scan reaches each folder once: a sub-folder that the scan has reached
// already, by a link back up the tree or by another link to the same folder, is not
// searched again, or its files would be listed (and picked) once more for each way to
// it. Rows are not compared: two rows that reach one folder are the user's to have.
// Slots of an older scan count as free, so nothing is cleared between scans.
struct FoldersSeen {
  struct Slot {
    KitFolderId id;
    uint32_t scan;
  };
  // A power of two above the 1 + 100 + 100 x 100 folders one scan can reach.
  static constexpr int kSlotBits = 14;
  static constexpr int kSlots = 1 << kSlotBits;
  Slot slots[kSlots];
  uint32_t scan = 0;
  int count = 0;
};

namespace {

FoldersSeen folders_seen;

// True when the scan had not reached the folder before (it has now).
bool first_reached(FoldersSeen* s, const KitFolderId& id) {
  if (s->count >= FoldersSeen::kSlots - 1) return true;  // more than a scan can reach
  // 2^64 over the golden ratio: numbers close together land far apart.
  constexpr uint64_t kSpread = 0x9E3779B97F4A7C15u;
  uint64_t h = (id.inode ^ id.device * kSpread) * kSpread;
  for (uint32_t k = static_cast<uint32_t>(h >> (64 - FoldersSeen::kSlotBits));; k = (k + 1) % FoldersSeen::kSlots) {
    FoldersSeen::Slot& slot = s->slots[k];
    if (slot.scan != s->scan) {
      slot = {id, s->scan};
      s->count++;
      return true;
    }
    if (slot.id.device == id.device && slot.id.inode == id.inode) return false;
  }
}

// A new scan, from the folder the row names.
FoldersSeen* start_folders_seen(const char* folder) {
  FoldersSeen* s = &folders_seen;
  if (++s->scan == 0) {
    memset(s->slots, 0, sizeof s->slots);
    s->scan = 1;
  }
  s->count = 0;
  KitFolderId id;
  if (kit_folder_id(folder, &id) == 0) first_reached(s, id);
  return s;
}

// One directory of folder i: its media, its images while they are kept, and its
// sub-folders when subfolders is given (seen: what the scan has reached).
void scan_directory(int i, const char* directory, bool* keep_images, char subfolders[][260],
                    int* subfolder_count, FoldersSeen* seen = nullptr) {
  if (subfolder_count) *subfolder_count = 0;
  FolderListing listing;
  listing.search = kit_list_folder(directory, &listing.entries, &listing.count);
  if (listing.search < 0) return;
  media_count[i] = append_media(i, directory, listing, media_count[i]);
  if (*keep_images && images_only == 1 && media_count[i] > 0) {
    drop_images(i);
    *keep_images = false;
  }
  if (*keep_images) image_count[i] = append_images(i, directory, listing, image_count[i]);
  if (subfolders) *subfolder_count = list_subfolders(subfolders, directory, listing, seen);
  kit_find_close(listing.search);
}

// The folder itself, then its sub-folders, then theirs: the order decides which
// files a full list keeps.
void scan_folder(int i) {
  const int depth = folder_depth[i];
  bool keep_images = true;
  int n = 0;
  FoldersSeen* seen = depth != 0 ? start_folders_seen(folder_path[i]) : nullptr;
  scan_directory(i, folder_path[i], &keep_images, depth != 0 ? first_level : nullptr, &n, seen);
  for (int s = 0; s < n; s++) {
    scan_directory(i, first_level[s], &keep_images, depth == 2 ? second_level[s] : nullptr,
                   &second_level_count[s], seen);
  }
  if (depth != 2) return;
  for (int s = 0; s < n; s++) {
    for (int t = 0; t < second_level_count[s]; t++)
      scan_directory(i, second_level[s][t], &keep_images, nullptr, nullptr);
  }
}

}  // namespace

int join_path(char* out, const char* folder, const char* name) {
  size_t a = strnlen(folder, 260);
  size_t b = strnlen(name, 260);
  if (a + 1 + b > 259) return -1;
  memcpy(out, folder, a);
  out[a] = '/';
  memcpy(out + a + 1, name, b);
  out[a + 1 + b] = 0;
  return 0;
}

int list_subfolders(char table[kSubfolderMax][260], const char* folder, const FolderListing& listing,
                    FoldersSeen* seen) {
  int n = 0;
  for (int e = 0; e < listing.count && n < kSubfolderMax; e++) {
    const KitFolderEntry& entry = listing.entries[e];
    if (!entry.is_directory || strcmp(entry.name, ".") == 0 || strcmp(entry.name, "..") == 0) continue;
    char path[260];
    if (join_path(path, folder, entry.name) != 0) continue;
    KitFolderId id;
    if (seen && kit_folder_id(path, &id) == 0 && !first_reached(seen, id)) continue;
    memcpy(table[n++], path, strlen(path) + 1);
  }
  return n;
}

int append_matching_files(char list[][260], const char* folder, const FolderListing& listing,
                          const char* extension, int count) {
  if (count >= kListMax) return count;
  // "*" and a 249-byte line at most.
  char pattern[252];
  pattern[0] = '*';
  size_t n = strnlen(extension, 249);
  memcpy(pattern + 1, extension, n);
  pattern[n + 1] = 0;
  for (int e = 0; e < listing.count && count < kListMax; e++) {
    // Directories that match are listed like files.
    const char* name = listing.entries[e].name;
    if (!kit_name_matches(pattern, name) || join_path(list[count], folder, name) != 0) continue;
    // The slot may hold an entry of the last scan: its tail is cleared as a new slot's is.
    size_t used = strlen(list[count]) + 1;
    memset(list[count] + used, 0, 260 - used);
    count++;
  }
  return count;
}

int compare_names(const void* a, const void* b) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (int i = 0; i < 260; i++) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    if (x[i] == 0) return 0;
  }
  return 0;
}

void rescan_library() {
  for (int i = 0; i < kFolderSlots; i++) {
    media_filled[i] = used_slots(media_filled[i], media_count[i]);
    image_filled[i] = used_slots(image_filled[i], image_count[i]);
    if (i < kFolderCount) {
      media_count[i] = 0;
      image_count[i] = 0;
    }
  }
  total_media = 0;
  total_images = 0;

  for (int i = 0; i < kFolderCount; i++) {
    if (strnlen(folder_path[i], 2) < 2) continue;  // free, or one character: never searched
    scan_folder(i);
    sort_list(media_list[i], media_count[i]);
    sort_list(image_list[i], image_count[i]);
  }
  for (int i = 0; i < kFolderSlots; i++) {
    trim_list(media_list[i], &media_filled[i], i < kFolderCount ? media_count[i] : 0);
    trim_list(image_list[i], &image_filled[i], i < kFolderCount ? image_count[i] : 0);
  }
}
