// One copy at a time: an exclusive lock on a file in the settings folder.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "platform/kit.h"
#include "platform/posix/posix.h"

namespace {

int lock_fd = -1;

}  // namespace

int kit_lock_acquire() {
  if (lock_fd >= 0) return 0;
  char base[4096];
  if (kit_app_data_folder(base, sizeof base) < 0) return 0;
  std::string folder = std::string(base) + "/Vardelium";
  kit_make_folder(base);
  kit_make_folder(folder.c_str());
  folder += "/Tasvile";
  kit_make_folder(folder.c_str());
  // Without a lock file the program still runs: a missing lock is no other copy.
  int fd = open((folder + "/tasvile.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    bool held = errno == EWOULDBLOCK;
    close(fd);
    return held ? -1 : 0;
  }
  lock_fd = fd;
  posix_remove_stale_temps(folder.c_str());
  return 0;
}

void kit_lock_release() {
  if (lock_fd < 0) return;
  close(lock_fd);
  lock_fd = -1;
}
