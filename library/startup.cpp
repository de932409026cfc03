#include "library/startup.h"

#include <cstring>

#include "app/startup.h"

#include "library/extensions.h"
#include "library/folders.h"
#include "library/scan.h"
#include "platform/kit.h"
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

// The item the player loads first, when the start-up already knows it: the kit opens
// it beside the rest of the start-up and the first frames, and the player's own load
// of it, a frame after the first, takes the open over.
void load_ahead(const char* path) {
  if (path[0] == 0) return;
  int kind = classify_media_name(path);
  kit_load_ahead(path, kind >= 10 ? 1 : 0);
}

bool command_line_file() { return path_given && classify_media_name(command_line) > 0; }

void use_default_folder_list() {
  memset(folder_path, 0, sizeof folder_path[0] * kFolderCount);
  strcpy(folder_path[0], "files");
  write_folder_list();
  load_folder_list();
  folder_mode[0] = 1;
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
  if (resume_on_start != 1) return;
  int f = resume_folder;
  int k = resume_index;
  bool in_range = f >= 0 && f < kFolderCount && k >= 0 && k < kListMax;
  // An empty path is no point: it would match any free entry of a list.
  bool a = in_range && resume_path[0] != 0 && media_count[f] >= resume_folder_count &&
           strncmp(media_list[f][k], resume_path, kPathSlot) == 0 && folder_enabled(f);
  bool b = external_state >= kOutsideRequested;
  if (!a && !b) return;
  resume_pending = 1;
  // The outside file needs no folder item: a point out of range falls back to (0, 0).
  current_folder = in_range ? f : 0;
  current_index = in_range ? k : 0;
}

void start_library() {
  for (int i = 0; i < kFolderCount; i++) {
    folder_position[i] = 0;
    folder_mode[i] = 0;
  }
  load_state();
  load_extension_list();
  if (command_line_file()) load_ahead(command_line);
  if (load_folder_list() == -1) use_default_folder_list();
  rescan_library();
  recount_library();
  subtitle_render('E', subtitle_font_size);
  check_resume_point();
  if (resume_pending == 1 && !command_line_file()) {
    load_ahead(external_state >= kOutsideRequested ? external_path : media_list[current_folder][current_index]);
  }
  for (int i = 0; i < kFolderCount; i++) {
    if (folder_position[i] < 0 || folder_position[i] >= media_count[i]) folder_position[i] = 0;
  }
  clear_media_history();
  clear_image_history();
}

// The sheet decodes while the library starts; the buttons take their pictures from
// the cuts.
void init_ui_and_library() {
  start_interface_sheet();
  start_library();
  cut_interface_sheet();
  init_buttons();
}
