// kit_load_image and kit_sound_load, now or in the background, and the handles
// of loads still running.
//
// A load is never waited for by a release: the handle goes at once and the loader
// frees what it made when it finishes. A load is waited for while its reads come
// back, however slowly; one whose reads stalled (its watch) is given up the same way
// and fails. Only the end of the kit waits, and only for kLoadsEndMs.
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/av/av.h"
#include "platform/kit.h"
#include "platform/av/test_hooks.h"
#include "platform/posix/posix.h"

static bool g_async = false;
static constexpr int kLoadsEndMs = 1500;
// How often a wait for a load looks whether its reads stalled.
static constexpr auto kStallLook = std::chrono::milliseconds(50);

// Loads whose thread is still running, released or not.
static std::mutex g_running_lock;
static std::condition_variable g_running_changed;
static int g_running = 0;
static bool g_hold = false;  // test hook: loads wait before they start

namespace {
enum PendingWant { kWantPictureOrMovie, kWantSound };

struct TvkPending {
  SDL_Thread* worker = nullptr;  // SDL's own thread: SDL frees its error text when it ends
  std::atomic<bool> done{false};
  std::atomic<bool> abandoned{false};  // released while loading: the loader frees it
  std::mutex lock;                     // done and abandoned change together under it
  std::condition_variable finished;    // done was set
  std::shared_ptr<KitLoadWatch> watch = std::make_shared<KitLoadWatch>();  // its reads
  PendingWant want = kWantPictureOrMovie;
  std::string path;
  KitPictureRoom room;  // what a picture is decoded for
  // A picture of this file for this room held by some handle (window thread only),
  // the file it was read from, and whether the file opened is still that one.
  KitPictureHeld* held = nullptr;
  bool may_share = false;
  PictureFileId held_file;
  bool shares = false;
  KitPicture* picture = nullptr;
  TvkMovie* movie = nullptr;
  TvkSound* sound = nullptr;
};
}  // namespace

static void free_results(TvkPending* p) {
  kit_picture_free(p->picture);
  p->picture = nullptr;
  tvk_movie_free(p->movie);
  p->movie = nullptr;
  tvk_sound_free(p->sound);
  p->sound = nullptr;
}

// By content, a picture or else a movie. Only a regular file is opened at all: a
// FIFO or device would block the open or the reads for ever.
static void load_now(TvkPending* p) {
  const char* path = p->path.c_str();
  sdl_ffmpeg_log_new_file();
  // The open is where a sleeping disk wakes.
  if (!kit_load_may_read(p->watch.get(), -1, 0)) return;
  int fd = posix_open_regular(path);
  kit_load_moved(p->watch.get());
  if (fd < 0) return;
  if (p->may_share && kit_picture_file_is(fd, p->held_file)) {
    close(fd);
    p->shares = true;
    return;
  }
  if (p->want == kWantSound) {
    p->sound = tvk_sound_open(path, fd, p->watch);
  } else if (kit_is_image_file(path)) {
    close(fd);
    p->picture = kit_picture_load(path, p->room, p->watch.get());
  } else {
    p->movie = tvk_movie_open(path, fd, p->watch);
  }
}

static int load_thread(void* data) {
  TvkPending* p = static_cast<TvkPending*>(data);
  {
    std::unique_lock<std::mutex> hold(g_running_lock);
    g_running_changed.wait(hold, [] { return !g_hold; });
  }
  load_now(p);
  bool orphan;
  {
    std::lock_guard<std::mutex> hold(p->lock);
    p->done = true;
    orphan = p->abandoned;
    p->finished.notify_all();
  }
  if (orphan) {
    free_results(p);
    delete p;
  } else {
    kit_wake_window();  // a window thread resting may take it now
  }
  std::lock_guard<std::mutex> hold(g_running_lock);
  g_running--;
  g_running_changed.notify_all();
  return 0;
}

static void join(TvkPending* p) {
  if (p->worker) SDL_WaitThread(p->worker, nullptr);
  p->worker = nullptr;
}

// Window thread.
static void let_go_of_held(TvkPending* p) {
  kit_picture_hold_free(p->held);
  p->held = nullptr;
}

// Window thread: the loaded object takes the handle, or the handle goes.
static void settle(int handle, TvkPending* p) {
  join(p);
  if (p->shares) {
    kit_picture_hold_take(p->held, handle);
    p->held = nullptr;
  } else if (p->picture) {
    KitPicture* picture = p->picture;
    p->picture = nullptr;
    if (kit_picture_upload(picture, handle) < 0) {
      KitObject* o = kit_handle_find(handle);
      if (o && o->kind == kKindPending) kit_handle_remove(handle);
    }
  } else if (p->movie) {
    p->movie->settled = true;
    kit_handle_set(handle, kKindMovie, p->movie);
  } else if (p->sound) {
    kit_handle_set(handle, kKindSound, p->sound);
  } else {
    kit_handle_remove(handle);
  }
  let_go_of_held(p);
  delete p;
}

// The load asked for ahead of its time, until the program's next background load.
static int g_ahead = -1;
static TvkPending* g_ahead_load = nullptr;

// The load asked ahead while its handle is still the kit's (not gone with its end).
static TvkPending* ahead_load() {
  KitObject* o = kit_handle_find(g_ahead);
  return o && o->kind == kKindPending && o->data == g_ahead_load ? g_ahead_load : nullptr;
}

static bool ahead_is(const char* path, PendingWant want) {
  TvkPending* p = ahead_load();
  return p && path && p->want == want && p->path == path;
}

// The load asked ahead when it is this one, else -1 (and it is dropped; path null
// drops it in any case).
static int take_ahead(const char* path, PendingWant want) {
  int handle = g_ahead;
  bool same = ahead_is(path, want);
  bool alive = ahead_load() != nullptr;
  g_ahead = -1;
  g_ahead_load = nullptr;
  if (same) return handle;
  if (alive) kit_release(handle);
  return -1;
}

// A picture loaded now keeps every pixel (the interface sheet is cut by pixel
// positions); one loaded in the background is decoded for the window.
static int start_load(const char* path, PendingWant want, bool async) {
  if (!path) return -1;
  TvkPending* p = new TvkPending;
  p->want = want;
  p->path = path;
  p->watch->moved = tvk_now_stamp();
  if (async) {
    p->room = kit_picture_room();
    if (want == kWantPictureOrMovie) {
      p->held = kit_picture_hold(path, p->room, &p->held_file);
      p->may_share = p->held != nullptr;
    }
    int handle = kit_handle_add(kKindPending, p);
    {
      std::lock_guard<std::mutex> hold(g_running_lock);
      g_running++;
    }
    p->worker = SDL_CreateThread(load_thread, "load", p);
    if (!p->worker) load_thread(p);
    return handle;
  }
  load_now(p);
  int handle = -1;
  if (p->picture) {
    handle = kit_picture_upload(p->picture, -1);
    p->picture = nullptr;
  } else if (p->movie) {
    p->movie->settled = true;
    handle = kit_handle_add(kKindMovie, p->movie);
  } else if (p->sound) {
    handle = kit_handle_add(kKindSound, p->sound);
  }
  delete p;
  return handle;
}

// The program's own loads may take over the one asked ahead; the kit's are never it.
static int start_program_load(const char* path, PendingWant want) {
  if (g_async && g_ahead != -1) {
    int ahead = take_ahead(path, want);
    if (ahead != -1) return ahead;
  }
  return start_load(path, want, g_async);
}

int kit_load_image(const char* path, int) { return start_program_load(path, kWantPictureOrMovie); }

int kit_sound_load(const char* path, int, int) { return start_program_load(path, kWantSound); }

int tvk_load_picture_in_background(const char* path) { return start_load(path, kWantPictureOrMovie, true); }

void kit_async_load(int on) { g_async = on != 0; }

void kit_load_ahead(const char* path, int sound) {
  PendingWant want = sound ? kWantSound : kWantPictureOrMovie;
  if (ahead_is(path, want)) return;  // asked again for the load under way: it goes on
  if (g_ahead != -1) take_ahead(nullptr, kWantSound);
  if (!path) return;
  posix_bound_malloc_arenas();  // it may come before the kit's start and its threads
  int handle = start_load(path, want, true);
  KitObject* o = kit_handle_find(handle);
  if (!o || o->kind != kKindPending) return;
  g_ahead = handle;
  g_ahead_load = static_cast<TvkPending*>(o->data);
}

// A load still running is left to its thread, which frees what it made; true
// then. False when it has finished.
static bool abandon_running(TvkPending* p) {
  std::lock_guard<std::mutex> hold(p->lock);
  if (p->done) return false;
  let_go_of_held(p);  // the load's thread reads held_file only
  p->abandoned = true;
  p->watch->cancel = true;
  if (p->worker) SDL_DetachThread(p->worker);
  p->worker = nullptr;
  return true;
}

int kit_async_state(int handle) {
  if (int posix = posix_async_state(handle); posix != kNotPosixLoad) return posix;
  KitObject* o = kit_handle_find(handle);
  if (!o) return -1;
  if (o->kind != kKindPending) return 0;
  TvkPending* p = static_cast<TvkPending*>(o->data);
  if (!p->done) {
    if (!kit_load_given_up(p->watch.get()) || !abandon_running(p)) return 1;
    kit_handle_remove(handle);
    return -1;
  }
  settle(handle, p);
  return kit_handle_find(handle) ? 0 : -1;
}

// Waits for the load while its reads come back; one whose reads stalled is given up.
void tvk_finish_pending(int handle) {
  KitObject* o = kit_handle_find(handle);
  if (!o || o->kind != kKindPending) return;
  TvkPending* p = static_cast<TvkPending*>(o->data);
  {
    std::unique_lock<std::mutex> hold(p->lock);
    while (!p->done && !kit_load_given_up(p->watch.get())) p->finished.wait_for(hold, kStallLook);
  }
  if (abandon_running(p)) {
    kit_handle_remove(handle);
    return;
  }
  settle(handle, p);
}

static void release_pending(TvkPending* p) {
  if (abandon_running(p)) return;
  join(p);
  free_results(p);
  let_go_of_held(p);
  delete p;
}

void tvk_release(KitKind kind, void* data) {
  if (!data) return;
  if (kind == kKindMovie) {
    tvk_movie_free(static_cast<TvkMovie*>(data));
  } else if (kind == kKindSound) {
    tvk_sound_free(static_cast<TvkSound*>(data));
  } else if (kind == kKindPending) {
    release_pending(static_cast<TvkPending*>(data));
  }
}

int tvk_end_loads() {
  std::unique_lock<std::mutex> hold(g_running_lock);
  g_running_changed.wait_for(hold, std::chrono::milliseconds(kLoadsEndMs), [] { return g_running == 0; });
  return g_running;
}

void tvk_test_hold_loads(bool held) {
  std::lock_guard<std::mutex> hold(g_running_lock);
  g_hold = held;
  g_running_changed.notify_all();
}

int tvk_test_loads_running() {
  std::lock_guard<std::mutex> hold(g_running_lock);
  return g_running;
}

TvkMovie* tvk_find_movie(int handle) {
  tvk_finish_pending(handle);
  KitObject* o = kit_handle_find(handle);
  return o && o->kind == kKindMovie ? static_cast<TvkMovie*>(o->data) : nullptr;
}

TvkSound* tvk_find_sound(int handle) {
  tvk_finish_pending(handle);
  KitObject* o = kit_handle_find(handle);
  return o && o->kind == kKindSound ? static_cast<TvkSound*>(o->data) : nullptr;
}
