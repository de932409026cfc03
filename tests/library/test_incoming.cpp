/*
 * Checks accept_path, which takes a path handed to the program and then either makes it the
 * outside file, adds it as a folder in the first free slot, or ignores it. The fixture loads the
 * default extension list, fills slots 0 and 1, and writes that list to disk. Each test can then
 * compare the list file with old_list to see whether accept_path rewrote it. used_slots counts the
 * non-empty slots among the kFolderCount listed ones.
 */
#include <gtest/gtest.h>

#include "library/extensions.h"
#include "library/folders.h"
#include "library/incoming.h"
#include "library/startup.h"
#include "library_support.h"
#include "playback/picking.h"
#include "playback/segments.h"

namespace {

class LibraryIncoming : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    use_settings_folder(tree);
    load_extension_list();
    // Rows 0 and 1 used, the rest free; the file on disk is the old list.
    strcpy(folder_path[0], "/keep/zero");
    strcpy(folder_path[1], "/keep/one");
    write_folder_list();
    old_list = list_file();
  }
  std::string list_file() const { return tree.read("settings/zt_folderlist.txt"); }
  int used_slots() const {
    int n = 0;
    for (int i = 0; i < kFolderCount; i++) n += folder_path[i][0] != 0;
    return n;
  }

  TempTree tree;
  std::string old_list;
};

TEST_F(LibraryIncoming, MediaFileBecomesTheOutsideFile) {
  // The old outside path is longer than the new one, so the check below shows that the whole
  // buffer behind 'clip.mp4' is zeroed.
  strcpy(external_path, "an older and much longer outside file path.mp4");
  // A pending resume is dropped once an outside file arrives.
  resume_pending = 1;
  accept_path("clip.mp4");
  EXPECT_STREQ(external_path, "clip.mp4");
  for (size_t i = strlen("clip.mp4"); i < sizeof external_path; i++) ASSERT_EQ(external_path[i], 0);
  EXPECT_EQ(external_state, 1);
  EXPECT_EQ(resume_pending, 0);
  EXPECT_EQ(used_slots(), 2);
  EXPECT_EQ(list_file(), old_list);
}

TEST_F(LibraryIncoming, FolderLandsInTheFirstFreeSlotScannedAndListed) {
  tree.file("Music/a.mp3");
  tree.file("Music/sub/b.mp3");
  // Slot 1 is emptied while slot 0 stays in use, so the first free slot is 1, ahead of the end of
  // the list. The add does not reset its depth, mode or rarity.
  strcpy(folder_path[1], "");  // a freed row before the end
  folder_depth[1] = 1;         // the slot keeps its settings
  folder_mode[1] = 0;
  folder_rarity[1] = 3;
  std::string music = tree.at("Music");
  accept_path(music.c_str());
  EXPECT_EQ(std::string(folder_path[1]), music);
  EXPECT_EQ(text_drawn_into(shown_label(1)), "Music");
  EXPECT_EQ(folder_depth[1], 1);
  EXPECT_EQ(folder_rarity[1], 3);
  // Depth 1 reaches Music/sub, so both files are counted, but mode 0 keeps them out of
  // total_media.
  EXPECT_EQ(media_count[1], 2);
  EXPECT_EQ(total_media, 0);  // mode 0: listed, not played
  std::string expected = "/keep/zero\r\n" + music + "\r\n";
  for (int i = 2; i < 25; i++) expected += "\r\n";
  EXPECT_EQ(list_file(), expected);
}

TEST_F(LibraryIncoming, DotTestAndClassification) {
  struct Case {
    const char* path;
    const char* outcome;  // "folder", "file" or "none"
    const char* label;
  } cases[] = {
      {"D:\\Music", "folder", "Music"},
      {"D:\\My.Music", "folder", "My"},           // 6 bytes from the dot
      {"D:\\archive.backup", "folder", "archive"},
      {"/home/u/Photos", "folder", "Photos"},
      {"D:\\Photos.2020", "none", ""},            // 5 bytes
      {"photo.jpg", "none", ""},
      {"notes.txt", "none", ""},
      {"D:\\a.b\\cd", "none", ""},               // the dot of a parent, 5 bytes
      {"x.", "none", ""},
      {"D:\\clips.mp4s\\x", "file", ""},          // a listed extension anywhere
      {"song.mp3", "file", ""},
  };
  for (const Case& c : cases) {
    // Slots 2 to 25 are wiped each round, so an add can only land in slot 2 and shows up as
    // used_slots() == 3.
    for (int i = 2; i < 26; i++) memset(folder_path[i], 0, 260);
    external_state = 0;
    std::string before = list_file();
    accept_path(c.path);
    std::string outcome = external_state == 1 ? "file" : used_slots() == 3 ? "folder" : "none";
    EXPECT_EQ(outcome, c.outcome) << c.path;
    if (outcome == "folder") {
      EXPECT_STREQ(folder_path[2], c.path);
      EXPECT_EQ(text_drawn_into(shown_label(2)), c.label) << c.path;
      EXPECT_NE(list_file(), before) << c.path;
    } else {
      EXPECT_EQ(list_file(), before) << c.path;
    }
  }
}

TEST_F(LibraryIncoming, SameFolderTwiceTakesTwoSlotsAndAFullTableTakesNothing) {
  // There is no check for duplicates, so the same path fills two slots. Once all 25 slots are
  // used, a further path changes neither the list file nor slot 25.
  accept_path("/data/Shows");
  accept_path("/data/Shows");
  EXPECT_STREQ(folder_path[2], "/data/Shows");
  EXPECT_STREQ(folder_path[3], "/data/Shows");
  for (int i = 4; i < kFolderCount; i++) accept_path(("/data/f" + std::to_string(i)).c_str());
  ASSERT_EQ(used_slots(), 25);
  std::string full = list_file();
  accept_path("/data/one/more");
  EXPECT_EQ(list_file(), full);
  EXPECT_STREQ(folder_path[25], "");
}

TEST_F(LibraryIncoming, FolderPathsTheListCouldNotReadBackAreRefused) {
  struct Case {
    std::string path;
    bool added;
  } cases[] = {
      {"/" + std::string(248, 'a'), true},
      {"/" + std::string(258, 'a'), true},    // 259 bytes: a full slot, one list line
      {"/" + std::string(259, 'a'), false},   // no room for its end in a slot
      {"/data/two\nlines", false},
      {"/data/carriage\rreturn", false},
  };
  for (const Case& c : cases) {
    for (int i = 2; i < 26; i++) memset(folder_path[i], 0, 260);
    accept_path(c.path.c_str());
    EXPECT_EQ(used_slots() == 3, c.added) << c.path.size();
  }
  // What was added reads back whole.
  accept_path(("/" + std::string(258, 'a')).c_str());
  ASSERT_EQ(load_folder_list(), 0);
  EXPECT_EQ(std::string(folder_path[2]), "/" + std::string(258, 'a'));
  EXPECT_STREQ(folder_path[3], "");
}

TEST_F(LibraryIncoming, CommandLineFileWinsOverAValidResumePoint) {
  resume_pending = 1;
  // Accepting a file clears resume_pending but leaves current_folder and current_index as they
  // were.
  current_folder = 4;
  current_index = 9;
  accept_path("/films/long.avi");
  EXPECT_EQ(resume_pending, 0);
  EXPECT_EQ(external_state, 1);
  EXPECT_STREQ(external_path, "/films/long.avi");
  EXPECT_EQ(current_folder, 4);
}

}  // namespace
