#include <gtest/gtest.h>

#include "library/folders.h"
#include "library/scan.h"
#include "library/startup.h"
#include "library_support.h"
#include "playback/picking.h"
#include "playback/segments.h"
#include "playback/slideshow.h"
#include "state/state_file.h"
#include "ui/ui.h"

namespace {

class LibraryStart : public InTempTree {
 protected:

  void write_state(const SaveRecord& record) const {
    std::vector<unsigned char> bytes(kSaveRecordSize);
    save_record_write(record, bytes.data());
    tree.file("settings/zt_save.dat", std::string(bytes.begin(), bytes.end()));
  }
  // Folder list naming tree folders in slots 0.. (an empty name is a free slot).
  void write_folder_list_file(const std::vector<std::string>& folders) const {
    std::string text;
    for (const std::string& f : folders) text += (f.empty() ? "" : tree.at(f)) + "\r\n";
    tree.file("settings/zt_folderlist.txt", text);
  }
  void media_files(const std::string& folder, int n) const {
    for (int i = 0; i < n; i++) tree.file(folder + "/f" + std::to_string(10 + i) + ".mp4");
  }

};

TEST_F(LibraryStart, FirstStartWritesBothListsAndEnablesTheDefaultFolder) {
  start_library();
  EXPECT_EQ(tree.read("settings/zt_ext.txt"), default_extension_file());
  std::string list = "files\r\n";
  for (int i = 1; i < 25; i++) list += "\r\n";
  EXPECT_EQ(tree.read("settings/zt_folderlist.txt"), list);
  EXPECT_STREQ(folder_path[0], "files");
  EXPECT_EQ(folder_mode[0], 1);
  EXPECT_EQ(text_drawn_into(folder_label[0]), "files");
  EXPECT_EQ(text_drawn_into(folder_label[24]), "-");
  EXPECT_EQ(resume_pending, 0) << "the empty stored path is no resume point";
  EXPECT_FALSE(tree.exists("settings/zt_save.dat"));
}

TEST_F(LibraryStart, FirstStartWithFilesInTheDefaultFolderResumesNothing) {
  tree.file("files/a.mp4");
  tree.file("files/b.png");
  start_library();
  EXPECT_EQ(media_count[0], 1);
  EXPECT_EQ(total_media, 1);
  EXPECT_EQ(total_images, 1);
  EXPECT_EQ(resume_pending, 0);
}

TEST_F(LibraryStart, AnEmptyStoredPathIsNoResumePoint) {
  media_files("a", 5);
  write_folder_list_file({"", "a"});
  SaveRecord r{};
  r.folder_mode[1] = 1;
  r.resume_on_start = 1;
  r.resume_folder = 1;
  r.resume_index = 7;  // a free entry past the 5 files
  r.resume_folder_count = 5;
  write_state(r);
  start_library();
  EXPECT_EQ(resume_pending, 0);
}

TEST_F(LibraryStart, ExistingListsAreNotRewritten) {
  std::string ext = "Video\n.mkv\n";
  tree.file("settings/zt_ext.txt", ext);
  write_folder_list_file({"", "a"});
  std::string list = tree.read("settings/zt_folderlist.txt");
  tree.file("a/x.mkv");
  start_library();
  EXPECT_EQ(tree.read("settings/zt_ext.txt"), ext);
  EXPECT_EQ(tree.read("settings/zt_folderlist.txt"), list);
  EXPECT_EQ(media_count[1], 1);
  EXPECT_EQ(folder_mode[1], 0);  // no state file: every folder off
  EXPECT_EQ(total_media, 0);
}

TEST_F(LibraryStart, FolderListWinsOverThePathsOfTheStateFile) {
  SaveRecord r{};
  strcpy(r.folder_paths[0], "/elsewhere");
  strcpy(r.folder_paths[1], "/other");
  r.folder_mode[1] = 2;
  r.folder_depth[1] = 1;
  r.folder_rarity[1] = 4;
  r.resume_on_start = 1;
  write_state(r);
  write_folder_list_file({"", "b"});
  tree.file("b/sub/y.mp4");
  start_library();
  EXPECT_STREQ(folder_path[0], "");
  EXPECT_EQ(std::string(folder_path[1]), tree.at("b"));
  EXPECT_EQ(folder_mode[1], 2);
  EXPECT_EQ(folder_rarity[1], 4);
  EXPECT_EQ(media_count[1], 1);  // scanned at the stored depth
  EXPECT_EQ(total_media, 1);
}

TEST_F(LibraryStart, TotalsCountEnabledFoldersOnly) {
  media_files("a", 10);
  media_files("b", 5);
  media_files("c", 7);
  media_files("d", 3);
  write_folder_list_file({"a", "b", "c", "d"});
  SaveRecord r{};
  r.folder_mode[0] = 1;
  r.folder_mode[1] = 2;
  r.folder_mode[2] = 0;
  r.folder_mode[3] = 9;  // damaged: acts as off
  write_state(r);
  start_library();
  EXPECT_EQ(total_media, 15);
  EXPECT_EQ(folder_mode[3], 9);  // kept as read

  folder_mode[0] = 0;
  recount_library();
  EXPECT_EQ(total_media, 5);
}

TEST_F(LibraryStart, RecountRestartsBothHistories) {
  current_folder = 3;
  current_index = 4;
  for (MediaHistoryEntry& e : media_history) e = {7, 7};
  media_history_cursor = 5;
  for (int& e : image_history) e = 9;
  image_history_cursor = 2;
  recount_library();
  EXPECT_EQ(media_history[0].folder, 3);
  EXPECT_EQ(media_history[0].index, 4);
  for (int i = 1; i < kHistorySize; i++) {
    EXPECT_EQ(media_history[i].folder, -1);
    EXPECT_EQ(media_history[i].index, 0);
  }
  EXPECT_EQ(media_history_cursor, -1);
  for (int e : image_history) EXPECT_EQ(e, -1);
  EXPECT_EQ(image_history_cursor, -1);
}

TEST_F(LibraryStart, StartUpClearsTheHistoriesWhole) {
  media_files("a", 3);
  write_folder_list_file({"a"});
  SaveRecord r{};
  r.folder_mode[0] = 1;
  r.resume_on_start = 1;
  r.resume_folder = 0;
  r.resume_index = 2;
  r.resume_folder_count = 3;
  strcpy(r.resume_path, tree.at("a/f12.mp4").c_str());
  write_state(r);
  start_library();
  ASSERT_EQ(resume_pending, 1);
  EXPECT_EQ(current_index, 2);
  for (const MediaHistoryEntry& e : media_history) {
    EXPECT_EQ(e.folder, -1);
    EXPECT_EQ(e.index, 0);
  }
  EXPECT_EQ(media_history_cursor, -1);
  for (int e : image_history) EXPECT_EQ(e, -1);
}

TEST_F(LibraryStart, StoredPositionsOutsideTheListBecomeZero) {
  media_files("a", 8);
  write_folder_list_file({"a", "b"});
  struct Case {
    int stored, expected;
  } cases[] = {{12, 0}, {8, 0}, {7, 7}, {0, 0}, {-3, 0}, {-2147483647 - 1, 0}};
  for (const Case& c : cases) {
    SaveRecord r{};
    r.folder_position[0] = c.stored;
    r.folder_position[1] = c.stored;  // folder b has no files
    write_state(r);
    start_library();
    EXPECT_EQ(folder_position[0], c.expected) << c.stored;
    EXPECT_EQ(folder_position[1], 0) << c.stored;
  }
}

// The resume check: the stored point (folder 1, index 2 of 5 files) against the disk.
struct ResumeCase {
  const char* what;
  int resume_on_start;
  int folder_mode;
  int resume_folder, resume_index, resume_folder_count;
  int external_state;
  bool add_file_before;
  int pending, folder, index;  // expected; folder -1: current item unchanged
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.what; }

class LibraryResumeCheck : public LibraryStart, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(LibraryResumeCheck, TakesThePointUpOnlyWhenItStillHolds) {
  const ResumeCase& c = GetParam();
  media_files("a", 5);
  if (c.add_file_before) tree.file("a/f00.mp4");
  write_folder_list_file({"", "a"});
  SaveRecord r{};
  r.folder_mode[1] = c.folder_mode;
  r.resume_on_start = c.resume_on_start;
  r.resume_folder = c.resume_folder;
  r.resume_index = c.resume_index;
  r.resume_folder_count = c.resume_folder_count;
  r.external_state = c.external_state;
  strcpy(r.resume_path, tree.at("a/f12.mp4").c_str());
  strcpy(r.external_path, "/elsewhere/talk.mp3");
  write_state(r);
  current_folder = 6;
  current_index = 6;
  start_library();
  EXPECT_EQ(resume_pending, c.pending);
  EXPECT_EQ(current_folder, c.folder < 0 ? 6 : c.folder);
  EXPECT_EQ(current_index, c.folder < 0 ? 6 : c.index);
  // What the player will load first starts opening during the start-up.
  if (c.pending == 0) {
    EXPECT_TRUE(fake.loads_ahead.empty());
  } else if (c.external_state >= 1) {
    ASSERT_EQ(fake.loads_ahead.size(), 1u);
    EXPECT_EQ(fake.loads_ahead[0].path, "/elsewhere/talk.mp3");
    EXPECT_EQ(fake.loads_ahead[0].kind, "sound");
  } else {
    ASSERT_EQ(fake.loads_ahead.size(), 1u);
    EXPECT_EQ(fake.loads_ahead[0].path, tree.at("a/f12.mp4"));
    EXPECT_EQ(fake.loads_ahead[0].kind, "picture or movie");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryResumeCheck,
    ::testing::Values(
        ResumeCase{"unchanged", 1, 1, 1, 2, 5, 0, false, 1, 1, 2},
        ResumeCase{"random mode", 1, 2, 1, 2, 5, 0, false, 1, 1, 2},
        ResumeCase{"fewer files than stored", 1, 1, 1, 2, 6, 0, false, 0, -1, 0},
        ResumeCase{"more files than stored", 1, 1, 1, 2, 4, 0, false, 1, 1, 2},
        ResumeCase{"file added before it", 1, 1, 1, 2, 5, 0, true, 0, -1, 0},
        ResumeCase{"folder off", 1, 0, 1, 2, 5, 0, false, 0, -1, 0},
        ResumeCase{"damaged mode", 1, 3, 1, 2, 5, 0, false, 0, -1, 0},
        ResumeCase{"folder off, outside file playing", 1, 0, 1, 2, 5, 2, false, 1, 1, 2},
        ResumeCase{"resume off", 0, 1, 1, 2, 5, 0, false, 0, -1, 0},
        ResumeCase{"resume off, outside file", 0, 1, 1, 2, 5, 1, false, 0, -1, 0},
        ResumeCase{"resume damaged", 7, 1, 1, 2, 5, 0, false, 0, -1, 0},
        ResumeCase{"wrong index", 1, 1, 1, 3, 5, 0, false, 0, -1, 0},
        ResumeCase{"folder past the table", 1, 1, 40, 2, 5, 0, false, 0, -1, 0},
        ResumeCase{"negative folder", 1, 1, -1, 2, 5, 0, false, 0, -1, 0},
        ResumeCase{"index past the list", 1, 1, 1, 3000, 0, 0, false, 0, -1, 0},
        ResumeCase{"outside file, folder past the table", 1, 1, 40, 2, 5, 1, false, 1, 0, 0},
        ResumeCase{"outside file, index past the list", 1, 1, 1, 2999, 5, 1, false, 1, 0, 0},
        ResumeCase{"outside file, negative index", 1, 1, 1, -5, 5, 1, false, 1, 0, 0},
        ResumeCase{"outside file, spare folder", 1, 1, 25, 0, 0, 1, false, 1, 0, 0}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
