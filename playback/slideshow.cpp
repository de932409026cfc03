#include "playback/slideshow.h"

#include <climits>
#include <cstdint>

#include "app/startup.h"
#include "display/captions.h"
#include "display/fade.h"
#include "display/placement.h"
#include "library/extensions.h"
#include "library/folders.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "state/setting_steps.h"
#include "ui/ui.h"

int image_state = kImageIdle;
int image_handle = -1;
int image_global_index = 0;
int image_width = 0;
int image_height = 0;
double image_fit = 1.0;
int image_shown_ms = 0;
int image_fail_count = 0;
int image_history[101] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int image_history_cursor = -1;
int image_recent_picks[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int image_recent_pick_count = 10;
int image_recent_pick_pos = 0;
int image_caption_handle = -1;
int image_caption_width = 1;
int image_caption_x = 1;
int image_caption_height = 1;

namespace {

constexpr int kPickAttempts = 2500;
constexpr int kRecentSteps = 20;
constexpr int kChangeLevel = 2540;
constexpr int kCaptionWidth = 1536;

int saturate(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

bool among_recent(int c) {
  for (int i = 0; i < image_recent_pick_count; i++) {
    if (image_recent_picks[i] == c) return true;
  }
  return false;
}

// Writes the ring slot and moves on, wrapping also when the ring compares nothing.
void remember_pick(int c) {
  image_recent_picks[image_recent_pick_pos] = c;
  image_recent_pick_pos++;
  if (image_recent_pick_pos >= image_recent_pick_count || image_recent_pick_pos >= 10) {
    image_recent_pick_pos = 0;
  }
}

void pick_and_load() {
  if (load_kind != kLoadNone) return;
  int k = image_history_cursor;
  if (k >= 0 && k <= 100 && image_history[k] >= 0) {
    image_global_index = image_history[k];
  } else {
    image_global_index = pick_random_image();
    insert_image_history(image_global_index);
  }
  image_state = kImageLoading;
  if (image_handle != -1) return;
  int folder = 0, index = 0;
  map_image_index(image_global_index, &folder, &index);
  kit_async_load(1);
  image_handle = kit_load_image(image_list[folder][index], 0);
  kit_async_load(0);
  load_kind = kLoadImage;
}

void image_ready() {
  load_kind = kLoadNone;
  image_state = kImageShowing;
  kit_image_size(image_handle, &image_width, &image_height);
  if (image_width < 1) image_width = 1;
  if (image_height < 1) image_height = 1;
  compute_image_fit();
  int folder = 0, index = 0;
  map_image_index(image_global_index, &folder, &index);
  make_display_name(image_list[folder][index]);
  render_caption(&image_caption_handle, kCaptionWidth);
  int w = 0, lines = 0;
  kit_text_extent(&w, &image_caption_height, &lines, ui_font, caption_text);
  if (w > kCaptionWidth) {
    image_caption_width = kCaptionWidth;
    image_caption_x = 0;
  } else {
    image_caption_width = w;
    image_caption_x = (kCaptionWidth - w) / 2;
  }
  image_fail_count = 0;
  image_shown_ms = 0;
}

void poll_image_load() {
  if (load_kind != kLoadImage) return;
  int s = kit_async_state(image_handle);
  if (s == 1) return;
  if (s == 0) {
    image_ready();
    return;
  }
  load_kind = kLoadNone;
  image_state = kImageFailed;
  image_fail_count++;
  // Off the failed entry, so that the next image is not the same load again.
  if (image_history_cursor >= 0) image_history_cursor--;
}

bool movie_on_screen() {
  bool movie = media_state == kMediaMovieLoading || media_state == kMediaMoviePlaying;
  int mode = image_mode_used();
  return movie && mode != 1 && mode != 2;
}

void show_image() {
  if (movie_on_screen()) {
    image_shown_ms = 0;
    return;
  }
  int show = image_show_ms();
  if (image_shown_ms >= show) fade_request(kFadeImage, kFadeBlack);
  compute_image_fit();
  draw_content(1);
  if (!slideshow_paused) image_shown_ms = saturate(int64_t(image_shown_ms) + frame_ms);
  bool time_up = fade_level[kFadeImage] >= kChangeLevel && image_shown_ms >= show;
  if (!time_up && total_images != 0) return;
  image_handle = kit_release(image_handle) == 0 ? -1 : -2;
  image_state = kImageIdle;
  // A time that ran out by itself walks a replay toward the present; a forced one
  // (next or previous image) has already placed the cursor.
  if (int64_t(image_shown_ms) < int64_t(image_time_used()) * 15 + 9990 && image_history_cursor >= 0) {
    image_history_cursor--;
  }
}

}  // namespace

void force_next_image() {
  image_shown_ms = image_forced_ms();
  int k = clamp_setting(image_history_cursor, -1, kHistoryCursorMax);
  image_history_cursor = k >= 0 ? k - 1 : -1;
}

void force_previous_image() {
  image_shown_ms = image_forced_ms();
  int k = clamp_setting(image_history_cursor, -1, kHistoryCursorMax);
  image_history_cursor = k == -1 ? 1 : k + 1;
  if (image_history_cursor > kHistoryCursorMax) {
    for (int& entry : image_history) entry = -1;
    image_history_cursor = -1;
  }
}

int image_show_ms() { return saturate(int64_t(image_time_used()) * 15); }

int image_forced_ms() { return saturate(int64_t(image_time_used()) * 15 + 9999); }

void map_image_index(int g, int* folder, int* index) {
  map_enabled_index(image_count, g, folder, index);
}

int pick_random_image() {
  int c = 0;
  for (int attempt = 0; attempt < kPickAttempts; attempt++) {
    int n = total_images - 1;
    if (n < 0) {
      remember_pick(-1);
      c = 0;
    } else {
      c = kit_random(n);
      image_recent_pick_count = n < 10 ? n : 10;
      for (int step = 0; step < kRecentSteps && among_recent(c); step++) c = c + 1 > n ? 0 : c + 1;
    }
    int f = 0, index = 0;
    map_image_index(c, &f, &index);
    if (f == last_folder) continue;
    int r = folder_rarity_used(f);
    int k = r == 5 ? 36 : r * r;
    if (kit_random(k) == 0) break;
  }
  image_global_index = c;
  remember_pick(c);
  return c;
}

void insert_image_history(int g) {
  if (image_history[0] < 0) image_history_cursor = -1;
  int p = image_history_cursor < 0 ? 0 : image_history_cursor;
  if (p > 100) p = 100;
  if (image_history[p] == g) return;
  for (int i = 100; i > p; i--) image_history[i] = image_history[i - 1];
  image_history[p] = g;
}

void slideshow_update() {
  switch (image_state) {
    case kImageFailed:
      image_handle = -1;
      caption_timer = 3000;
      if (left_held == 1) image_state = kImageFailedPressed;
      break;
    case kImageFailedPressed:
      if (left_held == 0) image_state = kImageIdle;
      break;
    case kImageIdle:
      if (total_images > 0 && image_fail_count < kImageFailLimit) image_state = kImagePick;
      break;
    case kImagePick:
      pick_and_load();
      break;
    case kImageLoading:
      poll_image_load();
      break;
    case kImageShowing:
      show_image();
      break;
    default:
      break;
  }
}
