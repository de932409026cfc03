#include "library/scan.h"

#include <cstdlib>
#include <cstring>

#include "library/extensions.h"
#include "library/folders.h"
#include "platform/kit.h"

int images_only = 0;

namespace {

// First and second level sub-folders of the folder being scanned.
char first_level[kSubfolderMax][260];
char second_level[kSubfolderMax][260];

const char* const kImageExtensions[3] = {".jpg", ".png", ".bmp"};

// "%s/*%s": at most a 259-byte path, "/*" and a 249-byte line, so 512 bytes never cut.
void make_pattern(char* out, const char* folder, const char* tail) {
  size_t a = strnlen(folder, 259);
  size_t b = strnlen(tail, 249);
  memcpy(out, folder, a);
  out[a] = '/';
  out[a + 1] = '*';
  memcpy(out + a + 2, tail, b);
  out[a + 2 + b] = 0;
}

bool usable_media_line(int line) {
  const char* text = extension_table[line];
  if (line >= 1 && line <= 9) return text[0] != 0 && text[1] != 0;
  return text[0] != 0;  // sound lines are searched from one byte on
}

int append_media(int folder, const char* directory, int count) {
  for (int line = 1; line <= 19; line++) {
    if (line == 10 || !usable_media_line(line)) continue;
    count = append_matching_files(media_list[folder], directory, extension_table[line], count);
  }
  return count;
}

int append_images(int folder, const char* directory, int count) {
  for (const char* extension : kImageExtensions)
    count = append_matching_files(image_list[folder], directory, extension, count);
  return count;
}

void sort_list(char list[][260], int count) {
  if (count > 1) qsort(list, count, 260, compare_names);
}

using AppendFiles = int (*)(int folder, const char* directory, int count);

// The folder, then by its depth one or two levels of sub-folders. The folders on the
// way down are kept by identity, so a link back up to one of them is not searched
// again: its files would be listed once more for every level it repeats.
int scan_folder(int i, AppendFiles append, int count) {
  const char* path = folder_path[i];
  count = append(i, path, count);
  if (folder_depth[i] == 0) return count;
  KitFolderId way_down[2];
  int known = kit_folder_id(path, &way_down[0]) == 0 ? 1 : 0;
  int n = list_subfolders(first_level, path, way_down, known);
  for (int s = 0; s < n; s++) count = append(i, first_level[s], count);
  if (folder_depth[i] != 2) return count;
  for (int s = 0; s < n; s++) {
    int k = known + (kit_folder_id(first_level[s], &way_down[known]) == 0 ? 1 : 0);
    int m = list_subfolders(second_level, first_level[s], way_down, k);
    for (int t = 0; t < m; t++) count = append(i, second_level[t], count);
  }
  return count;
}

bool is_on_the_way_down(const char* folder, const KitFolderId* way_down, int count) {
  KitFolderId id;
  if (count == 0 || kit_folder_id(folder, &id) != 0) return false;
  for (int k = 0; k < count; k++) {
    if (way_down[k].device == id.device && way_down[k].inode == id.inode) return true;
  }
  return false;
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

int list_subfolders(char table[kSubfolderMax][260], const char* folder, const KitFolderId* way_down,
                    int way_down_count) {
  char pattern[512];
  make_pattern(pattern, folder, "");
  KitFindEntry entry;
  int search = kit_find_first(pattern, &entry);
  if (search < 0) return 0;
  int n = 0;
  do {
    bool keep = entry.is_directory && strcmp(entry.name, ".") != 0 && strcmp(entry.name, "..") != 0;
    if (keep) {
      memset(table[n], 0, 260);
      if (join_path(table[n], folder, entry.name) == 0) {
        if (!is_on_the_way_down(table[n], way_down, way_down_count)) n++;
        else memset(table[n], 0, 260);
      }
    }
  } while (n < kSubfolderMax && kit_find_next(search, &entry) >= 0);
  kit_find_close(search);
  return n;
}

int append_matching_files(char list[][260], const char* folder, const char* extension, int count) {
  if (count >= kListMax) return count;
  char pattern[512];
  make_pattern(pattern, folder, extension);
  KitFindEntry entry;
  int search = kit_find_first(pattern, &entry);
  if (search < 0) return count;
  do {
    // Directories that match are listed like files.
    if (join_path(list[count], folder, entry.name) == 0) count++;
  } while (count < kListMax && kit_find_next(search, &entry) >= 0);
  kit_find_close(search);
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
  for (int i = 0; i < kFolderCount; i++) {
    media_count[i] = 0;
    image_count[i] = 0;
  }
  total_media = 0;
  total_images = 0;
  memset(media_list, 0, sizeof media_list);
  memset(image_list, 0, sizeof image_list);

  for (int i = 0; i < kFolderCount; i++) {
    if (strnlen(folder_path[i], 2) < 2) continue;  // free, or one character: never searched
    media_count[i] = scan_folder(i, append_media, media_count[i]);
    sort_list(media_list[i], media_count[i]);
  }
  for (int i = 0; i < kFolderCount; i++) {
    if (strnlen(folder_path[i], 2) < 2) continue;
    if (images_only == 1 && media_count[i] > 0) continue;
    image_count[i] = scan_folder(i, append_images, image_count[i]);
    sort_list(image_list[i], image_count[i]);
  }
}
