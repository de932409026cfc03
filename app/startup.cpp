#include "app/startup.h"

#include <cstdio>
#include <cstring>

#include "app/data_folder.h"
#include "app/layout.h"
#include "app/main_loop.h"
#include "app/window.h"
#include "library/startup.h"
#include "platform/kit.h"
#include "state/state_file.h"
#include "ui/sheet.h"
#include "ui/ui.h"

char command_line[260] = {};
int path_given = 0;
char settings_folder[2048] = {};
char state_path[2048] = {};
char folder_list_path[2048] = {};
char ext_list_path[2048] = {};
int ui_font = -1;
int ui_font_half_size = 0;
uint32_t text_colour = 0;
uint32_t shadow_colour = 0;
int menu_show_ms = 500;
int app_state = -2;

namespace {

// The command line is one path with every double quote dropped. A line that could not
// fit a path slot whole is refused rather than cut, so a wrong path is never played.
bool take_path(const char* command) {
  if (strlen(command) <= 2) return false;
  char path[260];
  int n = 0;
  for (const char* c = command; *c; c++) {
    if (*c == '"') continue;
    if (n == 259) return false;
    path[n++] = *c;
  }
  path[n] = 0;
  memcpy(command_line, path, n + 1);
  return true;
}

void make_settings_folder() {
  char base[1024] = {};
  kit_app_data_folder(base, sizeof base);
  char folder[2048];
  snprintf(folder, sizeof folder, "%s/%s", base, "Vardelium");
  // mkdir has made the parent when it returns: no pause is needed before the child.
  kit_make_folder(folder);
  snprintf(settings_folder, sizeof settings_folder, "%s/%s/%s", base, "Vardelium", "Tasvile");
  kit_make_folder(settings_folder);
}

void form_data_paths() {
  snprintf(state_path, sizeof state_path, "%.2000s/zt_save.dat", settings_folder);
  snprintf(folder_list_path, sizeof folder_list_path, "%.2000s/zt_folderlist.txt", settings_folder);
  snprintf(ext_list_path, sizeof ext_list_path, "%.2000s/zt_ext.txt", settings_folder);
}

}  // namespace

int run_program(const char* command) {
  if (take_path(command)) {
    kit_enter_program_folder();
    path_given = 1;
  }
  // Without its interface the window would only ever be black: end at once instead.
  if (find_data_folder() != 0) return -1;
  read_sheet_ahead();
  make_settings_folder();
  if (init_window_and_kit() == -1) return -1;
  form_data_paths();
  ui_font = CreateFontToHandle(nullptr, 38, 9, kFontAntialiased, 0, -1, 0, -1);
  shadow_colour = kit_colour(0, 0, 0);
  text_colour = kit_colour(255, 255, 255);
  layout_cap_width = client_width;
  layout_cap_height = client_height;
  app_state = 1;
  ui_font_half_size = kit_font_size(ui_font) / 2;
  menu_show_ms = 500;
  init_ui_and_library();
  compute_layout(window_width, window_height);
  kit_window_topmost(always_on_top == 1);

  if (run_main_loop() == 1) {
    // Closed while the start-up still read its folders: the stored state was not taken
    // up yet, and stays as it was.
    if (library_ready()) save_state();
    write_window_record();
  }
  kit_end();
  return 0;
}
