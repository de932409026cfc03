// The interface sheet cut into its pictures, the frame pictures and the three panels.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/data_folder.h"
#include "tests/fake_kit/fake_kit.h"
#include "ui/sheet.h"

namespace {

class Sheet : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    fake.image_files["sys/zt/zt_opt.png"] = {1400, 1335};
    fake.image_files["sys/zt/zt_grd1.png"] = {512, 64};
    fake.image_files["sys/zt/zt_grd2.png"] = {512, 64};
  }
  static const FakeImage& image(int handle) {
    static const FakeImage none;
    auto it = fake.images.find(handle);
    return it == fake.images.end() ? none : it->second;
  }
};

// A run of cells side by side: handles[first + i] is cut at (x + i * w, y).
struct CellRun {
  const char* name;
  int* handles;
  int first, count, x, y, w, h;
};

}  // namespace

TEST_F(Sheet, CutsEveryCellAtItsPlace) {
  init_interface_sheet();
  const CellRun runs[] = {
      {"icons row 0", ui_icons, 0, 10, 0, 0, 140, 140},
      {"icons row 1", ui_icons, 10, 10, 0, 140, 140, 140},
      {"icons row 2", ui_icons, 20, 10, 0, 280, 140, 140},
      {"icons row 3", ui_icons, 30, 10, 0, 420, 140, 140},
      {"icons row 4", ui_icons, 40, 10, 0, 560, 140, 140},
      {"icons row 5", ui_icons, 50, 10, 0, 700, 140, 140},
      {"icons row 6", ui_icons, 60, 10, 0, 840, 140, 140},
      {"icons row 7", ui_icons, 70, 10, 0, 980, 140, 140},
      {"large cells", large_cells, 0, 29, 0, 1200, 48, 50},
      {"rarity 5", large_cells, 29, 1, 1344, 1150, 48, 50},
      {"volume offsets", large_cells, 30, 20, 0, 1250, 48, 50},
      {"small digits", small_digits, 0, 12, 0, 1310, 24, 25},
      {"bar fill", &bar_fill_image, 0, 1, 0, 1120, 280, 70},
      {"bar back", &bar_back_image, 0, 1, 280, 1120, 280, 70},
      {"seek bar", &seek_bar_image, 0, 1, 560, 1120, 700, 70},
  };
  std::set<int> handles, sheets;
  int cuts = 0;
  for (const CellRun& run : runs) {
    for (int i = 0; i < run.count; i++) {
      SCOPED_TRACE(testing::Message() << run.name << " cell " << i);
      const FakeImage& cut = image(run.handles[run.first + i]);
      EXPECT_EQ(cut.x, run.x + i * run.w);
      EXPECT_EQ(cut.y, run.y);
      EXPECT_EQ(cut.w, run.w);
      EXPECT_EQ(cut.h, run.h);
      sheets.insert(cut.source);
      handles.insert(run.handles[run.first + i]);
      cuts++;
    }
  }
  EXPECT_EQ(cuts, kIconCount + kLargeCellCount + kSmallDigitCount + 3);  // every slot is covered
  EXPECT_EQ(handles.size(), static_cast<size_t>(cuts));                  // one cut each
  // All from one sheet, which is released once it is cut.
  ASSERT_EQ(sheets.size(), 1u);
  const int sheet = *sheets.begin();
  EXPECT_NE(sheet, -1);
  EXPECT_EQ(fake.images.count(sheet), 0u);
  EXPECT_EQ(fake.releases, 1);
  // The knob is the cell it is drawn from, not a cut of its own.
  EXPECT_EQ(seek_knob_image, large_cells[21]);
  EXPECT_NE(seek_knob_image, -1);
}

TEST_F(Sheet, LoadsFramesAndMakesPanelsWithAlpha) {
  init_interface_sheet();
  EXPECT_EQ(image(frame_images[0]).path, "sys/zt/zt_grd1.png");
  EXPECT_EQ(image(frame_images[1]).path, "sys/zt/zt_grd2.png");
  struct Panel {
    int handle, w, h;
  } panels[] = {{top_panel, 700, 420}, {bar_panel, 700, 280}, {page_panel, 700, 980}};
  for (const Panel& p : panels) {
    SCOPED_TRACE(testing::Message() << p.w << " x " << p.h);
    const FakeImage& panel = image(p.handle);
    EXPECT_TRUE(panel.screen);
    EXPECT_EQ(panel.w, p.w);
    EXPECT_EQ(panel.h, p.h);
    EXPECT_EQ(panel.alpha, 1);
  }
}

// Without the sheet every picture is -1 (drawn as nothing); the frames and panels
// do not depend on it, and a missing frame leaves only its own entry at -1.
TEST_F(Sheet, MissingFilesLeaveMinusOne) {
  fake.image_files.erase("sys/zt/zt_opt.png");
  fake.image_files.erase("sys/zt/zt_grd2.png");
  init_interface_sheet();
  for (int h : ui_icons) EXPECT_EQ(h, -1);
  for (int h : large_cells) EXPECT_EQ(h, -1);
  for (int h : small_digits) EXPECT_EQ(h, -1);
  EXPECT_EQ(bar_fill_image, -1);
  EXPECT_EQ(bar_back_image, -1);
  EXPECT_EQ(seek_bar_image, -1);
  EXPECT_EQ(seek_knob_image, -1);
  EXPECT_NE(frame_images[0], -1);
  EXPECT_EQ(frame_images[1], -1);
  EXPECT_TRUE(image(top_panel).screen);
  EXPECT_TRUE(image(bar_panel).screen);
  EXPECT_TRUE(image(page_panel).screen);
}

// Found beside the executable or in an install, the pictures are read from there and
// not from the working folder.
TEST_F(Sheet, PicturesAreReadFromTheDataFolder) {
  const std::string folder = "/opt/tasvile/share/tasvile/";
  snprintf(data_folder, sizeof data_folder, "%s", folder.c_str());
  fake.image_files.clear();
  fake.image_files[folder + "sys/zt/zt_opt.png"] = {1400, 1335};
  fake.image_files[folder + "sys/zt/zt_grd1.png"] = {512, 64};
  fake.image_files["sys/zt/zt_grd2.png"] = {512, 64};
  init_interface_sheet();
  EXPECT_NE(ui_icons[79], -1);
  EXPECT_NE(small_digits[11], -1);
  EXPECT_EQ(image(frame_images[0]).path, folder + "sys/zt/zt_grd1.png");
  EXPECT_EQ(frame_images[1], -1);
}
