// Reading a picture file: regular files only, whole, bounded.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/kit_internal.h"
#include "platform/sdl/picture.h"

int sdl_picture_open(const char* path) {
  if (!path) return -1;
  // Without O_NONBLOCK a FIFO would hold the open until a writer came.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

static PictureFileId file_id(const struct stat& st) {
  PictureFileId id;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<int64_t>(st.st_size);
  id.modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

bool sdl_same_picture_file(const PictureFileId& a, const PictureFileId& b) {
  return a.size >= 0 && b.size >= 0 && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified_ns == b.modified_ns;
}

PictureFileId sdl_picture_file_now(int fd) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return PictureFileId{};
  return file_id(st);
}

bool kit_picture_file_is(int fd, const PictureFileId& file) {
  return sdl_same_picture_file(sdl_picture_file_now(fd), file);
}

// A load given up stops within one read, however slow the device: at most this much,
// and on a slow link as much as comes back well within the stall limit.
static constexpr size_t kReadChunk = size_t{256} << 10;
static constexpr size_t kFirstRead = size_t{16} << 10;

uint8_t* sdl_picture_read(const char* path, size_t* size, PictureFileId* id, KitLoadWatch* watch) {
  *size = 0;
  int fd = sdl_picture_open(path);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size <= 0 || static_cast<uint64_t>(st.st_size) > kPictureFileCap) {
    close(fd);
    return nullptr;
  }
  size_t want = static_cast<size_t>(st.st_size);
  auto* data = static_cast<uint8_t*>(malloc(want + kPicturePadding));
  size_t got = 0;
  size_t step = watch ? kFirstRead : kReadChunk;
  bool given_up = false;
  while (data && got < want) {
    size_t chunk = std::min(want - got, step);
    auto asked = std::chrono::steady_clock::now();
    given_up = !kit_load_may_read(watch, static_cast<int64_t>(got), static_cast<int64_t>(chunk));
    if (given_up) break;
    ssize_t n = read(fd, data + got, chunk);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - asked;
    kit_load_moved(watch);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // shrank while read: what was read is the file
    got += static_cast<size_t>(n);
    if (watch) step = static_cast<size_t>(kit_load_read_size(n, took.count(), kReadChunk));
  }
  if (id) {
    // Written to while it was read: what was read is no one version of it.
    struct stat after;
    *id = file_id(st);
    if (fstat(fd, &after) != 0 || !sdl_same_picture_file(*id, file_id(after))) *id = PictureFileId{};
  }
  close(fd);
  if (!data || got == 0 || given_up) {
    free(data);
    return nullptr;
  }
  memset(data + got, 0, kPicturePadding);
  *size = got;
  return data;
}

void sdl_picture_free(uint8_t* data) { free(data); }
