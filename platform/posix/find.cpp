// Directory search: * and ? in the last path element, ASCII case ignored, nothing
// else special. Entries come back in case-folded name order, the same on every disk.
// A folder is read once per search; a listing hands the program all of it at once.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/posix/handles.h"
#include "platform/posix/posix.h"

namespace {

struct Search {
  std::vector<char> names;  // every kept name with its NUL, one after another
  std::vector<KitFolderEntry> entries;
  size_t next = 0;
};

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "*" and a plain tail, the shape of every extension search: the tail ends the name.
bool ends_with_folded(const char* tail, const char* name) {
  size_t t = strlen(tail);
  size_t n = strlen(name);
  if (t > n) return false;
  name += n - t;
  for (size_t i = 0; i < t; i++) {
    if (fold(tail[i]) != fold(name[i])) return false;
  }
  return true;
}

bool matches(const char* pattern, const char* name) {
  if (pattern[0] == '*' && !strpbrk(pattern + 1, "*?")) return ends_with_folded(pattern + 1, name);
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern && (*pattern == '?' || fold(*pattern) == fold(*name))) {
      pattern++;
      name++;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') pattern++;
  return *pattern == 0;
}

bool folded_less(const KitFolderEntry& a, const KitFolderEntry& b) {
  for (int i = 0;; i++) {
    unsigned char x = static_cast<unsigned char>(fold(a.name[i]));
    unsigned char y = static_cast<unsigned char>(fold(b.name[i]));
    if (x != y) return x < y;
    if (x == 0) return strcmp(a.name, b.name) < 0;
  }
}

// The folders and regular files of folder whose names match pattern (all when it is
// null), sorted. False when the folder cannot be read.
bool read_folder(const char* folder, const char* pattern, Search* s) {
  DIR* dir = opendir(folder);
  if (!dir) return false;
  posix_folder_reads++;
  std::vector<size_t> starts;
  std::vector<int> directory;
  while (dirent* d = readdir(dir)) {
    size_t len = strlen(d->d_name);
    if (len >= sizeof KitFindEntry::name || (pattern && !matches(pattern, d->d_name))) continue;
    // Only folders and regular files: a FIFO, socket or device named like media
    // would block whoever opens it. Links and file systems that give no type need
    // a look at the entry itself (stat opens nothing, so it cannot block).
    unsigned char type = d->d_type;
    if (type == DT_LNK || type == DT_UNKNOWN) {
      struct stat st;
      type = DT_UNKNOWN;
      if (fstatat(dirfd(dir), d->d_name, &st, 0) == 0)
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type != DT_DIR && type != DT_REG) continue;
    starts.push_back(s->names.size());
    directory.push_back(type == DT_DIR ? 1 : 0);
    s->names.insert(s->names.end(), d->d_name, d->d_name + len + 1);
  }
  closedir(dir);
  // The pool is complete, so pointers into it hold from here on.
  s->entries.resize(starts.size());
  for (size_t i = 0; i < starts.size(); i++) s->entries[i] = {s->names.data() + starts[i], directory[i]};
  std::sort(s->entries.begin(), s->entries.end(), folded_less);
  return true;
}

int add_search(Search* s) {
  int handle = posix_handle_add(PosixKind::kSearch, s);
  if (handle < 0) delete s;
  return handle;
}

bool take(Search* s, KitFindEntry* entry) {
  if (s->next >= s->entries.size()) return false;
  const KitFolderEntry& e = s->entries[s->next++];
  memset(entry, 0, sizeof *entry);
  strcpy(entry->name, e.name);  // shorter than the slot: longer names are never kept
  entry->is_directory = e.is_directory;
  return true;
}

}  // namespace

int posix_folder_reads = 0;

void search_free(void* search) { delete static_cast<Search*>(search); }

int kit_find_first(const char* pattern, KitFindEntry* entry) {
  if (!pattern || !entry) return -1;
  const char* slash = strrchr(pattern, '/');
  std::string folder = slash ? std::string(pattern, slash - pattern) : std::string(".");
  if (slash && folder.empty()) folder = "/";
  Search* s = new Search;
  if (!read_folder(folder.c_str(), slash ? slash + 1 : pattern, s) || !take(s, entry)) {
    delete s;
    return -1;
  }
  return add_search(s);
}

int kit_find_next(int search, KitFindEntry* entry) {
  PosixObject* o = posix_handle_find(search, PosixKind::kSearch);
  if (!o || !entry) return -1;
  return take(static_cast<Search*>(o->data), entry) ? 0 : -1;
}

void kit_find_close(int search) {
  if (posix_handle_find(search, PosixKind::kSearch)) posix_handle_release(search);
}

int kit_list_folder(const char* folder, const KitFolderEntry** entries, int* count) {
  *entries = nullptr;
  *count = 0;
  if (!folder) return -1;
  int read_ahead = posix_reads_list_folder(folder, entries, count);
  if (read_ahead != kNotRead) return read_ahead;
  Search* s = new Search;
  if (!read_folder(*folder ? folder : "/", nullptr, s)) {
    delete s;
    return -1;
  }
  int handle = add_search(s);
  if (handle < 0) return -1;
  *entries = s->entries.data();
  *count = static_cast<int>(s->entries.size());
  return handle;
}

int kit_name_matches(const char* pattern, const char* name) {
  return pattern && name && matches(pattern, name) ? 1 : 0;
}

int kit_folder_id(const char* path, KitFolderId* id) {
  if (!path || !id) return -1;
  int read_ahead = posix_reads_folder_id(path, id);
  return read_ahead != kNotRead ? read_ahead : posix_folder_id_now(path, id);
}

int posix_folder_id_now(const char* path, KitFolderId* id) {
  struct stat st;
  if (!path || !id || stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  id->device = static_cast<uint64_t>(st.st_dev);
  id->inode = static_cast<uint64_t>(st.st_ino);
  return 0;
}

// The folder reads keep a reading as a search holds it, and hand out copies.
struct PosixListing {
  Search search;
};

PosixListing* posix_listing_read(const char* folder) {
  PosixListing* listing = new PosixListing;
  if (!read_folder(*folder ? folder : "/", nullptr, &listing->search)) {
    delete listing;
    return nullptr;
  }
  return listing;
}

void posix_listing_free(PosixListing* listing) { delete listing; }

int posix_listing_count(const PosixListing* listing) {
  return static_cast<int>(listing->search.entries.size());
}

const KitFolderEntry* posix_listing_entries(const PosixListing* listing) {
  return listing->search.entries.data();
}

int posix_listing_search(const PosixListing* listing, const KitFolderEntry** entries, int* count) {
  *entries = nullptr;
  *count = 0;
  Search* s = new Search;
  s->names = listing->search.names;
  s->entries = listing->search.entries;
  // The same entries, their names now in the copy's pool.
  const char* from = listing->search.names.data();
  for (KitFolderEntry& e : s->entries) e.name = s->names.data() + (e.name - from);
  int handle = add_search(s);
  if (handle < 0) return -1;
  *entries = s->entries.data();
  *count = static_cast<int>(s->entries.size());
  return handle;
}
