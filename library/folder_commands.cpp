#include "library/folder_commands.h"

#include <cstring>
#include <utility>

#include "library/folders.h"
#include "library/pending_scan.h"
#include "library/scan.h"
#include "library/startup.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/item_folder.h"
#include "playback/picking.h"
#include "playback/volume.h"
#include "state/setting_steps.h"
#include "state/state_file.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"
#include "ui/ui.h"

char open_folder_path[2048] = {};
int open_folder_ready = 0;
int selected_row = -1;
int delete_row = -1;
int delete_armed_ms = 0;

namespace {

constexpr int kDeleteArmMs = 1500;
constexpr int kLastRow = kFolderCount - 1;
constexpr int kFastStepCooldown = 30;

// The row the pressed button acts on, -1 when it names no folder slot.
int pressed_row() { return button_row >= 0 && button_row < kFolderCount ? button_row : -1; }

void swap_rows(int a, int b) {
  char path[kPathSlot];
  memcpy(path, folder_path[a], kPathSlot);
  memcpy(folder_path[a], folder_path[b], kPathSlot);
  memcpy(folder_path[b], path, kPathSlot);
  std::swap(folder_label[a], folder_label[b]);
  std::swap(folder_id[a], folder_id[b]);
  std::swap(folder_position[a], folder_position[b]);
  std::swap(folder_mode[a], folder_mode[b]);
  std::swap(folder_volume_offset[a], folder_volume_offset[b]);
  std::swap(folder_rarity[a], folder_rarity[b]);
  std::swap(folder_interval[a], folder_interval[b]);
  std::swap(folder_resume_seconds[a], folder_resume_seconds[b]);
  std::swap(folder_depth[a], folder_depth[b]);
}

void copy_row(int to, int from) {
  memcpy(folder_path[to], folder_path[from], kPathSlot);
  folder_label[to] = folder_label[from];
  folder_id[to] = folder_id[from];
  folder_position[to] = folder_position[from];
  folder_mode[to] = folder_mode[from];
  folder_volume_offset[to] = folder_volume_offset[from];
  folder_rarity[to] = folder_rarity[from];
  folder_interval[to] = folder_interval[from];
  folder_resume_seconds[to] = folder_resume_seconds[from];
  folder_depth[to] = folder_depth[from];
}

void rescan_and_list() {
  rescan_library();
  recount_library();
  write_folder_list();
}

// Every slot where it stood: rows then move by changing their entries.
void rows_unmoved(int (&new_slot)[kFolderSlots]) {
  for (int s = 0; s < kFolderSlots; s++) new_slot[s] = s;
}

// The playback state follows the folders to their new rows. The folder list and the
// state file both keep per-slot settings: the state file follows at once, so a quit
// before the next save leaves the two files in step.
void rows_moved(const int (&new_slot)[kFolderSlots]) {
  follow_moved_rows(new_slot);
  rescan_and_list();
  save_state();
}

// A folder whose stored position lies past its new file count has no resume point.
void clear_stale_resume_points() {
  for (int f = 0; f < kFolderCount; f++) {
    if (folder_position[f] >= media_count[f]) set_folder_resume(f, 0);
  }
}

void delete_folder_row(int r, const char*) {
  int new_slot[kFolderSlots];
  rows_unmoved(new_slot);
  new_slot[r] = kNoFolder;
  kit_release(folder_label[r]);
  for (int k = r; k < kLastRow; k++) {
    copy_row(k, k + 1);
    new_slot[k + 1] = k;
  }
  folder_path[kLastRow][0] = 0;
  folder_id[kLastRow] = fresh_folder_id();
  folder_position[kLastRow] = 0;
  folder_mode[kLastRow] = 0;
  // Its old label now belongs to the row above, or was released with the deleted row.
  folder_label[kLastRow] = -1;
  refresh_folder_label(kLastRow);
  rows_moved(new_slot);
  delete_row = -1;
  selected_row = -1;
}

void move_folder_up(int r, const char*) {
  // The selection stays on the moved folder.
  if (selected_row == r) selected_row--;
  int new_slot[kFolderSlots];
  rows_unmoved(new_slot);
  new_slot[r - 1] = r;
  new_slot[r] = r - 1;
  swap_rows(r - 1, r);
  rows_moved(new_slot);
}

void change_depth(int r, const char*) {
  folder_depth[r] = step_cyclic(folder_depth[r], 1, 0, 2);
  rescan_and_list();
  set_folder_resume(r, 0);
}

void rescan_all(int, const char*) {
  rescan_and_list();
  clear_stale_resume_points();
}

void switch_images_only(int, const char*) {
  images_only = step_cyclic(images_only, 1, 0, 1);
  rescan_and_list();
  clear_stale_resume_points();
}

// The edits as folder_edit carries them out, in turn with those waiting: those that
// scan then wait for their folders.
void step_mode(int r, const char*) {
  folder_mode[r] = step_cyclic(folder_mode[r], 1, 0, 2);
  recount_library();
}

void step_depth(int r, const char*) {
  edit_after_folder_reads(change_depth, r, folder_path[r], step_cyclic(folder_depth[r], 1, 0, 2));
}

void step_position(int r, int delta) {
  move_folder_position(r, delta);
  set_folder_resume(r, 0);
  clear_media_history();
}
void position_up(int r, const char*) { step_position(r, 1); }
void position_down(int r, const char*) { step_position(r, -1); }

void delete_row_now(int r, const char*) { edit_after_folder_reads(delete_folder_row, r); }

// The first row has none above it.
void move_up_now(int r, const char*) {
  if (r >= 1 && folder_path[r][0] != 0) edit_after_folder_reads(move_folder_up, r);
}

void step_volume_offset(int r, int delta) {
  folder_volume_offset[r] = step_bounded(folder_volume_offset[r], delta, -9, 9);
  if (media_on == 1) {
    compute_tag_volume();
    apply_volume();
  }
}
void offset_up(int r, const char*) { step_volume_offset(r, 1); }
void offset_down(int r, const char*) { step_volume_offset(r, -1); }

void step_rarity(int r, const char*) { folder_rarity[r] = step_cyclic(folder_rarity[r], 1, 0, 5); }
void step_interval(int r, const char*) { folder_interval[r] = step_cyclic(folder_interval[r], 1, 0, 8); }
void rescan_now(int, const char*) { edit_after_folder_reads(rescan_all); }
void images_only_now(int, const char*) { edit_after_folder_reads(switch_images_only); }

}  // namespace

void clear_open_folder_request() { open_folder_ready = 0; }

void clear_folder_selection() {
  delete_row = -1;
  selected_row = -1;
}

void count_delete_arm(int ms) {
  if (delete_row >= 0) {
    delete_armed_ms += ms;
    if (delete_armed_ms > kDeleteArmMs) delete_row = -1;
  }
  if (delete_row < 0) delete_armed_ms = 0;
}

void folder_mode_command(int cooldown) {
  set_command_cooldown(cooldown);
  int r = pressed_row();
  if (r >= 0) folder_edit(step_mode, r);
}

void folder_depth_command(int cooldown) {
  set_command_cooldown(cooldown);
  int r = pressed_row();
  if (r >= 0) folder_edit(step_depth, r);
}

void folder_position_command(int cooldown) {
  set_command_cooldown(hold_ms > 300 ? kFastStepCooldown : cooldown);
  int r = pressed_row();
  if (r >= 0) folder_edit(button_command == kCmdPositionUp ? position_up : position_down, r);
}

void select_row_command(int cooldown) {
  set_command_cooldown(cooldown);
  int r = pressed_row();
  if (r < 0) return;
  selected_row = selected_row == r ? -1 : r;
}

void delete_row_command(int cooldown) {
  set_command_cooldown(cooldown);
  int r = pressed_row();
  if (r < 0) return;
  if (delete_row != r) {
    delete_row = r;
    delete_armed_ms = 0;
    return;
  }
  folder_edit(delete_row_now, r);
}

void move_row_up_command(int cooldown) {
  set_command_cooldown(cooldown);
  int r = pressed_row();
  if (r >= 1 && folder_path[r][0] != 0) folder_edit(move_up_now, r);
}

void volume_offset_command(int cooldown) {
  set_command_cooldown(cooldown);
  int r = pressed_row();
  if (r >= 0) folder_edit(button_command == kCmdOffsetUp ? offset_up : offset_down, r);
}

void rarity_command(int cooldown) {
  set_command_cooldown(cooldown);
  int r = pressed_row();
  if (r >= 0) folder_edit(step_rarity, r);
}

void interval_command(int cooldown) {
  set_command_cooldown(cooldown);
  int r = pressed_row();
  if (r >= 0) folder_edit(step_interval, r);
}

void open_folder_command(int cooldown) {
  set_command_cooldown(cooldown);
  int r = pressed_row();
  if (r < 0) return;
  // The path goes as it stands: the kit makes it absolute and opens only a folder
  // that exists.
  size_t n = strnlen(folder_path[r], kPathSlot - 1);
  memcpy(open_folder_path, folder_path[r], n);
  open_folder_path[n] = 0;
  open_folder_ready = 1;
}

void rescan_command(int cooldown) {
  set_command_cooldown(cooldown);
  folder_edit(rescan_now);
}

void images_only_command(int cooldown) {
  set_command_cooldown(cooldown);
  folder_edit(images_only_now);
}
