// Once a frame on the window thread: open movies take the frame that is due, so a
// movie that is not drawn (pictures shown instead) still moves on and lets its window
// copy go, and movies and sounds count what they presented.
#include "platform/av/av.h"

static std::mutex g_open_lock;
static constexpr int kMaxMovies = 64;
static TvkMovie* g_open[kMaxMovies];
static int g_open_count = 0;
static constexpr int kMaxSounds = 64;
static TvkSound* g_sounds[kMaxSounds];
static int g_sound_count = 0;

template <typename T>
static void add_to(T** list, int* count, int max, T* item) {
  std::lock_guard<std::mutex> hold(g_open_lock);
  if (*count < max) list[(*count)++] = item;
}

template <typename T>
static void remove_from(T** list, int* count, T* item) {
  std::lock_guard<std::mutex> hold(g_open_lock);
  for (int i = 0; i < *count; i++) {
    if (list[i] == item) {
      list[i] = list[--*count];
      break;
    }
  }
}

void tvk_pump_add(TvkMovie* m) { add_to(g_open, &g_open_count, kMaxMovies, m); }
void tvk_pump_remove(TvkMovie* m) { remove_from(g_open, &g_open_count, m); }
void tvk_pump_add_sound(TvkSound* s) { add_to(g_sounds, &g_sound_count, kMaxSounds, s); }
void tvk_pump_remove_sound(TvkSound* s) { remove_from(g_sounds, &g_sound_count, s); }

void tvk_pump() {
  std::lock_guard<std::mutex> hold(g_open_lock);
  for (int i = 0; i < g_open_count; i++) {
    if (!g_open[i]->settled) continue;
    tvk_movie_advance(g_open[i]);
    tvk_movie_frame_passed(g_open[i]);
    tvk_scaled_frame_passed(&g_open[i]->scaled);
  }
  for (int i = 0; i < g_sound_count; i++) tvk_sound_frame_passed(g_sounds[i]);
}
