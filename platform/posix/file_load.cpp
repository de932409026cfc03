// kit_file_load: a file read by a thread of its own, so that the window's thread never
// waits on the disk for it. The reader is ready once the file's head is in (enough to
// tell its encoding); the thread then reads on, a little ahead of what the reader has
// taken, and stops when the reader is released.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit.h"
#include "platform/posix/handles.h"
#include "platform/posix/posix.h"

namespace {

constexpr size_t kReadStep = 64 * 1024;   // one read of the disk
constexpr size_t kReadAhead = 256 * 1024;  // read beyond what the reader has taken
constexpr size_t kHead = 4096;             // what the reader looks at to tell the encoding

// Shared by the thread and the handle (then the reader): freed by the last of them.
struct FileStream {
  std::string path;
  size_t max_bytes = 0;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<char> bytes;  // from the start of the file
  size_t taken = 0;         // bytes the reader has taken
  bool opened = false;
  bool failed = false;      // could not be opened
  bool finished = false;    // the end, a read error or max_bytes: no more will come
  bool abandoned = false;   // released: the thread stops
  int users = 2;
};

void drop_user(FileStream* s) {
  bool last;
  {
    std::lock_guard<std::mutex> hold(s->lock);
    last = --s->users == 0;
  }
  if (last) delete s;
}

// Reads on while the reader is not too far behind; a release stops it between reads.
void read_on(FileStream* s, int fd) {
  std::vector<char> chunk(kReadStep);
  for (;;) {
    size_t want;
    {
      std::unique_lock<std::mutex> hold(s->lock);
      auto may_read = [s] { return s->abandoned || s->bytes.size() < s->taken + kReadAhead; };
      if (!may_read()) {
        // Waiting for the reader to catch up asks nothing of the disk.
        posix_background_done();
        s->changed.wait(hold, may_read);
        posix_background_busy();
      }
      if (s->abandoned) return;
      want = std::min(kReadStep, s->max_bytes - s->bytes.size());
    }
    ssize_t n = want > 0 ? read(fd, chunk.data(), want) : 0;
    if (n < 0 && errno == EINTR) continue;
    std::lock_guard<std::mutex> hold(s->lock);
    // The end, or a read error: the text is what came before it, as a reader reading
    // the file itself would find.
    if (n <= 0) {
      s->finished = true;
      s->changed.notify_all();
      return;
    }
    s->bytes.insert(s->bytes.end(), chunk.data(), chunk.data() + n);
    s->changed.notify_all();
  }
}

void open_and_read(FileStream* s) {
  int fd = posix_open_regular(s->path.c_str());
  {
    std::lock_guard<std::mutex> hold(s->lock);
    s->opened = fd >= 0;
    s->failed = fd < 0;
    s->changed.notify_all();
  }
  if (fd < 0) return;
  read_on(s, fd);
  close(fd);
}

void run(FileStream* s) {
  posix_background_wait_turn();
  bool dropped;
  {
    std::lock_guard<std::mutex> hold(s->lock);
    dropped = s->abandoned;
  }
  if (!dropped) open_and_read(s);
  posix_background_done();
  drop_user(s);
}

// The stdio side of the reader: what has come so far, never a wait.
struct Cookie {
  FileStream* stream;
  size_t pos = 0;
};

ssize_t cookie_read(void* c, char* out, size_t n) {
  Cookie* k = static_cast<Cookie*>(c);
  FileStream* s = k->stream;
  std::lock_guard<std::mutex> hold(s->lock);
  size_t have = s->bytes.size() > k->pos ? s->bytes.size() - k->pos : 0;
  size_t give = std::min(n, have);
  if (give > 0) memcpy(out, s->bytes.data() + k->pos, give);
  k->pos += give;
  if (k->pos > s->taken) {
    s->taken = k->pos;
    s->changed.notify_all();
  }
  return static_cast<ssize_t>(give);
}

int cookie_seek(void* c, off64_t* at, int whence) {
  Cookie* k = static_cast<Cookie*>(c);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(k->pos);
  if (whence == SEEK_END) {
    std::lock_guard<std::mutex> hold(k->stream->lock);
    base = static_cast<off64_t>(k->stream->bytes.size());
  }
  if (base + *at < 0) return -1;
  k->pos = static_cast<size_t>(base + *at);
  *at = static_cast<off64_t>(k->pos);
  return 0;
}

int cookie_close(void* c) {
  Cookie* k = static_cast<Cookie*>(c);
  {
    std::lock_guard<std::mutex> hold(k->stream->lock);
    k->stream->abandoned = true;
    k->stream->changed.notify_all();
  }
  drop_user(k->stream);
  delete k;
  return 0;
}

}  // namespace

int kit_file_load(const char* path, long max_bytes) {
  if (!path || !*path || max_bytes < 0) return -1;
  FileStream* s = new FileStream;
  s->path = path;
  s->max_bytes = static_cast<size_t>(max_bytes);
  int handle = posix_handle_add(PosixKind::kFileLoad, s);
  if (handle < 0) {
    delete s;
    return -1;
  }
  if (posix_disk_at_once()) {
    s->taken = s->max_bytes;  // nothing holds the reading back
    open_and_read(s);
    s->users = 1;
    return handle;
  }
  posix_background_busy();
  std::thread(run, s).detach();
  return handle;
}

int file_load_state(int handle, void* load) {
  FileStream* s = static_cast<FileStream*>(load);
  {
    std::lock_guard<std::mutex> hold(s->lock);
    bool head_in = s->finished || s->bytes.size() >= std::min(kHead, s->max_bytes);
    if (!s->failed && !(s->opened && head_in)) return 1;
  }
  PosixObject* o = posix_handle_any(handle);
  void* reader = nullptr;
  if (!s->failed) {
    Cookie* k = new Cookie{s};
    FILE* f = fopencookie(k, "rb", cookie_io_functions_t{cookie_read, nullptr, cookie_seek, cookie_close});
    reader = f ? reader_from_stream(f, s) : nullptr;
    if (!f) {
      delete k;
      file_load_release(s);
    }
  } else {
    file_load_release(s);
  }
  if (!reader) {
    *o = PosixObject{};
    return -1;
  }
  o->kind = PosixKind::kReader;
  o->data = reader;
  return 0;
}

void file_load_release(void* load) {
  FileStream* s = static_cast<FileStream*>(load);
  {
    std::lock_guard<std::mutex> hold(s->lock);
    s->abandoned = true;
    s->changed.notify_all();
  }
  drop_user(s);
}

long file_stream_ready(void* stream, long position) {
  FileStream* s = static_cast<FileStream*>(stream);
  std::lock_guard<std::mutex> hold(s->lock);
  if (s->finished) return LONG_MAX;
  long have = static_cast<long>(s->bytes.size()) - position;
  return have > 0 ? have : 0;
}
