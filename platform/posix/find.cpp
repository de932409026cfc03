// Directory search: * and ? in the last path element, ASCII case ignored, nothing
// else special. Entries come back in case-folded name order, the same on every disk.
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
  std::vector<KitFindEntry> entries;
  size_t next = 0;
};

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool matches(const char* pattern, const char* name) {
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

bool folded_less(const KitFindEntry& a, const KitFindEntry& b) {
  for (int i = 0;; i++) {
    unsigned char x = static_cast<unsigned char>(fold(a.name[i]));
    unsigned char y = static_cast<unsigned char>(fold(b.name[i]));
    if (x != y) return x < y;
    if (x == 0) return strcmp(a.name, b.name) < 0;
  }
}

bool take(Search* s, KitFindEntry* entry) {
  if (s->next >= s->entries.size()) return false;
  *entry = s->entries[s->next++];
  return true;
}

}  // namespace

void search_free(void* search) { delete static_cast<Search*>(search); }

int kit_find_first(const char* pattern, KitFindEntry* entry) {
  if (!pattern || !entry) return -1;
  const char* slash = strrchr(pattern, '/');
  std::string folder = slash ? std::string(pattern, slash - pattern) : std::string(".");
  if (slash && folder.empty()) folder = "/";
  const char* last = slash ? slash + 1 : pattern;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return -1;
  Search* s = new Search;
  while (dirent* d = readdir(dir)) {
    size_t len = strlen(d->d_name);
    if (len >= sizeof entry->name || !matches(last, d->d_name)) continue;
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
    KitFindEntry e{};
    memcpy(e.name, d->d_name, len + 1);
    e.is_directory = type == DT_DIR ? 1 : 0;
    s->entries.push_back(e);
  }
  closedir(dir);
  std::sort(s->entries.begin(), s->entries.end(), folded_less);
  if (!take(s, entry)) {
    delete s;
    return -1;
  }
  int handle = posix_handle_add(PosixKind::kSearch, s);
  if (handle < 0) delete s;
  return handle;
}

int kit_find_next(int search, KitFindEntry* entry) {
  PosixObject* o = posix_handle_find(search, PosixKind::kSearch);
  if (!o || !entry) return -1;
  return take(static_cast<Search*>(o->data), entry) ? 0 : -1;
}

void kit_find_close(int search) {
  if (posix_handle_find(search, PosixKind::kSearch)) posix_handle_release(search);
}

int kit_folder_id(const char* path, KitFolderId* id) {
  struct stat st;
  if (!path || !id || stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  id->device = static_cast<uint64_t>(st.st_dev);
  id->inode = static_cast<uint64_t>(st.st_ino);
  return 0;
}
