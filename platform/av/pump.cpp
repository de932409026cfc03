// Once a frame on the window thread: open movies take the frame that is due, so a
// movie that is not drawn (pictures shown instead) still moves on.
#include "platform/av/av.h"

static std::mutex g_open_lock;
static constexpr int kMaxMovies = 64;
static TvkMovie* g_open[kMaxMovies];
static int g_open_count = 0;

void tvk_pump_add(TvkMovie* m) {
  std::lock_guard<std::mutex> hold(g_open_lock);
  if (g_open_count < kMaxMovies) g_open[g_open_count++] = m;
}

void tvk_pump_remove(TvkMovie* m) {
  std::lock_guard<std::mutex> hold(g_open_lock);
  for (int i = 0; i < g_open_count; i++) {
    if (g_open[i] == m) {
      g_open[i] = g_open[--g_open_count];
      break;
    }
  }
}

void tvk_pump() {
  std::lock_guard<std::mutex> hold(g_open_lock);
  for (int i = 0; i < g_open_count; i++) {
    if (g_open[i]->settled) tvk_movie_advance(g_open[i]);
  }
}
