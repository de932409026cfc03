#include "library/startup.h"

#include <cstring>

#include "app/startup.h"

#include "library/extensions.h"
#include "library/folders.h"
#include "library/incoming.h"
#include "library/pending_scan.h"
#include "library/scan.h"
#include "platform/kit.h"
#include "playback/item_folder.h"
#include "playback/picking.h"
#include "playback/segments.h"
#include "playback/slideshow.h"
#include "state/state_file.h"
#include "subtitles/subtitles.h"
#include "ui/buttons.h"
#include "ui/sheet.h"
#include "ui/ui.h"

namespace {

void clear_image_history() {
  for (int& entry : image_history) entry = -1;
  image_history_cursor = -1;
}

bool command_line_file() { return path_given && classify_media_name(command_line) > 0; }

void use_default_folder_list() {
  memset(folder_path, 0, sizeof folder_path[0] * kFolderCount);
  strcpy(folder_path[0], "files");
  write_folder_list();
  load_folder_list();
}

// The outside file of the last run is played again only while it is still a file
// that opens: a damaged record must not hold the player on a path that is not there.
// It may lie on a sleeping disk, so the kit opens it in the background beside the
// reading of the folders.
int outside_probe = -1;
bool outside_opens = false;

bool outside_file_stored_now() {
  return external_state == kOutsideRequested || external_state == kOutsideChosen;
}

void probe_outside_file() {
  outside_opens = false;
  outside_probe = resume_on_start == 1 && outside_file_stored_now() ? kit_file_load(external_path, 0) : -1;
}

bool outside_probe_waiting() {
  if (outside_probe < 0) return false;
  int state = kit_async_state(outside_probe);
  if (state == 1) return true;
  outside_opens = state == 0;
  if (outside_opens) kit_release(outside_probe);
  outside_probe = -1;
  return false;
}

bool stored_outside_file_opens() { return outside_file_stored_now() && outside_opens; }

bool library_starting = false;

// The start-up from the scan on, once the folders are read. A path given on the command
// line is taken last, as before the first frame.
void finish_library(int, const char*) {
  rescan_library();
  recount_library();
  check_resume_point();
  if (resume_pending == 1 && !command_line_file()) {
    open_item_ahead(external_state >= kOutsideRequested ? external_path : media_list[current_folder][current_index]);
  }
  for (int i = 0; i < kFolderCount; i++) {
    if (folder_position[i] < 0 || folder_position[i] >= media_count[i]) folder_position[i] = 0;
  }
  clear_media_history();
  clear_image_history();
  library_starting = false;
  if (path_given) accept_path(command_line);
  prepare_first_image();
}

}  // namespace

void recount_library() {
  reset_media_history();
  clear_image_history();
  total_media = 0;
  total_images = 0;
  for (int i = 0; i < kFolderCount; i++) {
    if (!folder_enabled(i)) continue;
    total_media += media_count[i];
    total_images += image_count[i];
  }
}

void check_resume_point() {
  bool outside = resume_on_start == 1 && stored_outside_file_opens();
  external_state = outside ? kOutsideRequested : kOutsideNone;
  outside_file_stored = outside ? 1 : 0;
  if (resume_on_start != 1) return;
  int f = resume_folder;
  int k = resume_index;
  bool in_range = f >= 0 && f < kFolderCount && k >= 0 && k < kListMax;
  // An empty path is no point: it would match any free entry of a list.
  bool a = in_range && resume_path[0] != 0 && media_count[f] >= resume_folder_count &&
           strncmp(media_list[f][k], resume_path, kPathSlot) == 0 && folder_enabled(f);
  if (!a && !outside) return;
  resume_pending = 1;
  // The outside file needs no folder item: a point out of range falls back to (0, 0).
  current_folder = in_range ? f : 0;
  current_index = in_range ? k : 0;
  take_item_folder();
}

void start_library() {
  for (int i = 0; i < kFolderCount; i++) {
    folder_position[i] = 0;
    folder_mode[i] = 0;
  }
  load_state();
  load_extension_list();
  // The item the player loads first, when the start-up already knows it: the kit opens
  // it beside the rest of the start-up and the first frames.
  if (command_line_file()) open_item_ahead(command_line);
  bool listed = load_folder_list() == 0;
  if (!listed) use_default_folder_list();
  take_settings_by_path();
  if (!listed) folder_mode[0] = 1;
  subtitle_render('E', subtitle_font_size);
  library_starting = true;
  probe_outside_file();
  edit_after_folder_reads(finish_library, -1, nullptr, 0, outside_probe_waiting);
}

int library_ready() { return library_starting ? 0 : 1; }

// The sheet decodes while the library starts; the buttons take their pictures from
// the cuts.
void init_ui_and_library() {
  start_interface_sheet();
  start_library();
  cut_interface_sheet();
  init_buttons();
}
