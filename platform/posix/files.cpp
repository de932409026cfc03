// Whole files and folders.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kit.h"
#include "platform/posix/posix.h"

namespace {

bool write_all(int fd, const char* p, int size) {
  while (size > 0) {
    ssize_t n = write(fd, p, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<int>(n);
  }
  return true;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Non-blocking only for the open itself: reads then wait as usual.
int posix_open_regular(const char* path) {
  if (!path || !*path) return -1;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int kit_read_file(const char* path, void* buffer, int max) {
  if (!path || !buffer || max < 0) return -1;
  int fd = posix_open_regular(path);
  if (fd < 0) return -1;
  char* p = static_cast<char*>(buffer);
  int total = 0;
  while (total < max) {
    ssize_t n = read(fd, p + total, static_cast<size_t>(max - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<int>(n);
  }
  close(fd);
  return total;
}

// The temporary name is the file's own name and mkstemp's six characters.
static constexpr char kTempSuffix[] = ".XXXXXX";

// A crash or a full disk never leaves a short file: the old one stays until the
// new one is complete on disk.
int kit_write_file(const char* path, const void* data, int size) {
  if (!path || !*path || size < 0 || (size > 0 && !data)) return -1;
  std::string temp = std::string(path) + kTempSuffix;
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  mode_t mask = umask(0);
  umask(mask);
  struct stat old;
  mode_t mode = stat(path, &old) == 0 ? old.st_mode & 07777 : 0666 & ~mask;
  bool ok = fchmod(fd, mode) == 0 && write_all(fd, static_cast<const char*>(data), size) &&
            fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), path) != 0) {
    unlink(temp.c_str());
    return -1;
  }
  int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}

int kit_make_folder(const char* path) {
  if (!path || !*path) return -1;
  if (mkdir(path, 0777) == 0) return 0;
  struct stat st;
  return errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 0 : -1;
}

// A kill during a write leaves its temporary file: ours are the program's data
// files ("zt_" and "yx_", ".dat" and ".txt") with the temporary suffix.
static bool stale_temp_name(const char* name) {
  size_t len = strlen(name);
  size_t suffix = sizeof kTempSuffix - 1;
  if (len < suffix + 7 || (strncmp(name, "zt_", 3) != 0 && strncmp(name, "yx_", 3) != 0)) return false;
  const char* tail = name + len - suffix;
  if (tail[0] != '.' || (strncmp(tail - 4, ".dat", 4) != 0 && strncmp(tail - 4, ".txt", 4) != 0))
    return false;
  for (size_t i = 1; i < suffix; i++) {
    char c = tail[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

void posix_remove_stale_temps(const char* folder) {
  DIR* dir = opendir(folder);
  if (!dir) return;
  while (dirent* d = readdir(dir)) {
    struct stat st;
    if (stale_temp_name(d->d_name) && fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
      unlinkat(dirfd(dir), d->d_name, 0);
  }
  closedir(dir);
}
