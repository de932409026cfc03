// Whether the file behind a failed read still answers. A bad sector fails the one spot
// while the file opens and reads elsewhere; a drive pulled out or a share gone answers
// neither. What the system keeps of the file in memory would answer for a device that
// is gone, so the block read elsewhere is dropped from it first and read from the device.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/av/av.h"
#include "platform/posix/posix.h"

// One block of the file: as little as the device is asked for.
static constexpr int64_t kProbeBlockBytes = 4096;

bool tvk_file_answers(const char* path, int64_t failed_at) {
  int fd = posix_open_regular(path);
  if (fd < 0) return false;
  bool answers = false;
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    // The file's head, unless that is where it failed: then its tail.
    int64_t at = failed_at >= kProbeBlockBytes ? 0 : std::max<int64_t>(st.st_size - kProbeBlockBytes, 0);
    posix_fadvise(fd, at, kProbeBlockBytes, POSIX_FADV_DONTNEED);
    char block[kProbeBlockBytes];
    ssize_t n;
    do {
      n = pread(fd, block, sizeof block, at);
    } while (n < 0 && errno == EINTR);
    answers = n > 0;
  }
  close(fd);
  return answers;
}
