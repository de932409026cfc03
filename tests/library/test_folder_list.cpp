#include <gtest/gtest.h>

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
  EXPECT_EQ(load_folder_list(), -1);
  EXPECT_STREQ(folder_path[3], "kept");
  EXPECT_EQ(folder_label[3], -1);
  EXPECT_EQ(fake_count_draws("text"), 0);
}

TEST_F(LibraryFolderList, ShortFileLeavesTheOtherSlotsFreeWithLabels) {
  tree.file("settings/zt_folderlist.txt", "/media/Movies\r\nD:\\Music\\Jazz\r\nclips.2020\r\n");
  strcpy(folder_path[7], "stale");
  strcpy(folder_path[25], "spare");
  ASSERT_EQ(load_folder_list(), 0);
  EXPECT_STREQ(folder_path[0], "/media/Movies");
  EXPECT_STREQ(folder_path[1], "D:\\Music\\Jazz");
  EXPECT_STREQ(folder_path[2], "clips.2020");
  for (int i = 3; i < 26; i++) EXPECT_STREQ(folder_path[i], "") << i;
  EXPECT_EQ(text_drawn_into(folder_label[0]), "Movies");
  EXPECT_EQ(text_drawn_into(folder_label[1]), "Jazz");
  EXPECT_EQ(text_drawn_into(folder_label[2]), "clips");
  for (int i = 3; i < 25; i++) EXPECT_EQ(text_drawn_into(folder_label[i]), "-") << i;
  EXPECT_EQ(folder_label[25], -1);

  write_folder_list();
  std::string expected = "/media/Movies\r\nD:\\Music\\Jazz\r\nclips.2020\r\n";
  for (int i = 3; i < 25; i++) expected += "\r\n";
  EXPECT_EQ(list_file(), expected);
}

TEST_F(LibraryFolderList, ReadingAgainReleasesTheOldLabels) {
  tree.file("settings/zt_folderlist.txt", "a1\r\n");
  load_folder_list();
  int first = folder_label[0];
  int screens_before = static_cast<int>(fake.images.size());
  load_folder_list();
  EXPECT_NE(folder_label[0], first);
  EXPECT_EQ(fake.images.count(first), 0u);
  EXPECT_EQ(static_cast<int>(fake.images.size()), screens_before);
}

TEST_F(LibraryFolderList, LongLineSplitsAndPushesTheLastLineOut) {
  std::string text = "first\r\n" + std::string(300, 'p') + "\r\n";
  for (int i = 2; i < 24; i++) text += "f" + std::to_string(i) + "\r\n";
  text += "last\r\n";  // the file's 25th line
  tree.file("settings/zt_folderlist.txt", text);
  ASSERT_EQ(load_folder_list(), 0);
  EXPECT_EQ(std::string(folder_path[1]), std::string(249, 'p'));
  EXPECT_EQ(std::string(folder_path[2]), std::string(51, 'p'));
  EXPECT_STREQ(folder_path[3], "f2");
  EXPECT_STREQ(folder_path[24], "f23");
}

TEST_F(LibraryFolderList, ByteOrderMarkStaysInTheFirstPath) {
  tree.file("settings/zt_folderlist.txt", "\xEF\xBB\xBF/m\r\n/n\r\n");
  ASSERT_EQ(load_folder_list(), 0);
  EXPECT_STREQ(folder_path[0], "\xEF\xBB\xBF/m");
  EXPECT_STREQ(folder_path[1], "/n");
}

TEST_F(LibraryFolderList, LinesAfterThe25thAreIgnored) {
  std::string text;
  for (int i = 0; i < 30; i++) text += "d" + std::to_string(i) + "\n";
  tree.file("settings/zt_folderlist.txt", text);
  ASSERT_EQ(load_folder_list(), 0);
  EXPECT_STREQ(folder_path[24], "d24");
  EXPECT_STREQ(folder_path[25], "");
}

TEST_F(LibraryFolderList, FreeTableIsFiftyBytes) {
  write_folder_list();
  std::string expected;
  for (int i = 0; i < 25; i++) expected += "\r\n";
  EXPECT_EQ(list_file(), expected);
}

TEST_F(LibraryFolderList, UnwritableFolderKeepsTheTableAndWritesNothing) {
  snprintf(folder_list_path, sizeof folder_list_path, "%s/missing/zt_folderlist.txt",
           tree.root.c_str());
  strcpy(folder_path[0], "x");
  write_folder_list();
  EXPECT_STREQ(folder_path[0], "x");
  EXPECT_FALSE(tree.exists("missing/zt_folderlist.txt"));
}

TEST_F(LibraryFolderList, OutOfRangeSettingsActAsZeroWhereTheySelect) {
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
  EXPECT_EQ(folder_mode_used(-1), 0);
  EXPECT_EQ(folder_mode_used(26), 0);
}

}  // namespace
