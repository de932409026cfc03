// kit_load_image and kit_sound_load, now or in the background, and the handles
// of loads still running.
#include <string>

#include "platform/av/av.h"

static bool g_async = false;

namespace {
enum PendingWant { kWantPictureOrMovie, kWantSound };

struct TvkPending {
  SDL_Thread* worker = nullptr;  // SDL's own thread: SDL frees its error text when it ends
  std::atomic<bool> done{false};
  PendingWant want = kWantPictureOrMovie;
  std::string path;
  SDL_Surface* surface = nullptr;
  TvkMovie* movie = nullptr;
  TvkSound* sound = nullptr;
};
}  // namespace

// The load itself, on whichever thread: by content, a picture or else a movie.
static int load(void* data) {
  TvkPending* p = static_cast<TvkPending*>(data);
  const char* path = p->path.c_str();
  if (p->want == kWantSound) {
    p->sound = tvk_sound_open(path);
  } else if (kit_is_image_file(path)) {
    p->surface = kit_image_decode(path);
  } else {
    p->movie = tvk_movie_open(path);
  }
  p->done = true;
  return 0;
}

static void join(TvkPending* p) {
  if (p->worker) SDL_WaitThread(p->worker, nullptr);
  p->worker = nullptr;
}

// Window thread: the loaded object takes the handle, or the handle goes.
static void settle(int handle, TvkPending* p) {
  join(p);
  if (p->surface) {
    SDL_Surface* s = p->surface;
    p->surface = nullptr;
    if (kit_image_upload(s, handle) < 0) {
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
  delete p;
}

static int start_load(const char* path, PendingWant want) {
  if (!path) return -1;
  TvkPending* p = new TvkPending;
  p->want = want;
  p->path = path;
  if (g_async) {
    int handle = kit_handle_add(kKindPending, p);
    p->worker = SDL_CreateThread(load, "load", p);
    if (!p->worker) load(p);
    return handle;
  }
  load(p);
  int handle = -1;
  if (p->surface) {
    handle = kit_image_upload(p->surface, -1);
    p->surface = nullptr;
  } else if (p->movie) {
    p->movie->settled = true;
    handle = kit_handle_add(kKindMovie, p->movie);
  } else if (p->sound) {
    handle = kit_handle_add(kKindSound, p->sound);
  }
  delete p;
  return handle;
}

int kit_load_image(const char* path, int) { return start_load(path, kWantPictureOrMovie); }

int kit_sound_load(const char* path, int, int) { return start_load(path, kWantSound); }

void kit_async_load(int on) { g_async = on != 0; }

int kit_async_state(int handle) {
  KitObject* o = kit_handle_find(handle);
  if (!o) return -1;
  if (o->kind != kKindPending) return 0;
  TvkPending* p = static_cast<TvkPending*>(o->data);
  if (!p->done) return 1;
  settle(handle, p);
  return kit_handle_find(handle) ? 0 : -1;
}

void tvk_finish_pending(int handle) {
  KitObject* o = kit_handle_find(handle);
  if (o && o->kind == kKindPending) settle(handle, static_cast<TvkPending*>(o->data));
}

void tvk_release(KitKind kind, void* data) {
  if (!data) return;
  if (kind == kKindMovie) {
    tvk_movie_free(static_cast<TvkMovie*>(data));
  } else if (kind == kKindSound) {
    tvk_sound_free(static_cast<TvkSound*>(data));
  } else if (kind == kKindPending) {
    TvkPending* p = static_cast<TvkPending*>(data);
    join(p);
    if (p->surface) SDL_FreeSurface(p->surface);
    tvk_movie_free(p->movie);
    tvk_sound_free(p->sound);
    delete p;
  }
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
