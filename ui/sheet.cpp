#include "ui/sheet.h"

#include "app/data_folder.h"
#include "platform/kit.h"

int ui_icons[kIconCount] = {};
int large_cells[kLargeCellCount] = {};
int small_digits[kSmallDigitCount] = {};
int bar_fill_image = -1;
int bar_back_image = -1;
int seek_bar_image = -1;
int seek_knob_image = -1;
int frame_images[2] = {-1, -1};
int top_panel = -1;
int bar_panel = -1;
int page_panel = -1;

namespace {

int sheet = -1;  // from start_interface_sheet until it is cut
constexpr const char* kSheetPath = "sys/zt/zt_opt.png";

}  // namespace

void read_sheet_ahead() {
  char path[kDataFolderSize + 32];
  kit_load_ahead(data_path(kSheetPath, path, sizeof path), 0);
}

// The sheet decodes on the kit's threads while the start-up goes on; the frame
// pictures are small and load at once.
void start_interface_sheet() {
  char path[kDataFolderSize + 32];
  kit_async_load(1);
  sheet = kit_load_image(data_path(kSheetPath, path, sizeof path), 0);
  kit_async_load(0);
  frame_images[0] = kit_load_image(data_path("sys/zt/zt_grd1.png", path, sizeof path), 0);
  frame_images[1] = kit_load_image(data_path("sys/zt/zt_grd2.png", path, sizeof path), 0);
  top_panel = kit_make_screen(700, 420, 1);
  bar_panel = kit_make_screen(700, 280, 1);
  page_panel = kit_make_screen(700, 980, 1);
}

// Nothing here checks a result: a sheet that fails to load gives -1 for every cut,
// and a picture of -1 draws nothing while its button keeps its place. The first cut
// waits for the sheet when it is still loading.
void cut_interface_sheet() {
  int n = 0;
  for (int y = 0; y < 1120; y += 140) {
    for (int x = 0; x < 1400; x += 140) ui_icons[n++] = kit_image_cut(x, y, 140, 140, sheet);
  }
  n = 0;
  for (int x = 0; x < 1392; x += 48) large_cells[n++] = kit_image_cut(x, 1200, 48, 50, sheet);
  large_cells[n++] = kit_image_cut(1344, 1150, 48, 50, sheet);  // rarity 5, above rarity 4
  for (int x = 0; x < 960; x += 48) large_cells[n++] = kit_image_cut(x, 1250, 48, 50, sheet);
  n = 0;
  for (int x = 0; x < 288; x += 24) small_digits[n++] = kit_image_cut(x, 1310, 24, 25, sheet);
  bar_fill_image = kit_image_cut(0, 1120, 280, 70, sheet);
  bar_back_image = kit_image_cut(280, 1120, 280, 70, sheet);
  seek_bar_image = kit_image_cut(560, 1120, 700, 70, sheet);
  seek_knob_image = large_cells[21];
  // The cuts share the sheet's pixels, so they outlive it.
  if (sheet != -1) kit_release(sheet);
  sheet = -1;
}

void init_interface_sheet() {
  start_interface_sheet();
  cut_interface_sheet();
}
