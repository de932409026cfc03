// The committed interface sheet, loaded and cut by the real kit: big enough for every
// cell, every cell in use shows light strokes with a dark edge, and nothing spills
// over a cell's border into its neighbour.
#include <string>
#include <vector>

#include "tests/platform/test_sdl_fixture.h"

namespace {

// One rectangle of the sheet in sheet pixels, with whether a picture is expected there; a cell not
// in use must show no light or dark pixel at all.
struct Cell {
  std::string name;
  int x, y, w, h;
  bool used;
};

// Linear scan that returns true on the first match, and false for an empty list.
bool contains(std::initializer_list<int> list, int i) {
  for (int v : list) {
    if (v == i) return true;
  }
  return false;
}

// Icon 23 sits at (140 * 3, 140 * 2) = (420, 280). Large cells 0 to 28 form a row at y 1200, cell
// 29 stands alone at (1344, 1150), and 30 to 49 start a second row at x 0, y 1250: cell 35 lands
// at (240, 1250). The small row ends at 1310 + 25 = 1335 and the icon grid at 1400, the bounds
// checked below.
std::vector<Cell> sheet_cells() {
  std::vector<Cell> cells;
  for (int i = 0; i < 80; i++) {
    // Cells without a use stay empty.
    const bool used = !contains({5, 7, 8, 20, 69, 77, 78, 79}, i);
    cells.push_back({"icon " + std::to_string(i), 140 * (i % 10), 140 * (i / 10), 140, 140, used});
  }
  for (int i = 0; i < 50; i++) {
    const int x = i < 29 ? 48 * i : i == 29 ? 1344 : 48 * (i - 30);
    const int y = i < 29 ? 1200 : i == 29 ? 1150 : 1250;
    cells.push_back({"large cell " + std::to_string(i), x, y, 48, 50, !contains({20, 23, 49}, i)});
  }
  for (int i = 0; i < 12; i++) cells.push_back({"small cell " + std::to_string(i), 24 * i, 1310, 24, 25, true});
  cells.push_back({"bar fill", 0, 1120, 280, 70, true});
  cells.push_back({"bar back", 280, 1120, 280, 70, true});
  cells.push_back({"seek bar", 560, 1120, 700, 70, true});
  return cells;
}

}  // namespace

TEST_F(SdlKit, InterfaceSheetCellsShowTheirPictures) {
  const int sheet = kit_load_image(TASVILE_SOURCE_DIR "/sys/zt/zt_opt.png", 0);
  ASSERT_NE(sheet, -1);
  int w = 0, h = 0;
  ASSERT_EQ(kit_image_size(sheet, &w, &h), 0);
  EXPECT_GE(w, 1400);
  EXPECT_GE(h, 1335);

  // 700 x 140 holds the widest cell (the seek bar, 700 wide) and the tallest (an icon, 140 high).
  const int screen = kit_make_screen(700, 140, 1);
  ASSERT_NE(screen, -1);
  // Only c.w * c.h entries are read back, indexed with row length c.w to match the rectangle read.
  std::vector<uint32_t> pixels(700 * 140);
  bool translucent = false;  // soft edges: the sheet keeps its alpha channel
  for (const Cell& c : sheet_cells()) {
    SCOPED_TRACE(c.name);
    const int cut = kit_image_cut(c.x, c.y, c.w, c.h, sheet);
    ASSERT_NE(cut, -1);
    // The target is set again for each cell and cleared, so no pixel of the previous cell's
    // picture is counted.
    kit_set_target(screen);
    kit_clear_target();
    kit_draw(0, 0, cut, 1);
    ASSERT_EQ(sdl_read_pixels(screen, 0, 0, c.w, c.h, pixels.data()), 0);
    // The cut is released once its pixels are read, so each pass makes and frees one cut.
    kit_release(cut);
    int light = 0, dark = 0, border = 0;
    for (int y = 0; y < c.h; y++) {
      for (int x = 0; x < c.w; x++) {
        const uint32_t p = pixels[y * c.w + x];
        // Brightness is the strongest channel, so a saturated colour counts as light.
        const int bright = std::max({red(p), green(p), blue(p)});
        if (alpha(p) >= 128 && bright >= 150) light++;
        if (alpha(p) >= 128 && bright <= 60) dark++;
        if (alpha(p) > 40 && alpha(p) < 215) translucent = true;
        const bool edge = x == 0 || y == 0 || x == c.w - 1 || y == c.h - 1;
        // An edge pixel with alpha of 32 or more means the cut reached a neighbour's picture.
        if (edge && alpha(p) >= 32) border++;
      }
    }
    EXPECT_EQ(border, 0) << "pixels on the cell's border";
    if (c.used) {
      const int area = c.w * c.h;
      // For an icon, 140 * 140 = 19600 pixels, so at least 196 must be light and 196 dark.
      EXPECT_GE(light * 100, area) << "light pixels: " << light;  // at least 1 %
      EXPECT_GE(dark * 100, area) << "dark pixels: " << dark;
    } else {
      EXPECT_EQ(light + dark, 0);
    }
  }
  // One half-transparent pixel anywhere on the sheet is enough.
  EXPECT_TRUE(translucent);
  // Drawing goes back to the back buffer, so later draws in the fixture do not land on this
  // screen.
  kit_set_target(kBackBuffer);
}
