// kit_file_load: a file read into memory by a thread of its own, so that the window's
// thread never waits on the disk for it; once in, it is a reader like any other.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit.h"
#include "platform/posix/handles.h"
#include "platform/posix/posix.h"

namespace {

constexpr size_t kReadStep = 64 * 1024;  // a release stops the reading within one step

struct FileLoad {
  std::string path;
  size_t max_bytes = 0;
  std::mutex lock;
  bool done = false;       // under lock
  bool opened = false;     // set before done
  std::atomic<bool> abandoned{false};
  std::vector<char> bytes;
};

// Up to max_bytes of the file; false when it cannot be opened. A released load stops
// between two reads.
bool read_file(FileLoad* f) {
  int fd = posix_open_regular(f->path.c_str());
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_size > 0)
    f->bytes.reserve(std::min(f->max_bytes, static_cast<size_t>(st.st_size)));
  while (f->bytes.size() < f->max_bytes && !f->abandoned) {
    size_t at = f->bytes.size();
    size_t want = std::min(kReadStep, f->max_bytes - at);
    f->bytes.resize(at + want);
    ssize_t n = read(fd, f->bytes.data() + at, want);
    f->bytes.resize(at + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n < 0 && errno == EINTR) continue;
    // The end, or a read error: the text is what came before it, as a reader reading
    // the file itself would find.
    if (n <= 0) break;
  }
  close(fd);
  return true;
}

void run(FileLoad* f) {
  posix_background_wait_turn();
  bool opened = !f->abandoned && read_file(f);
  bool orphan;
  {
    std::lock_guard<std::mutex> hold(f->lock);
    f->opened = opened;
    f->done = true;
    orphan = f->abandoned;
  }
  if (orphan) delete f;
  posix_background_done();
}

}  // namespace

int kit_file_load(const char* path, long max_bytes) {
  if (!path || !*path || max_bytes < 0) return -1;
  FileLoad* f = new FileLoad;
  f->path = path;
  f->max_bytes = static_cast<size_t>(max_bytes);
  int handle = posix_handle_add(PosixKind::kFileLoad, f);
  if (handle < 0) {
    delete f;
    return -1;
  }
  if (posix_disk_at_once()) {
    f->opened = read_file(f);
    f->done = true;
    return handle;
  }
  posix_background_busy();
  std::thread(run, f).detach();
  return handle;
}

int file_load_state(int handle, void* load) {
  FileLoad* f = static_cast<FileLoad*>(load);
  {
    std::lock_guard<std::mutex> hold(f->lock);
    if (!f->done) return 1;
  }
  PosixObject* o = posix_handle_any(handle);
  void* reader = f->opened ? reader_from_bytes(std::move(f->bytes)) : nullptr;
  delete f;
  if (!reader) {
    *o = PosixObject{};
    return -1;
  }
  o->kind = PosixKind::kReader;
  o->data = reader;
  return 0;
}

void file_load_release(void* load) {
  FileLoad* f = static_cast<FileLoad*>(load);
  bool running;
  {
    std::lock_guard<std::mutex> hold(f->lock);
    running = !f->done;
    f->abandoned = true;
  }
  if (!running) delete f;
}
