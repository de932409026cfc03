#include "playback/picking.h"

#include <cstring>

#include "app/startup.h"
#include "display/captions.h"
#include "display/fade.h"
#include "library/extensions.h"
#include "library/folders.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/item_folder.h"
#include "playback/trace.h"
#include "playback/segments.h"
#include "playback/volume.h"
#include "state/setting_steps.h"
#include "state/state_file.h"
#include "subtitles/subtitles.h"
#include "ui/ui.h"

int current_folder = 0;
int current_index = 0;
int external_state = 0;
char external_path[260] = {};
int outside_file_stored = 0;
int last_folder = -1;
MediaHistoryEntry media_history[kHistorySize] = {};
int media_history_cursor = -1;
int recent_picks[kRecentPicks] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int recent_pick_count = kRecentPicks;
int recent_pick_pos = 0;
char tag_name[260] = {};
int caption_handle = -1;
int caption_wide_handle = -1;
int caption_width = 1;
int caption_x = 1;
int caption_height = 1;

namespace {

constexpr int kPickAttempts = 2500;
constexpr int kRecentSteps = 20;

void push_history_at(int k, int folder, int index) {
  for (int i = kHistorySize - 1; i > k; i--) media_history[i] = media_history[i - 1];
  media_history[k] = {folder, index};
}

bool among_recent(int h) {
  for (int i = 0; i < recent_pick_count; i++) {
    if (recent_picks[i] == h) return true;
  }
  return false;
}

void measure_caption() {
  int w = 0, h = 0, lines = 0;
  kit_text_extent(&w, &h, &lines, ui_font, caption_text);
  caption_height = h;
  if (w <= 1536) {
    caption_width = w;
    caption_x = (1536 - w) / 2;
  } else {
    caption_width = 1536;
    caption_x = 0;
  }
}

// The chosen item loads in the next frame, unless another load holds the slot then.
void open_chosen_ahead(const char* path) {
  if (load_kind == kLoadNone) open_item_ahead(path);
}

// What every chosen item ends with, the outside file included.
void finish_choice() {
  strcpy(tag_name, caption_text);
  last_folder = -1;
  segment_cut = 0;
}

void choose_outside_file() {
  external_state = kOutsideChosen;
  engine_trace[kTraceChoose] = kChoseOutsideFile;
  open_chosen_ahead(external_path);
  caption_text[0] = 0;
  make_display_name(external_path);
  render_caption(&caption_handle, 620);
  media_state = kMediaClassify;
  play_ms = 0;
  load_subtitles(external_path);
  render_caption(&caption_wide_handle, 1536);
  measure_caption();
  finish_choice();
}

// The cursor where a step starts: whatever it holds, inside -1 (live) .. the deepest entry.
int cursor_in_ring() { return clamp_setting(media_history_cursor, -1, kHistoryCursorMax); }

void close_to_black() {
  close_media();
  fade_set(kFadeMedia, kFadeBlack);
}

// The item is the one its folder's stored position names.
bool at_folder_position() {
  return item_folder_holds() && folder_position[current_folder] == current_index;
}

// The item is the one an in-order folder would play now.
bool at_stored_position() {
  return at_folder_position() && folder_mode_used(current_folder) == 1;
}

// The in-order (or resumed) file of the item's folder instead of the drawn one.
int stored_position() {
  int p = folder_position[current_folder];
  // A stored position outside the list starts the folder over.
  if (p < 0 || p >= media_count[current_folder]) {
    write_item_folder(folder_position, 0);
    p = 0;
  }
  return p;
}

// The in-order position one file on or back, in the item's folder.
void step_item_position(int delta) {
  if (!item_folder_holds()) return;
  int count = media_count[current_folder];
  int p = folder_position[current_folder];
  write_item_folder(folder_position, count > 0 ? step_cyclic(p, delta, 0, count - 1) : 0);
}

// The item names a file of its folder's list, so it can be played again.
bool item_names_a_file() {
  return current_folder >= 0 && current_folder < kFolderCount && current_index >= 0 &&
         current_index < media_count[current_folder];
}

}  // namespace

void map_media_index(int h, int* folder, int* index) {
  map_enabled_index(media_count, h, folder, index);
}

void pick_random_media() {
  int h = 0;
  for (int attempt = 0; attempt < kPickAttempts; attempt++) {
    int n = total_media - 1;
    h = kit_random(n);
    recent_pick_count = n < kRecentPicks ? n : kRecentPicks;
    if (recent_pick_count < 0) recent_pick_count = 0;
    for (int step = 0; step < kRecentSteps && among_recent(h); step++) {
      h = h + 1 > n ? 0 : h + 1;
    }
    map_media_index(h, &current_folder, &current_index);
    if (current_folder == last_folder) continue;
    int r = folder_rarity_used(current_folder);
    int k = r == 5 ? 36 : r * r;
    if (kit_random(k) == 0) break;
  }
  recent_picks[recent_pick_pos] = h;
  recent_pick_pos++;
  // Wraps also when the ring compares no entry, so it never runs past its end.
  if (recent_pick_pos >= recent_pick_count) recent_pick_pos = 0;
}

void insert_media_history(int folder, int index) {
  int k = media_history_cursor;
  if (k < 0) {
    if (media_history[0].folder != folder || media_history[0].index != index) {
      push_history_at(0, folder, index);
    }
    engine_trace[kTraceHistory] = kHistoryAtFront;
    return;
  }
  if (k > kHistorySize - 1) k = kHistorySize - 1;
  push_history_at(k, folder, index);
  engine_trace[kTraceHistory] = kHistoryAtCursor;
}

void reset_media_history() {
  media_history[0] = {current_folder, current_index};
  for (int i = 1; i < kHistorySize; i++) media_history[i] = {-1, 0};
  media_history_cursor = -1;
}

bool outside_file_chosen() { return external_state == kOutsideChosen; }

void outside_file_over() {
  if (!repeat_on_used() && outside_file_chosen()) external_state = kOutsideNone;
  outside_file_stored = 0;
}

void outside_file_failed() {
  // One kept from the last run is tried once: repeat would retry it at every press.
  if (outside_file_stored && outside_file_chosen()) external_state = kOutsideNone;
  outside_file_over();
}

void clear_media_history() {
  for (MediaHistoryEntry& entry : media_history) entry = {-1, 0};
  media_history_cursor = -1;
}

void previous_item() {
  if (paused == 1) {
    seek_media(0);
    return;
  }
  close_to_black();
  int k = cursor_in_ring();
  media_history_cursor = k == -1 ? 1 : k + 1;
  if (media_history_cursor > kHistoryCursorMax) reset_media_history();
  if (outside_file_chosen()) {
    outside_file_over();
    return;
  }
  bool step = at_stored_position() && !repeat_on_used();
  write_item_folder(folder_resume_seconds, 0);
  if (step) step_item_position(-1);
}

void next_item() {
  close_to_black();
  int k = cursor_in_ring();
  media_history_cursor = k >= 0 ? k - 1 : -1;
  if (outside_file_chosen()) {
    if (paused == 1 && at_stored_position()) reset_media_history();
    outside_file_over();
    return;
  }
  if (paused == 1) {
    // The in-order folder keeps this item and its point; the next pick avoids the folder.
    last_folder = item_folder_holds() ? current_folder : -1;
    bool kept = at_folder_position();
    reset_media_history();
    if (!kept) write_item_folder(folder_resume_seconds, 0);
    return;
  }
  bool step = at_stored_position() && !repeat_on_used();
  write_item_folder(folder_resume_seconds, 0);
  if (step) step_item_position(1);
}

void open_item_ahead(const char* path) {
  if (path[0] == 0) return;
  kit_load_ahead(path, classify_media_name(path) >= 10 ? 1 : 0);
}

void choose_media() {
  if (external_state >= kOutsideRequested) {
    choose_outside_file();
    return;
  }
  engine_trace[kTraceChoose] = kChoseFolderItem;
  bool replayable = item_names_a_file();
  // A stored item out of the table's range (from the state file) starts at the first.
  if (current_folder < 0 || current_folder >= kFolderCount || current_index < 0 ||
      current_index >= kListMax) {
    current_folder = 0;
    current_index = 0;
  }
  take_item_folder();
  // Repeat plays the item again only while it names a file: one whose row was deleted,
  // or a start with nothing played yet in an empty first folder, would fail for ever.
  if (repeat_on_used() && !resume_pending && replayable) {
    engine_trace[kTraceFolderItem] = kFolderItemKept;
  } else if (resume_pending) {
    if (media_history[0].folder != current_folder || media_history[0].index != current_index) {
      push_history_at(0, current_folder, current_index);
    }
    engine_trace[kTraceFolderItem] = kFolderItemKept;
  } else {
    engine_trace[kTraceFolderItem] = kFolderItemPicked;
    int k = media_history_cursor;
    if (k >= 0 && k < kHistorySize && media_history[k].folder >= 0 &&
        media_history[k].folder < kFolderCount) {
      current_folder = media_history[k].folder;
      current_index = media_history[k].index;
      take_item_folder();
      if (folder_mode_used(current_folder) == 1) write_item_folder(folder_position, current_index);
      engine_trace[kTracePick] = kPickFromHistory;
    } else {
      engine_trace[kTracePick] = kPickNew;
      pick_random_media();
      take_item_folder();
      int f = current_folder;
      if (folder_mode_used(f) == 1 || folder_resume_seconds[f] > 1) current_index = stored_position();
      insert_media_history(f, current_index);
    }
  }
  const char* path = media_list[current_folder][current_index];
  open_chosen_ahead(path);
  if (!resume_pending) {
    save_state();
    engine_trace[kTraceSaved] = kTraceDone;
  }
  make_display_name(path);
  render_caption(&caption_handle, 620);
  media_state = kMediaClassify;
  play_ms = 0;
  render_caption(&caption_wide_handle, 1536);
  measure_caption();
  load_subtitles(path);
  write_item_folder(folder_position, current_index);
  engine_trace[kTracePosition] = kTraceDone;
  finish_choice();
}
