/*
 * Tests start_library and recount_library against files set up in a temporary tree. Each test
 * writes a state record and a folder list, starts the library, and checks the globals it fills:
 * folder settings, media counts, totals, the pending resume point, the current item, the histories
 * and what the fake player began loading ahead. Settings are stored per slot, and paired with
 * folders by their path. Writing the state file and writing the folder list are separate calls, so
 * a test can make the two disagree on purpose.
 */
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

  // Serialises the record into a buffer of exactly kSaveRecordSize bytes and writes it as the
  // state file, replacing any earlier one, so a looping test can rewrite it for every case.
  void write_state(const SaveRecord& record) const {
    std::vector<unsigned char> bytes(kSaveRecordSize);
    save_record_write(record, bytes.data());
    tree.file("settings/zt_save.dat", std::string(bytes.begin(), bytes.end()));
  }
  // Folder list naming tree folders in slots 0.. (an empty name is a free slot).
  void write_folder_list_file(const std::vector<std::string>& folders) const {
    std::string text;
    // Each entry ends in CRLF, so an empty name leaves a blank line that marks its slot as free; a
    // named folder is written as the path tree.at gives for it.
    for (const std::string& f : folders) text += (f.empty() ? "" : tree.at(f)) + "\r\n";
    tree.file("settings/zt_folderlist.txt", text);
  }
  // The folder list naming these folders, and a record that holds the same paths, as
  // the last run left them.
  SaveRecord listed_record(const std::vector<std::string>& folders) const {
    write_folder_list_file(folders);
    SaveRecord r{};
    for (size_t i = 0; i < folders.size(); i++) {
      // Only named slots get a path, so record slot i pairs with list slot i and keeps its own
      // settings.
      if (!folders[i].empty()) strcpy(r.folder_paths[i], tree.at(folders[i]).c_str());
    }
    return r;
  }
  // A stored resume point on entry index of folder's list of count files, resume on.
  void store_point(SaveRecord& r, int folder, int index, int count, const std::string& file) const {
    // A resume point counts only when resume_on_start is 1, so this switches it on as well as
    // storing the folder slot, index, file count and path.
    r.resume_on_start = 1;
    r.resume_folder = folder;
    r.resume_index = index;
    r.resume_folder_count = count;
    strcpy(r.resume_path, tree.at(file).c_str());
  }
  void media_files(const std::string& folder, int n) const {
    // Names run f10, f11, …, so index 2 is always f12.mp4, and f00.mp4, added by a resume case,
    // sorts ahead of them and shifts every index.
    for (int i = 0; i < n; i++) tree.file(folder + "/f" + std::to_string(10 + i) + ".mp4");
  }

};

// With no settings files at all, start-up creates the extension and folder lists, switches on the
// default folder, and writes no state file.
TEST_F(LibraryStart, FirstStartWritesBothListsAndEnablesTheDefaultFolder) {
  start_library();
  EXPECT_EQ(tree.read("settings/zt_ext.txt"), default_extension_file());
  std::string list = "files\r\n";
  // The default folder's line plus 24 blank ones gives 25 slots, which is why label 24 is the last
  // shown and draws "-".
  for (int i = 1; i < 25; i++) list += "\r\n";
  EXPECT_EQ(tree.read("settings/zt_folderlist.txt"), list);
  EXPECT_STREQ(folder_path[0], "files");
  EXPECT_EQ(folder_mode[0], 1);
  EXPECT_EQ(text_drawn_into(shown_label(0)), "files");
  EXPECT_EQ(text_drawn_into(shown_label(24)), "-");
  EXPECT_EQ(resume_pending, 0) << "the empty stored path is no resume point";
  EXPECT_FALSE(tree.exists("settings/zt_save.dat"));
}

TEST_F(LibraryStart, FirstStartWithFilesInTheDefaultFolderResumesNothing) {
  tree.file("files/a.mp4");
  tree.file("files/b.png");
  start_library();
  // a.mp4 counts as media and b.png as an image, one of each; both reach the totals because the
  // default folder starts on.
  EXPECT_EQ(media_count[0], 1);
  EXPECT_EQ(total_media, 1);
  EXPECT_EQ(total_images, 1);
  EXPECT_EQ(resume_pending, 0);
}

TEST_F(LibraryStart, AnEmptyStoredPathIsNoResumePoint) {
  media_files("a", 5);
  SaveRecord r = listed_record({"", "a"});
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
  // The folder's one file is counted but stays out of total_media, because the folder is off.
  EXPECT_EQ(total_media, 0);
}

// Settings that tell the folders apart by the record slot they were stored in.
void give_stored_settings(SaveRecord& r, int slot) {
  // The values tell slots apart: slot 3 gets position 1, mode 2, depth 1, offset -2, rarity 3,
  // interval 4, resume 103; offset and resume differ for every slot.
  r.folder_position[slot] = slot % 2;
  r.folder_mode[slot] = 1 + slot % 2;
  r.folder_depth[slot] = slot % 2;
  r.folder_volume_offset[slot] = slot - 5;
  r.folder_rarity[slot] = slot % 6;
  r.folder_interval[slot] = 1 + slot % 8;
  r.folder_resume_seconds[slot] = 100 + slot;
}

struct StoredSettings {
  int position, mode, depth, offset, rarity, interval, resume;
  // The defaulted comparison checks all seven fields, so any field taken from the wrong slot fails
  // the test.
  bool operator==(const StoredSettings&) const = default;
};
void PrintTo(const StoredSettings& s, std::ostream* os) {
  *os << "mode " << s.mode << " depth " << s.depth << " offset " << s.offset << " rarity "
      << s.rarity << " interval " << s.interval << " resume " << s.resume;
}
StoredSettings stored_of(const SaveRecord& r, int slot) {
  return {r.folder_position[slot], r.folder_mode[slot], r.folder_depth[slot],
          r.folder_volume_offset[slot], r.folder_rarity[slot], r.folder_interval[slot],
          r.folder_resume_seconds[slot]};
}
StoredSettings live_of(int slot) {
  return {folder_position[slot], folder_mode[slot], folder_depth[slot], folder_volume_offset[slot],
          folder_rarity[slot], folder_interval[slot], folder_resume_seconds[slot]};
}

// The two files disagree about which folder sits in which slot, as after a stop between
// writing the folder list and the state file, or a hand edit: every folder takes the
// settings stored with its own path; a path the record does not know starts from the
// defaults; each stored entry serves one folder only.
TEST_F(LibraryStart, EachFolderTakesTheSettingsStoredWithItsPath) {
  struct Case {
    const char* what;
    std::vector<std::string> stored;  // the record's paths, slots 0..
    std::vector<std::string> listed;  // the folder list's
    std::vector<int> from;            // per listed slot: the record slot it takes, -1 defaults
  };
  // Trace of "listed twice, stored once": b takes record slot 1 and the first a takes slot 0; the
  // second a finds slot 0 used and starts from defaults. In "the stored copy in place first", the
  // a at list slot 0 takes record slot 0, and the second a takes the copy at slot 2.
  const Case cases[] = {
      {"same order", {"a", "b", "c"}, {"a", "b", "c"}, {0, 1, 2}},
      {"moved up", {"a", "b", "c", "d"}, {"a", "c", "b", "d"}, {0, 2, 1, 3}},
      {"deleted", {"a", "b", "c", "d"}, {"a", "c", "d"}, {0, 2, 3}},
      {"a new path", {"a", "b"}, {"a", "n", "b"}, {0, -1, 1}},
      {"listed twice, stored once", {"a", "b"}, {"b", "a", "a"}, {1, 0, -1}},
      {"listed twice, stored twice", {"a", "x", "a"}, {"x", "a", "b", "a"}, {1, 0, -1, 2}},
      {"the stored copy in place first", {"a", "b", "a"}, {"a", "a", "b"}, {0, 2, 1}},
  };
  // Two files per folder keep the stored positions, 0 or 1, inside each list, so none is reset to
  // zero.
  for (const char* name : {"a", "b", "c", "d", "n", "x"}) media_files(name, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveRecord r{};
    for (size_t i = 0; i < c.stored.size(); i++) {
      strcpy(r.folder_paths[i], tree.at(c.stored[i]).c_str());
      give_stored_settings(r, static_cast<int>(i));
    }
    // Slot 20 is past every case's list, so it is free in each case and must come through
    // unchanged.
    give_stored_settings(r, 20);  // a free slot keeps its own values
    write_state(r);
    write_folder_list_file(c.listed);
    start_library();
    for (size_t i = 0; i < c.listed.size(); i++) {
      // A value-initialised StoredSettings is all zeros, the defaults for a path the record does
      // not know.
      StoredSettings expected = c.from[i] >= 0 ? stored_of(r, c.from[i]) : StoredSettings{};
      EXPECT_EQ(live_of(static_cast<int>(i)), expected) << "slot " << i;
    }
    EXPECT_EQ(live_of(20), stored_of(r, 20));
  }
}

// The stored resume point names its folder by slot: it follows the folder's path, and
// is no point when that folder is no longer listed.
TEST_F(LibraryStart, TheStoredResumePointFollowsItsFolder) {
  media_files("a", 3);
  media_files("b", 3);
  // The point names slot 1, folder b: listed as {b, a} it moves to slot 0, listed third it moves
  // to slot 2, and with only a listed there is no point.
  struct Case {
    std::vector<std::string> listed;
    int pending, folder;
  } cases[] = {{{"a", "b"}, 1, 1}, {{"b", "a"}, 1, 0}, {{"", "", "b"}, 1, 2}, {{"a"}, 0, -1}};
  for (const auto& c : cases) {
    SaveRecord r = listed_record({"a", "b"});
    r.folder_mode[0] = r.folder_mode[1] = 1;
    // Index 2 of b's three files is f12.mp4, so the stored path agrees with the stored index.
    store_point(r, 1, 2, 3, "b/f12.mp4");
    write_state(r);
    write_folder_list_file(c.listed);
    // Cleared first, so a value left from the previous case cannot pass the check.
    resume_pending = 0;
    start_library();
    EXPECT_EQ(resume_pending, c.pending) << c.listed.size();
    if (c.pending) {
      EXPECT_EQ(current_folder, c.folder);
      EXPECT_EQ(current_index, 2);
    }
  }
}

// Without a folder list the default folder is paired like any other, then switched on.
TEST_F(LibraryStart, TheDefaultFolderTakesItsOwnStoredSettings) {
  media_files("files", 2);
  SaveRecord r{};
  // Slot 0 stores another path, so the default folder at list slot 0 has to find its settings in
  // slot 3 by path.
  strcpy(r.folder_paths[0], "/elsewhere");
  give_stored_settings(r, 0);
  strcpy(r.folder_paths[3], "files");
  give_stored_settings(r, 3);
  write_state(r);
  start_library();
  StoredSettings expected = stored_of(r, 3);
  // The default folder is switched on after pairing, which overrides slot 3's stored mode of 2.
  expected.mode = 1;
  EXPECT_EQ(live_of(0), expected);
}

// Modes 1 and 2 count and the others do not: 10 + 5 = 15. With a switched off, the recount leaves
// b's 5.
TEST_F(LibraryStart, TotalsCountEnabledFoldersOnly) {
  media_files("a", 10);
  media_files("b", 5);
  media_files("c", 7);
  media_files("d", 3);
  SaveRecord r = listed_record({"a", "b", "c", "d"});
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
  // The histories are filled with values start-up would never produce, so the check shows that
  // every entry was rewritten.
  for (MediaHistoryEntry& e : media_history) e = {7, 7};
  media_history_cursor = 5;
  for (int& e : image_history) e = 9;
  image_history_cursor = 2;
  recount_library();
  // A recount keeps the current item as the first media entry and empties every other entry of
  // both histories.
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

// Unlike a recount, start-up leaves no entry at all, even when it takes up a resume point.
TEST_F(LibraryStart, StartUpClearsTheHistoriesWhole) {
  media_files("a", 3);
  SaveRecord r = listed_record({"a"});
  r.folder_mode[0] = 1;
  store_point(r, 0, 2, 3, "a/f12.mp4");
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
  // With 8 files, valid positions are 0 to 7; 8, 12, negative values and INT_MIN all become 0, and
  // folder b, which has no files, always ends at 0.
  struct Case {
    int stored, expected;
  } cases[] = {{12, 0}, {8, 0}, {7, 7}, {0, 0}, {-3, 0}, {-2147483647 - 1, 0}};
  for (const Case& c : cases) {
    SaveRecord r = listed_record({"a", "b"});
    r.folder_position[0] = c.stored;
    r.folder_position[1] = c.stored;  // folder b has no files
    write_state(r);
    start_library();
    EXPECT_EQ(folder_position[0], c.expected) << c.stored;
    EXPECT_EQ(folder_position[1], 0) << c.stored;
  }
}

// The resume check: the stored point (folder 1, index 2 of 5 files) against the disk,
// and the outside file of the last run (a file beside the folder, or one that is gone).
struct ResumeCase {
  const char* what;
  int resume_on_start;
  int folder_mode;
  int resume_folder, resume_index, resume_folder_count;
  // Holds the record's outside-file state; the table uses 0, 1, 2 and a damaged 77.
  int external_state;
  const char* outside_file;  // "" none; "talk.mp3" exists, "gone.mp3" does not
  // Adds f00.mp4, which sorts before f10.mp4, so index 2 names f11.mp4 rather than the stored
  // f12.mp4.
  bool add_file_before;
  int pending, folder, index;  // expected; folder -1: current item unchanged
  // The expected external_state and outside_file_stored after start-up; 1 means the outside file
  // was taken up.
  int external_after;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.what; }

class LibraryResumeCheck : public LibraryStart, public ::testing::WithParamInterface<ResumeCase> {};

// Slot 0 is left empty, so folder a sits in slot 1, matching the stored resume_folder of 1.
TEST_P(LibraryResumeCheck, TakesThePointUpOnlyWhenItStillHolds) {
  const ResumeCase& c = GetParam();
  media_files("a", 5);
  tree.file("talk.mp3");
  if (c.add_file_before) tree.file("a/f00.mp4");
  SaveRecord r = listed_record({"", "a"});
  r.folder_mode[1] = c.folder_mode;
  r.resume_on_start = c.resume_on_start;
  r.resume_folder = c.resume_folder;
  r.resume_index = c.resume_index;
  r.resume_folder_count = c.resume_folder_count;
  r.external_state = c.external_state;
  strcpy(r.resume_path, tree.at("a/f12.mp4").c_str());
  if (c.outside_file[0]) strcpy(r.external_path, tree.at(c.outside_file).c_str());
  write_state(r);
  // A sentinel current item, so the checks can tell that a rejected point left it untouched.
  current_folder = 6;
  current_index = 6;
  start_library();
  EXPECT_EQ(resume_pending, c.pending);
  EXPECT_EQ(current_folder, c.folder < 0 ? 6 : c.folder);
  EXPECT_EQ(current_index, c.folder < 0 ? 6 : c.index);
  EXPECT_EQ(external_state, c.external_after);
  EXPECT_EQ(outside_file_stored, c.external_after);
  // What the player will load first starts opening during the start-up.
  if (c.pending == 0) {
    // When no point is taken up, nothing is loaded ahead.
    EXPECT_TRUE(fake.loads_ahead.empty());
  } else if (c.external_after >= 1) {
    // Whenever the outside file is taken up, it is the one load ahead, as a sound.
    ASSERT_EQ(fake.loads_ahead.size(), 1u);
    EXPECT_EQ(fake.loads_ahead[0].path, tree.at(c.outside_file));
    EXPECT_EQ(fake.loads_ahead[0].kind, "sound");
  } else {
    ASSERT_EQ(fake.loads_ahead.size(), 1u);
    EXPECT_EQ(fake.loads_ahead[0].path, tree.at("a/f12.mp4"));
    EXPECT_EQ(fake.loads_ahead[0].kind, "picture or movie");
  }
}

// Traces: stored counts of 4 and 5 against 5 files hold, 6 does not. Folder mode 0 or 3 refuses
// the point unless an outside file in state 1 or 2 still exists. A bad folder or index with an
// outside file sets the current item to 0, 0 and still resumes the file. States 77 and a
// resume_on_start of 7 refuse everything.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryResumeCheck,
    ::testing::Values(
        ResumeCase{"unchanged", 1, 1, 1, 2, 5, 0, "", false, 1, 1, 2, 0},
        ResumeCase{"random mode", 1, 2, 1, 2, 5, 0, "", false, 1, 1, 2, 0},
        ResumeCase{"fewer files than stored", 1, 1, 1, 2, 6, 0, "", false, 0, -1, 0, 0},
        ResumeCase{"more files than stored", 1, 1, 1, 2, 4, 0, "", false, 1, 1, 2, 0},
        ResumeCase{"file added before it", 1, 1, 1, 2, 5, 0, "", true, 0, -1, 0, 0},
        ResumeCase{"folder off", 1, 0, 1, 2, 5, 0, "", false, 0, -1, 0, 0},
        ResumeCase{"damaged mode", 1, 3, 1, 2, 5, 0, "", false, 0, -1, 0, 0},
        ResumeCase{"folder off, outside file playing", 1, 0, 1, 2, 5, 2, "talk.mp3", false, 1, 1, 2, 1},
        ResumeCase{"folder off, outside file gone", 1, 0, 1, 2, 5, 2, "gone.mp3", false, 0, -1, 0, 0},
        ResumeCase{"outside file without a path", 1, 0, 1, 2, 5, 1, "", false, 0, -1, 0, 0},
        ResumeCase{"outside file gone, point holds", 1, 1, 1, 2, 5, 2, "gone.mp3", false, 1, 1, 2, 0},
        ResumeCase{"outside file of a damaged state", 1, 0, 1, 2, 5, 77, "talk.mp3", false, 0, -1, 0, 0},
        ResumeCase{"resume off", 0, 1, 1, 2, 5, 0, "", false, 0, -1, 0, 0},
        ResumeCase{"resume off, outside file", 0, 1, 1, 2, 5, 1, "talk.mp3", false, 0, -1, 0, 0},
        ResumeCase{"resume damaged", 7, 1, 1, 2, 5, 0, "", false, 0, -1, 0, 0},
        ResumeCase{"resume damaged, outside file", 7, 1, 1, 2, 5, 2, "talk.mp3", false, 0, -1, 0, 0},
        ResumeCase{"wrong index", 1, 1, 1, 3, 5, 0, "", false, 0, -1, 0, 0},
        ResumeCase{"folder past the table", 1, 1, 40, 2, 5, 0, "", false, 0, -1, 0, 0},
        ResumeCase{"negative folder", 1, 1, -1, 2, 5, 0, "", false, 0, -1, 0, 0},
        ResumeCase{"index past the list", 1, 1, 1, 3000, 0, 0, "", false, 0, -1, 0, 0},
        ResumeCase{"outside file, folder past the table", 1, 1, 40, 2, 5, 1, "talk.mp3", false, 1, 0, 0, 1},
        ResumeCase{"outside file, index past the list", 1, 1, 1, 2999, 5, 1, "talk.mp3", false, 1, 0, 0, 1},
        ResumeCase{"outside file, negative index", 1, 1, 1, -5, 5, 1, "talk.mp3", false, 1, 0, 0, 1},
        ResumeCase{"outside file, spare folder", 1, 1, 25, 0, 0, 1, "talk.mp3", false, 1, 0, 0, 1}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) {
      // Test names may only hold letters, digits and underscores, so every other character becomes
      // '_'; the cast keeps isalnum defined for negative char values.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
