// A disk that sleeps, crawls, stalls or goes away, for end-to-end runs: preloaded into
// the player, it slows or fails every file operation under one folder.
//
//   SLOWDISK_DIR          the folder that stands for the device (absolute)
//   SLOWDISK_WAKE_MS      the first touch of anything under it waits this long (a disk waking);
//                         any other touch meanwhile waits for the same wake to end
//   SLOWDISK_OPEN_MS      the first open of each file under it waits this long ...
//   SLOWDISK_OPEN_NAME    ... only of files whose path holds this text (every file when unset)
//   SLOWDISK_BPS          reads under it share this many bytes a second (a share over Wi-Fi)
//   SLOWDISK_STALL_AFTER  a read that reaches past this byte of a file ...
//   SLOWDISK_STALL_MS     ... waits this long once, then goes on
//   SLOWDISK_FAIL_AFTER   reads past this byte of a file fail with EIO ...
//   SLOWDISK_FAIL_NAME    ... only in files whose path holds this text (every file when unset)
//   SLOWDISK_GONE         while a file of this path exists, opens and reads under the folder
//                         fail with EIO (the drive pulled out); remove it and the drive is back
//
// Streams made by fopen or fdopen read through the same throttled read, so stdio
// buffering cannot go around it.
#include <dlfcn.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <unordered_set>

namespace {

constexpr int kMaxFds = 65536;

struct Config {
  char dir[4096];
  size_t dir_len;
  long wake_ms, open_ms, stall_ms;
  long long bps, stall_after, fail_after;
  const char* fail_name;
  const char* open_name;
  const char* gone;
};

Config cfg;
pthread_once_t once = PTHREAD_ONCE_INIT;
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
bool woken = false;
long long awake_ns = 0;  // when the wake ends
long long link_free_ns = 0;  // when the shared link has sent everything asked of it
std::unordered_set<std::string>* opened;

struct Tracked {
  bool on;
  bool stalled;
  bool failing;  // path matches SLOWDISK_FAIL_NAME
};
Tracked fds[kMaxFds];

long env_long(const char* name, long long fallback) {
  const char* v = getenv(name);
  return v && *v ? atoll(v) : fallback;
}

void init() {
  const char* d = getenv("SLOWDISK_DIR");
  if (d && *d && realpath(d, cfg.dir)) cfg.dir_len = strlen(cfg.dir);
  cfg.wake_ms = env_long("SLOWDISK_WAKE_MS", 0);
  cfg.open_ms = env_long("SLOWDISK_OPEN_MS", 0);
  cfg.stall_ms = env_long("SLOWDISK_STALL_MS", 0);
  cfg.bps = env_long("SLOWDISK_BPS", 0);
  cfg.stall_after = env_long("SLOWDISK_STALL_AFTER", -1);
  cfg.fail_after = env_long("SLOWDISK_FAIL_AFTER", -1);
  cfg.fail_name = getenv("SLOWDISK_FAIL_NAME");
  cfg.open_name = getenv("SLOWDISK_OPEN_NAME");
  cfg.gone = getenv("SLOWDISK_GONE");
  opened = new std::unordered_set<std::string>;
}

long long now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void sleep_ns(long long ns) {
  if (ns <= 0) return;
  timespec t{time_t(ns / 1000000000LL), long(ns % 1000000000LL)};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The absolute form of a path, when it lies under the slow folder.
bool under_dir(int dirfd, const char* path, std::string* full) {
  pthread_once(&once, init);
  if (!cfg.dir_len || !path) return false;
  std::string p;
  if (path[0] == '/') {
    p = path;
  } else {
    char base[4096];
    if (dirfd == AT_FDCWD) {
      if (!getcwd(base, sizeof base)) return false;
    } else {
      char link[64];
      snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
      ssize_t n = readlink(link, base, sizeof base - 1);
      if (n <= 0) return false;
      base[n] = 0;
    }
    p = std::string(base) + "/" + path;
  }
  if (p.compare(0, cfg.dir_len, cfg.dir) != 0) return false;
  if (p.size() > cfg.dir_len && p[cfg.dir_len] != '/') return false;
  if (full) *full = p;
  return true;
}

bool gone() {
  struct stat st;
  static auto real_stat = real<int (*)(const char*, struct stat*)>("stat");
  return cfg.gone && real_stat(cfg.gone, &st) == 0;
}

// The device wakes once; each file's first open then takes its own time.
void touch(const std::string* file) {
  long wait_ms = 0;
  long long wake_left_ns = 0;
  pthread_mutex_lock(&lock);
  if (!woken) {
    woken = true;
    awake_ns = now_ns() + cfg.wake_ms * 1000000LL;
  }
  wake_left_ns = awake_ns - now_ns();
  bool named = file && (!cfg.open_name || strstr(file->c_str(), cfg.open_name) != nullptr);
  if (named && cfg.open_ms > 0 && opened->insert(*file).second) wait_ms += cfg.open_ms;
  pthread_mutex_unlock(&lock);
  sleep_ns(wake_left_ns);
  sleep_ns(wait_ms * 1000000LL);
}

void track(int fd, const std::string& path) {
  if (fd < 0 || fd >= kMaxFds) return;
  fds[fd].on = true;
  fds[fd].stalled = false;
  fds[fd].failing = !cfg.fail_name || strstr(path.c_str(), cfg.fail_name) != nullptr;
}

int open_tracked(int dirfd, const char* path, int flags, mode_t mode) {
  static auto real_openat = real<int (*)(int, const char*, int, ...)>("openat");
  std::string full;
  bool slow = under_dir(dirfd, path, &full);
  if (slow) {
    if (gone()) {
      errno = EIO;
      return -1;
    }
    touch(&full);
  }
  int fd = real_openat(dirfd, path, flags, mode);
  if (slow) track(fd, full);
  return fd;
}

// Waits for the link, stalls and fails as configured; -1 with errno when the read must fail.
// A read that crosses the failing point is cut short there, as a bad sector cuts it.
int before_read(int fd, off_t at, size_t* size) {
  if (fd < 0 || fd >= kMaxFds || !fds[fd].on) return 0;
  size_t& n = *size;
  if (gone()) {
    errno = EIO;
    return -1;
  }
  Tracked& t = fds[fd];
  long long end = (long long)at + (long long)n;
  if (t.failing && cfg.fail_after >= 0 && end > cfg.fail_after) {
    if (at >= cfg.fail_after) {
      errno = EIO;
      return -1;
    }
    n = size_t(cfg.fail_after - at);
    end = cfg.fail_after;
  }
  if (cfg.stall_after >= 0 && !t.stalled && end > cfg.stall_after) {
    t.stalled = true;
    sleep_ns(cfg.stall_ms * 1000000LL);
  }
  if (cfg.bps > 0) {
    long long cost = (long long)n * 1000000000LL / cfg.bps;
    pthread_mutex_lock(&lock);
    long long start = now_ns();
    if (link_free_ns < start) link_free_ns = start;
    link_free_ns += cost;
    long long done = link_free_ns;
    pthread_mutex_unlock(&lock);
    sleep_ns(done - now_ns());
  }
  return 0;
}

ssize_t cookie_read(void* c, char* buf, size_t n) {
  int fd = int(reinterpret_cast<intptr_t>(c));
  return read(fd, buf, n);
}

int cookie_seek(void* c, off64_t* at, int whence) {
  off_t r = lseek(int(reinterpret_cast<intptr_t>(c)), *at, whence);
  if (r < 0) return -1;
  *at = r;
  return 0;
}

int cookie_close(void* c) { return close(int(reinterpret_cast<intptr_t>(c))); }

FILE* wrap(int fd, const char* mode) {
  cookie_io_functions_t io{cookie_read, nullptr, cookie_seek, cookie_close};
  return fopencookie(reinterpret_cast<void*>(intptr_t(fd)), mode, io);
}

bool is_tracked(int fd) { return fd >= 0 && fd < kMaxFds && fds[fd].on; }

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  return open_tracked(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  return open_tracked(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  return open_tracked(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  return open_tracked(dirfd, path, flags, mode);
}

int close(int fd) {
  static auto real_close = real<int (*)(int)>("close");
  if (fd >= 0 && fd < kMaxFds) fds[fd].on = false;
  return real_close(fd);
}

ssize_t read(int fd, void* buf, size_t n) {
  static auto real_read = real<ssize_t (*)(int, void*, size_t)>("read");
  if (is_tracked(fd)) {
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (before_read(fd, at < 0 ? 0 : at, &n) < 0) return -1;
  }
  return real_read(fd, buf, n);
}

ssize_t pread(int fd, void* buf, size_t n, off_t at) {
  static auto real_pread = real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  if (before_read(fd, at, &n) < 0) return -1;
  return real_pread(fd, buf, n, at);
}

ssize_t pread64(int fd, void* buf, size_t n, off64_t at) {
  static auto real_pread64 = real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  if (before_read(fd, at, &n) < 0) return -1;
  return real_pread64(fd, buf, n, at);
}

FILE* fdopen(int fd, const char* mode) {
  static auto real_fdopen = real<FILE* (*)(int, const char*)>("fdopen");
  return is_tracked(fd) ? wrap(fd, mode) : real_fdopen(fd, mode);
}

FILE* fopen(const char* path, const char* mode) {
  static auto real_fopen = real<FILE* (*)(const char*, const char*)>("fopen");
  if (!under_dir(AT_FDCWD, path, nullptr) || mode[0] != 'r' || strchr(mode, '+'))
    return real_fopen(path, mode);
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  return fd < 0 ? nullptr : wrap(fd, mode);
}

FILE* fopen64(const char* path, const char* mode) { return fopen(path, mode); }

DIR* opendir(const char* path) {
  static auto real_opendir = real<DIR* (*)(const char*)>("opendir");
  if (under_dir(AT_FDCWD, path, nullptr)) {
    if (gone()) {
      errno = EIO;
      return nullptr;
    }
    touch(nullptr);
  }
  return real_opendir(path);
}

int stat(const char* path, struct stat* st) {
  static auto real_stat = real<int (*)(const char*, struct stat*)>("stat");
  if (under_dir(AT_FDCWD, path, nullptr)) {
    if (gone()) {
      errno = EIO;
      return -1;
    }
    touch(nullptr);
  }
  return real_stat(path, st);
}

}  // extern "C"
