#include "playback/slideshow.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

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
// The next image is loaded during the last second of the shown one: a large picture
// takes a good part of that on a busy machine.
constexpr int kNextImageLeadMs = 1000;
// A shown time this far past the image's own time or further was forced by the next-
// or previous-image command (which sets it 9999 past).
constexpr int kForcedPastMs = 9990;

int saturate(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

bool among_recent(int c, int count) {
  for (int i = 0; i < count && i < 10; i++) {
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

// A random pick drawn but not yet recorded: its candidate. Recording it (record_pick)
// is what the ring and the history see. Images that vanished are recorded as they
// are drawn, each attempt writing -1 into the ring.
int draw_random_image() {
  int c = 0;
  for (int attempt = 0; attempt < kPickAttempts; attempt++) {
    int n = total_images - 1;
    if (n < 0) {
      remember_pick(-1);
      c = 0;
    } else {
      c = kit_random(n);
      int count = n < 10 ? n : 10;
      for (int step = 0; step < kRecentSteps && among_recent(c, count); step++) c = c + 1 > n ? 0 : c + 1;
    }
    int f = 0, index = 0;
    map_image_index(c, &f, &index);
    if (f == last_folder) continue;
    int r = folder_rarity_used(f);
    int k = r == 5 ? 36 : r * r;
    if (kit_random(k) == 0) break;
  }
  return c;
}

void record_pick(int c) {
  if (total_images > 0) image_recent_pick_count = total_images - 1 < 10 ? total_images - 1 : 10;
  image_global_index = c;
  remember_pick(c);
}

// The next image is picked and its load started before the shown one's time is up,
// so that it is ready by the time the cover has closed and the pick comes. The pick
// takes it only when nothing a pick reads has changed since (a command, a rescan, a
// movie's folder), so it is an image that pick could have chosen; else it is let go
// and the pick is made then.
struct PickInputs {
  int cursor;
  int history[101];
  int recent[10];
  int recent_count;
  int recent_pos;
  int total;
  int last;
  int modes[kFolderSlots];
  int counts[kFolderSlots];
  int rarity[kFolderSlots];
};

struct NextImage {
  int handle = -1;
  int index = 0;
  bool random = false;  // recorded when taken
  PickInputs inputs;
  char path[kPathSlot];
};
NextImage next_image;

PickInputs pick_inputs(int cursor) {
  PickInputs in;
  memset(&in, 0, sizeof in);
  in.cursor = cursor;
  memcpy(in.history, image_history, sizeof in.history);
  memcpy(in.recent, image_recent_picks, sizeof in.recent);
  in.recent_count = image_recent_pick_count;
  in.recent_pos = image_recent_pick_pos;
  in.total = total_images;
  in.last = last_folder;
  memcpy(in.modes, folder_mode, sizeof in.modes);
  memcpy(in.counts, image_count, sizeof in.counts);
  memcpy(in.rarity, folder_rarity, sizeof in.rarity);
  return in;
}

// The time ran out by itself, not by a command: a replay walks on toward the present.
// The early pick and the change must read it alike, or the early image is let go.
bool shown_time_ran_out_by_itself() {
  return int64_t(image_shown_ms) < int64_t(image_time_used()) * 15 + kForcedPastMs;
}

const char* image_path(int g) {
  int folder = 0, index = 0;
  map_image_index(g, &folder, &index);
  return image_list[folder][index];
}

int start_image_load(int g) {
  kit_async_load(1);
  int handle = kit_load_image(image_path(g), 0);
  kit_async_load(0);
  return handle;
}

void drop_next_image() {
  if (next_image.handle != -1) kit_release(next_image.handle);
  next_image.handle = -1;
}

// The cursor the pick will find once the release has walked it, and the image it
// picks for that cursor.
void prepare_next_image() {
  if (next_image.handle != -1 || total_images <= 0) return;
  int k = image_history_cursor;
  if (shown_time_ran_out_by_itself() && k >= 0) k--;
  next_image.random = !(k >= 0 && k <= 100 && image_history[k] >= 0);
  next_image.index = next_image.random ? draw_random_image() : image_history[k];
  next_image.inputs = pick_inputs(k);
  snprintf(next_image.path, sizeof next_image.path, "%s", image_path(next_image.index));
  next_image.handle = start_image_load(next_image.index);
}

bool take_next_image() {
  if (next_image.handle == -1) return false;
  PickInputs now = pick_inputs(image_history_cursor);
  if (image_handle != -1 || memcmp(&now, &next_image.inputs, sizeof now) != 0 ||
      strcmp(image_path(next_image.index), next_image.path) != 0) {
    drop_next_image();
    return false;
  }
  if (next_image.random) {
    record_pick(next_image.index);
    insert_image_history(next_image.index);
  }
  image_global_index = next_image.index;
  image_state = kImageLoading;
  image_handle = next_image.handle;
  next_image.handle = -1;
  load_kind = kLoadImage;
  return true;
}

void pick_and_load() {
  if (load_kind != kLoadNone) return;
  if (take_next_image()) return;
  int k = image_history_cursor;
  if (k >= 0 && k <= 100 && image_history[k] >= 0) {
    image_global_index = image_history[k];
  } else {
    image_global_index = pick_random_image();
    insert_image_history(image_global_index);
  }
  image_state = kImageLoading;
  if (image_handle != -1) return;
  image_handle = start_image_load(image_global_index);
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
  if (int64_t(image_shown_ms) + kNextImageLeadMs >= show) prepare_next_image();
  if (image_shown_ms >= show) fade_request(kFadeImage, kFadeBlack);
  compute_image_fit();
  draw_content(1);
  if (!slideshow_paused) image_shown_ms = saturate(int64_t(image_shown_ms) + frame_ms);
  bool time_up = fade_level[kFadeImage] >= kChangeLevel && image_shown_ms >= show;
  if (!time_up && total_images != 0) return;
  image_handle = kit_release(image_handle) == 0 ? -1 : -2;
  image_state = kImageIdle;
  if (total_images == 0) drop_next_image();
  // A time that ran out by itself walks a replay toward the present; a forced one
  // (next or previous image) has already placed the cursor.
  if (shown_time_ran_out_by_itself() && image_history_cursor >= 0) image_history_cursor--;
}

}  // namespace

void prepare_first_image() {
  if (image_state == kImageIdle && image_fail_count < kImageFailLimit) prepare_next_image();
}

int slideshow_next_change_ms() {
  if (image_state != kImageShowing || movie_on_screen() || slideshow_paused) return kNoTimedChange;
  const int64_t until = int64_t(image_show_ms()) - image_shown_ms;
  if (until <= 0) return 0;
  const int64_t early = until - kNextImageLeadMs;
  if (next_image.handle == -1 && total_images > 0 && early > 0) return static_cast<int>(early);
  return static_cast<int>(until);
}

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
  int c = draw_random_image();
  record_pick(c);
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
      if (total_images <= 0) drop_next_image();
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
