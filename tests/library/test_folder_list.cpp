/*
 * Checks how load_folder_list reads zt_folderlist.txt into the folder_path slots and how
 * write_folder_list writes them back, using real files in a temporary settings folder. A load
 * refills every slot and releases the off-screen labels made after the previous load. A write puts
 * one CRLF line in the file for each listed slot. The folder_*_used helpers tested last read the
 * stored settings and fall back to 0 where a value lies outside its range.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/folders.h"
#include "library_support.h"

namespace {

class LibraryFolderList : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    use_settings_folder(tree);
  }
  std::string list_file() const { return tree.read("settings/zt_folderlist.txt"); }
  TempTree tree;
};

TEST_F(LibraryFolderList, MissingFileChangesNothing) {
  strcpy(folder_path[3], "kept");
  // A return of -1 reports the missing file, and no slot, label or drawing is touched.
  EXPECT_EQ(load_folder_list(), -1);
  EXPECT_STREQ(folder_path[3], "kept");
  EXPECT_EQ(folder_label[3], -1);
  EXPECT_EQ(fake_count_draws("text"), 0);
}

TEST_F(LibraryFolderList, ShortFileLeavesTheOtherSlotsFreeWithLabels) {
  tree.file("settings/zt_folderlist.txt", "/media/Movies\r\nD:\\Music\\Jazz\r\nclips.2020\r\n");
  // Slots 7 and 25 hold leftovers. They show that a load clears every slot the file does not fill,
  // including slot 25, which lies past the 25 listed lines.
  strcpy(folder_path[7], "stale");
  strcpy(folder_path[25], "spare");
  ASSERT_EQ(load_folder_list(), 0);
  EXPECT_STREQ(folder_path[0], "/media/Movies");
  EXPECT_STREQ(folder_path[1], "D:\\Music\\Jazz");
  EXPECT_STREQ(folder_path[2], "clips.2020");
  for (int i = 3; i < 26; i++) EXPECT_STREQ(folder_path[i], "") << i;
  EXPECT_EQ(text_drawn_into(shown_label(0)), "Movies");
  EXPECT_EQ(text_drawn_into(shown_label(1)), "Jazz");
  EXPECT_EQ(text_drawn_into(shown_label(2)), "clips");
  // The label of each empty listed slot shows '-', while slot 25 gets no label at all.
  for (int i = 3; i < 25; i++) EXPECT_EQ(text_drawn_into(shown_label(i)), "-") << i;
  EXPECT_EQ(folder_label[25], -1);

  write_folder_list();
  std::string expected = "/media/Movies\r\nD:\\Music\\Jazz\r\nclips.2020\r\n";
  // The writer emits one CRLF-ended line for each of the 25 listed slots, empty ones included.
  for (int i = 3; i < 25; i++) expected += "\r\n";
  EXPECT_EQ(list_file(), expected);
}

TEST_F(LibraryFolderList, ReadingAgainReleasesTheOldLabels) {
  tree.file("settings/zt_folderlist.txt", "a1\r\n");
  load_folder_list();
  int first = shown_label(0);
  // The reload frees the first label before another is made, so the number of off-screens stays
  // the same.
  int screens_before = static_cast<int>(fake.images.size());
  load_folder_list();
  EXPECT_NE(shown_label(0), first);
  EXPECT_EQ(fake.images.count(first), 0u);
  EXPECT_EQ(static_cast<int>(fake.images.size()), screens_before);
}

// Lists as editors save them: each folder lands in its own slot, scans, and is written
// back in place as plain UTF-8.
TEST_F(LibraryFolderList, MarkedWideAndOverlongListsKeepEveryFolderInItsSlot) {
  struct Case {
    const char* fixture;
    std::vector<std::string> slots;  // the folders expected in slots 0..
  } cases[] = {
      {"list_utf8_bom.txt", {"clips", "", "music"}},
      {"list_utf16le_bom.txt", {"clips", "", "music"}},
      {"list_utf16be_bom.txt", {"clips", "", "m\xC3\xBCsik"}},
      {"list_utf16le_plain.txt", {"clips", "", "music"}},
      {"list_long_first_line.txt", {"", "clips", "", "music"}},
  };
  // The fixtures sit in a folder named fixtures next to this source file. Whatever the encoding
  // that was read, the list is written back as plain UTF-8 with CRLF. The UTF-16BE case expects
  // 'ü' as its two UTF-8 bytes. The overlong first line leaves slot 0 empty while the later
  // folders keep their own slots.
  const std::filesystem::path fixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::filesystem::copy_file(fixtures / c.fixture, tree.at("settings/zt_folderlist.txt"),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(load_folder_list(), 0);
    std::string expected_file;
    for (size_t i = 0; i < c.slots.size(); i++) {
      EXPECT_EQ(std::string(folder_path[i]), c.slots[i]) << "slot " << i;
      expected_file += c.slots[i] + "\r\n";
    }
    for (size_t i = c.slots.size(); i < kFolderCount; i++) {
      EXPECT_STREQ(folder_path[i], "") << "slot " << i;
      expected_file += "\r\n";
    }
    write_folder_list();
    EXPECT_EQ(list_file(), expected_file);
  }
}

// A line longer than a slot is refused whole; one that fills the slot is kept.
TEST_F(LibraryFolderList, LineLengthsAroundTheSlot) {
  struct Case {
    size_t length;
    bool kept;
  } cases[] = {{249, true}, {250, true}, {259, true}, {260, false}, {300, false}, {100000, false}};
  for (const Case& c : cases) {
    // The long line ends in LF, f2 to f23 end in CR alone, and 'last' has no ending. All three
    // line ends count, and a final line with no ending is still read.
    std::string text = "first\r\n" + std::string(c.length, 'p') + "\n";
    for (int i = 2; i < 24; i++) text += "f" + std::to_string(i) + "\r";
    text += "last";  // the 25th line, without a line end
    tree.file("settings/zt_folderlist.txt", text);
    ASSERT_EQ(load_folder_list(), 0);
    EXPECT_EQ(std::string(folder_path[1]), c.kept ? std::string(c.length, 'p') : "") << c.length;
    EXPECT_STREQ(folder_path[2], "f2") << c.length;
    EXPECT_STREQ(folder_path[23], "f23") << c.length;
    EXPECT_STREQ(folder_path[24], "last") << c.length;
    EXPECT_EQ(text_drawn_into(shown_label(1)), c.kept ? std::string(c.length, 'p') : "-");
  }
}

TEST_F(LibraryFolderList, LinesAfterThe25thAreIgnored) {
  std::string text;
  // Of 30 lines only the first 25 are read: 'd24' lands in slot 24 and slot 25 stays empty.
  for (int i = 0; i < 30; i++) text += "d" + std::to_string(i) + "\n";
  tree.file("settings/zt_folderlist.txt", text);
  ASSERT_EQ(load_folder_list(), 0);
  EXPECT_STREQ(folder_path[24], "d24");
  EXPECT_STREQ(folder_path[25], "");
}

TEST_F(LibraryFolderList, FreeTableIsFiftyBytes) {
  write_folder_list();
  std::string expected;
  // This is 25 empty CRLF lines, two bytes each.
  for (int i = 0; i < 25; i++) expected += "\r\n";
  EXPECT_EQ(list_file(), expected);
}

TEST_F(LibraryFolderList, UnwritableFolderKeepsTheTableAndWritesNothing) {
  // The 'missing' folder is never made, so the write cannot open its file, and neither the table
  // nor the disk changes.
  snprintf(folder_list_path, sizeof folder_list_path, "%s/missing/zt_folderlist.txt",
           tree.root.c_str());
  strcpy(folder_path[0], "x");
  write_folder_list();
  EXPECT_STREQ(folder_path[0], "x");
  EXPECT_FALSE(tree.exists("missing/zt_folderlist.txt"));
}

TEST_F(LibraryFolderList, OutOfRangeSettingsActAsZeroWhereTheySelect) {
  // Each helper returns the stored value when it lies in its range and 0 otherwise. Mode keeps 0
  // to 2, rarity keeps 0 to 5 and interval keeps 0 to 8, so 9 and INT_MIN fall back to 0.
  // folder_enabled is 1 exactly when the used mode is above 0.
  struct Case {
    int value;
    int mode, rarity, interval;
  } cases[] = {
      {-1, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 0, 3, 3},
      {5, 0, 5, 5},  {6, 0, 0, 6}, {8, 0, 0, 8}, {9, 0, 0, 0}, {-2147483647 - 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    folder_mode[4] = folder_rarity[4] = folder_interval[4] = c.value;
    EXPECT_EQ(folder_mode_used(4), c.mode) << c.value;
    EXPECT_EQ(folder_rarity_used(4), c.rarity) << c.value;
    EXPECT_EQ(folder_interval_used(4), c.interval) << c.value;
    EXPECT_EQ(folder_enabled(4), c.mode > 0 ? 1 : 0) << c.value;
    // The stored value itself is kept as it was.
    EXPECT_EQ(folder_mode[4], c.value);
  }
  // Slot numbers outside the table, such as -1 or 26, give mode 0.
  EXPECT_EQ(folder_mode_used(-1), 0);
  EXPECT_EQ(folder_mode_used(26), 0);
}

}  // namespace
