// kit_file_load: a file read by the kit's background reads, so that the window's thread
// never waits on the disk for it. The reader is ready once the file's head is in (enough
// to tell its encoding); the reading then goes on, a little ahead of what the reader has
// taken, and stops when the reader is released. Waiting for the reader takes no thread.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/posix/handles.h"
#include "platform/posix/posix.h"

namespace {

constexpr size_t kReadStep = 64 * 1024;   // one read of the disk
constexpr size_t kReadAhead = 256 * 1024;  // read beyond what the reader has taken
constexpr size_t kHead = 4096;             // what the reader looks at to tell the encoding

// Shared by the reads and the handle (then the reader): freed by the last of them.
struct FileStream {
  PosixReadJob job;
  std::string path;
  size_t max_bytes = 0;
  int fd = -1;  // the reads' own
  std::mutex lock;
  std::vector<char> bytes;  // from the start of the file
  size_t taken = 0;         // bytes the reader has taken
  bool opened = false;
  bool failed = false;      // could not be opened
  bool finished = false;    // the end, a read error or max_bytes: no more will come
  bool abandoned = false;   // released: the reads stop
  int users = 2;
  // While loading, on the asking thread: what had come at the last look, and when it
  // last changed.
  size_t seen_bytes = 0;
  bool seen_opened = false;
  int moved_ms = 0;
};

void drop_user(FileStream* s) {
  bool last;
  {
    std::lock_guard<std::mutex> hold(s->lock);
    last = --s->users == 0;
  }
  if (last) delete s;
}

// One open or one read of the file.
PosixStep read_step(PosixReadJob* job) {
  FileStream* s = static_cast<FileStream*>(job->owner);
  if (s->fd < 0) {
    {
      std::lock_guard<std::mutex> hold(s->lock);
      if (s->abandoned) return PosixStep::kDone;
    }
    posix_read_seam_call(s->path.c_str());
    int fd = posix_open_regular(s->path.c_str());
    std::lock_guard<std::mutex> hold(s->lock);
    s->fd = fd;
    s->opened = fd >= 0;
    s->failed = fd < 0;
    // An open that comes back after the reader is gone is dropped.
    if (fd < 0 || s->abandoned) return PosixStep::kDone;
  }
  size_t want;
  {
    std::lock_guard<std::mutex> hold(s->lock);
    if (s->abandoned) return PosixStep::kDone;
    if (s->bytes.size() >= s->taken + kReadAhead) return PosixStep::kPark;
    want = std::min(kReadStep, s->max_bytes - s->bytes.size());
  }
  thread_local std::vector<char> chunk(kReadStep);
  ssize_t n = want > 0 ? read(s->fd, chunk.data(), want) : 0;
  if (n < 0 && errno == EINTR) return PosixStep::kAgain;
  std::lock_guard<std::mutex> hold(s->lock);
  // The end, or a read error: the text is what came before it, as a reader reading
  // the file itself would find.
  if (n <= 0) {
    s->finished = true;
    return PosixStep::kDone;
  }
  s->bytes.insert(s->bytes.end(), chunk.data(), chunk.data() + n);
  if (s->abandoned) return PosixStep::kDone;
  return s->bytes.size() >= s->taken + kReadAhead ? PosixStep::kPark : PosixStep::kAgain;
}

void reads_done(PosixReadJob* job) {
  FileStream* s = static_cast<FileStream*>(job->owner);
  if (s->fd >= 0) close(s->fd);
  s->fd = -1;
  drop_user(s);
}

// The reads stop and let go of the file (at once unless a read is on its way).
void abandon(FileStream* s) {
  {
    std::lock_guard<std::mutex> hold(s->lock);
    s->abandoned = true;
  }
  posix_read_withdraw(&s->job);
}

// The folder a file lies in: reads there wait for one another.
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The stdio side of the reader: what has come so far, never a wait.
struct Cookie {
  FileStream* stream;
  size_t pos = 0;
};

ssize_t cookie_read(void* c, char* out, size_t n) {
  Cookie* k = static_cast<Cookie*>(c);
  FileStream* s = k->stream;
  bool more;
  size_t give;
  {
    std::lock_guard<std::mutex> hold(s->lock);
    size_t have = s->bytes.size() > k->pos ? s->bytes.size() - k->pos : 0;
    give = std::min(n, have);
    if (give > 0) memcpy(out, s->bytes.data() + k->pos, give);
    k->pos += give;
    more = k->pos > s->taken;
    if (more) s->taken = k->pos;
  }
  // Room ahead again: the reading goes on.
  if (more) posix_read_resume(&s->job);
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
  abandon(k->stream);
  drop_user(k->stream);
  delete k;
  return 0;
}

// Loading: true once nothing of the file (its open, then its head) came back for the
// stall limit, as for a movie's load. Waiting for a thread is not counted.
bool stalled(FileStream* s) {
  const int now = kit_now_ms();
  if (s->bytes.size() != s->seen_bytes || s->opened != s->seen_opened || !posix_read_begun(&s->job)) {
    s->seen_bytes = s->bytes.size();
    s->seen_opened = s->opened;
    s->moved_ms = now;
  }
  return kit_ms_between(s->moved_ms, now) >= posix_read_stall_seconds() * 1000;
}

}  // namespace

int kit_file_load(const char* path, long max_bytes) {
  if (!path || !*path || max_bytes < 0) return -1;
  FileStream* s = new FileStream;
  s->path = path;
  s->max_bytes = static_cast<size_t>(max_bytes);
  s->job.step = read_step;
  s->job.finish = reads_done;
  s->job.owner = s;
  s->job.place = folder_of(s->path);
  s->moved_ms = kit_now_ms();
  int handle = posix_handle_add(PosixKind::kFileLoad, s);
  if (handle < 0) {
    delete s;
    return -1;
  }
  if (posix_disk_at_once()) {
    s->taken = s->max_bytes;  // nothing holds the reading back
    while (read_step(&s->job) == PosixStep::kAgain) {
    }
    reads_done(&s->job);
    return handle;
  }
  posix_read_start(&s->job);
  return handle;
}

int file_load_state(int handle, void* load) {
  FileStream* s = static_cast<FileStream*>(load);
  bool gave_up;
  {
    std::lock_guard<std::mutex> hold(s->lock);
    bool head_in = s->finished || s->bytes.size() >= std::min(kHead, s->max_bytes);
    gave_up = !s->failed && !(s->opened && head_in) && stalled(s);
    if (!s->failed && !(s->opened && head_in) && !gave_up) {
      posix_read_look();
      return 1;
    }
  }
  PosixObject* o = posix_handle_any(handle);
  void* reader = nullptr;
  if (!s->failed && !gave_up) {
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
  abandon(s);
  drop_user(s);
}

long file_stream_ready(void* stream, long position) {
  FileStream* s = static_cast<FileStream*>(stream);
  std::lock_guard<std::mutex> hold(s->lock);
  if (s->finished) return LONG_MAX;
  long have = static_cast<long>(s->bytes.size()) - position;
  return have > 0 ? have : 0;
}
