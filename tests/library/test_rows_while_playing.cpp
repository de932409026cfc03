// Rows of the folder page moved or deleted while an item plays: every value the engine
// stores for the item goes to the item's own folder, in memory, in the state file and
// after a restart, and never to the folder that took its row.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "display/fade.h"
#include "library/folder_commands.h"
#include "library/folders.h"
#include "library/startup.h"
#include "library_support.h"
#include "tests/playback/playback_fixture.h"
#include "playback/engine.h"
#include "playback/item_folder.h"
#include "playback/picking.h"
#include "playback/segments.h"
#include "state/state_file.h"
#include "tests/common/full_hd.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"
#include "ui/ui.h"

namespace {

struct Settings {
  std::string path;
  int position, mode, offset, rarity, interval, resume;
  bool operator==(const Settings&) const = default;
};

void PrintTo(const Settings& s, std::ostream* os) {
  *os << s.path << ": position " << s.position << " mode " << s.mode << " offset " << s.offset
      << " rarity " << s.rarity << " interval " << s.interval << " resume " << s.resume;
}

Settings live_settings(int slot) {
  return {folder_path[slot],        folder_position[slot],      folder_mode[slot],
          folder_volume_offset[slot], folder_rarity[slot], folder_interval[slot],
          folder_resume_seconds[slot]};
}

Settings stored_settings(const SaveRecord& r, int slot) {
  return {r.folder_paths[slot],        r.folder_position[slot],     r.folder_mode[slot],
          r.folder_volume_offset[slot], r.folder_rarity[slot], r.folder_interval[slot],
          r.folder_resume_seconds[slot]};
}

class RowsWhilePlaying : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    old_dir = std::filesystem::current_path();
    std::filesystem::current_path(tree.root);
    use_settings_folder(tree);
    for (const char* name : {"A/a1.mp4", "A/a2.mp4", "B/b1.mp4", "B/b2.mp4", "C/c1.mp4"}) {
      tree.file(name);
      fake_add_movie(tree.at(name), 40000);
    }
  }

  // The last run left A (in order) playing a1 at 6 s; B is switched off and holds b2 at
  // 77 s; C is random or off.
  void start(int c_mode) {
    SaveRecord r{};
    const char* names[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; i++) strcpy(r.folder_paths[i], tree.at(names[i]).c_str());
    r.folder_mode[0] = 1;
    r.folder_resume_seconds[0] = 6;
    r.folder_volume_offset[0] = 2;
    r.folder_rarity[0] = 1;
    r.folder_interval[0] = 1;
    r.folder_position[1] = 1;
    r.folder_resume_seconds[1] = 77;
    r.folder_volume_offset[1] = -3;
    r.folder_rarity[1] = 4;
    r.folder_interval[1] = 5;
    r.folder_mode[2] = c_mode;
    r.folder_resume_seconds[2] = 12;
    r.folder_volume_offset[2] = 1;
    r.folder_rarity[2] = 2;
    r.folder_interval[2] = 2;
    r.resume_on_start = 1;
    r.resume_folder = 0;
    r.resume_index = 0;
    r.resume_folder_count = 2;
    r.resume_ms = 6000;
    strcpy(r.resume_path, tree.at("A/a1.mp4").c_str());
    r.volume = 50;
    r.zoom_percent = 100;
    r.image_time = 560;
    std::string bytes(kSaveRecordSize, 0);
    save_record_write(r, reinterpret_cast<unsigned char*>(bytes.data()));
    tree.file("settings/zt_save.dat", bytes);
    tree.file("settings/zt_folderlist.txt",
              tree.at("A") + "\r\n" + tree.at("B") + "\r\n" + tree.at("C") + "\r\n");
    start_library();
    a = live_settings(0);
    b = live_settings(1);
    c = live_settings(2);
  }

  void TearDown() override {
    std::filesystem::current_path(old_dir);
    PlaybackTest::TearDown();
  }

  int command(int id, int row = 0) {
    command_cooldown = 0;
    button_row = row;
    button_command = id;
    return dispatch_command();
  }

  bool plays(const std::string& name) { return is_playing() && playing_path() == tree.at(name); }

  SaveRecord stored() {
    std::string bytes = tree.read("settings/zt_save.dat");
    SaveRecord r{};
    EXPECT_EQ(bytes.size(), static_cast<size_t>(kSaveRecordSize));
    if (bytes.size() == kSaveRecordSize) {
      save_record_read(reinterpret_cast<const unsigned char*>(bytes.data()), r);
    }
    return r;
  }

  // A new run of the program on the files as they stand.
  void restart() {
    for (int i = 0; i < kFolderSlots; i++) {
      folder_path[i][0] = 0;
      folder_rarity[i] = folder_interval[i] = folder_volume_offset[i] = 0;
      folder_resume_seconds[i] = folder_depth[i] = folder_mode[i] = folder_position[i] = 0;
    }
    save_record = SaveRecord{};
    resume_pending = 0;
    current_folder = current_index = 0;
    start_library();
  }

  TempTree tree;
  std::filesystem::path old_dir;
  Settings a, b, c;  // as stored by the last run
};

TEST_F(RowsWhilePlaying, AFolderMovedAboveThePlayingOneKeepsItsValues) {
  start(0);
  ASSERT_EQ(resume_pending, 1);
  ASSERT_TRUE(run_until([&] { return plays("A/a1.mp4"); }, 2000));
  int handle = media_handle;

  command(kCmdSelectRow, 1);
  command(kCmdMoveRowUp, 1);
  ASSERT_EQ(live_settings(0).path, b.path);
  ASSERT_EQ(live_settings(1).path, a.path);
  EXPECT_EQ(current_folder, 1) << "the item follows its folder";
  EXPECT_EQ(media_handle, handle) << "and plays on";

  // Three seeks of 5 s: each stores the point it left in the item's folder.
  run_ms(1000);
  for (int i = 0; i < 3; i++) {
    command(kCmdSeekForward);
    run_ms(400);
  }
  EXPECT_GE(play_ms, 22000);
  EXPECT_EQ(folder_resume_seconds[1], play_ms / 1000);
  EXPECT_EQ(live_settings(0), b);
  EXPECT_EQ(live_settings(2), c);

  command(kCmdClosePage);
  SaveRecord r = stored();
  EXPECT_EQ(stored_settings(r, 0), b);
  EXPECT_EQ(stored_settings(r, 1), live_settings(1));
  EXPECT_EQ(stored_settings(r, 2), c);
  EXPECT_EQ(r.resume_folder, 1);
  EXPECT_STREQ(r.resume_path, tree.at("A/a1.mp4").c_str());

  // The item plays out: A's point is cleared and its in-order position steps to a2.
  ASSERT_TRUE(run_until([&] { return plays("A/a2.mp4"); }, 30000));
  EXPECT_EQ(folder_position[1], 1);
  EXPECT_LE(folder_resume_seconds[1], 1);
  EXPECT_EQ(live_settings(0), b);

  // Next: A steps on round to a1, and the choose writes the state file.
  ASSERT_TRUE(run_until([&] { return media_on == 1; }, 1000));
  command(kCmdNextItem);
  ASSERT_TRUE(run_until([&] { return plays("A/a1.mp4"); }, 3000));
  EXPECT_EQ(folder_position[1], 0);
  EXPECT_EQ(live_settings(0), b);
  Settings a_now = live_settings(1);
  r = stored();
  EXPECT_EQ(stored_settings(r, 0), b);
  EXPECT_EQ(r.resume_folder, 1);
  EXPECT_EQ(r.resume_index, 0);

  // Killed now and started again: each folder has its own values, and the point resumed
  // is A's a1, not a file of the folder that took A's old row.
  restart();
  EXPECT_EQ(live_settings(0), b);
  EXPECT_EQ(live_settings(1), a_now);
  EXPECT_EQ(live_settings(2), c);
  ASSERT_EQ(resume_pending, 1);
  EXPECT_EQ(current_folder, 1);
  EXPECT_STREQ(media_list[current_folder][current_index], tree.at("A/a1.mp4").c_str());
}

TEST_F(RowsWhilePlaying, ThePlayingFoldersRowDeletedPlaysOnWritingNowhere) {
  start(2);
  ASSERT_TRUE(run_until([&] { return plays("A/a1.mp4"); }, 2000));
  int handle = media_handle;

  command(kCmdSelectRow, 0);
  command(kCmdDeleteFolder, 0);
  command(kCmdDeleteFolder, 0);
  ASSERT_EQ(live_settings(0).path, b.path);
  ASSERT_EQ(live_settings(1).path, c.path);
  EXPECT_EQ(current_folder, kNoFolder);
  EXPECT_EQ(media_handle, handle);

  run_ms(1000);
  for (int i = 0; i < 2; i++) {
    command(kCmdSeekForward);
    run_ms(400);
  }
  EXPECT_TRUE(plays("A/a1.mp4")) << "the item plays on";
  EXPECT_GE(play_ms, 16000);
  EXPECT_EQ(live_settings(0), b);
  EXPECT_EQ(live_settings(1), c);

  command(kCmdClosePage);
  SaveRecord r = stored();
  EXPECT_EQ(stored_settings(r, 0), b);
  EXPECT_EQ(stored_settings(r, 1), c);
  EXPECT_STREQ(r.resume_path, "") << "a point in no folder is no point";

  // Its end writes nothing either; the next pick comes from the folders that are left.
  ASSERT_TRUE(run_until([&] { return plays("C/c1.mp4"); }, 30000));
  EXPECT_EQ(live_settings(0), b);
  EXPECT_EQ(current_folder, 1);
  EXPECT_TRUE(item_folder_holds());
}

// A row deleted after its item was chosen but before its load began: that item is
// chosen anew rather than loaded from the row's old place.
TEST_F(RowsWhilePlaying, AnItemWhoseRowWentBeforeItsLoadIsChosenAnew) {
  start(2);
  resume_pending = 0;
  folder_mode[0] = 0;  // only C is picked
  recount_library();
  frame();
  ASSERT_EQ(media_state, kMediaClassify);
  ASSERT_EQ(current_folder, 2);
  load_kind = kLoadImage;  // an image load holds the item back for a frame
  frame();
  load_kind = kLoadNone;
  command(kCmdSelectRow, 2);
  command(kCmdDeleteFolder, 2);
  command(kCmdDeleteFolder, 2);
  EXPECT_EQ(current_folder, kNoFolder);
  frame();
  EXPECT_EQ(media_state, kMediaIdle);
  EXPECT_TRUE(fake_av.loads.empty()) << "nothing was loaded from the freed row";
}

// Whatever renumbers the rows, an engine write reaches the item's own folder or none.
TEST(ItemFolder, WritesReachOnlyTheFolderTheItemCameFrom) {
  current_folder = 3;
  take_item_folder();
  write_item_folder(folder_resume_seconds, 40);
  EXPECT_EQ(folder_resume_seconds[3], 40);

  std::swap(folder_id[3], folder_id[4]);  // rows exchanged behind the engine's back
  write_item_folder(folder_resume_seconds, 50);
  write_item_folder(folder_position, 7);
  EXPECT_EQ(folder_resume_seconds[3], 40);
  EXPECT_EQ(folder_position[3], 0);
  EXPECT_EQ(folder_resume_seconds[4], 0);

  int new_slot[kFolderSlots];
  for (int s = 0; s < kFolderSlots; s++) new_slot[s] = s;
  new_slot[3] = 4;
  new_slot[4] = 3;
  follow_moved_rows(new_slot);
  EXPECT_EQ(current_folder, 4);
  write_item_folder(folder_resume_seconds, 60);
  EXPECT_EQ(folder_resume_seconds[4], 60);

  current_folder = kNoFolder;
  write_item_folder(folder_resume_seconds, 70);
  for (int s = 0; s < kFolderSlots; s++) EXPECT_NE(folder_resume_seconds[s], 70) << s;
}

// The history, the folder the next pick refuses and a waiting resume point follow too.
TEST(ItemFolder, HistoryRefusalAndWaitingPointFollowTheirFolders) {
  current_folder = 2;
  current_index = 5;
  take_item_folder();
  media_history[0] = {2, 5};
  media_history[1] = {0, 1};
  media_history[2] = {1, 3};
  media_history[3] = {-1, 0};
  last_folder = 1;
  resume_pending = 1;
  // Row 1 deleted: rows 2.. move up one.
  int new_slot[kFolderSlots];
  for (int s = 0; s < kFolderSlots; s++) new_slot[s] = s < 1 ? s : s - 1;
  new_slot[1] = kNoFolder;
  follow_moved_rows(new_slot);
  EXPECT_EQ(current_folder, 1);
  EXPECT_EQ(resume_pending, 1);
  EXPECT_EQ(media_history[0].folder, 1);
  EXPECT_EQ(media_history[0].index, 5);
  EXPECT_EQ(media_history[1].folder, 0);
  EXPECT_EQ(media_history[2].folder, -1) << "an entry of the deleted folder is emptied";
  EXPECT_EQ(media_history[2].index, 0);
  EXPECT_EQ(media_history[3].folder, -1);
  EXPECT_EQ(last_folder, kNoFolder);
  // Now the waiting point's own row goes: it is given up.
  for (int s = 0; s < kFolderSlots; s++) new_slot[s] = s < 1 ? s : s - 1;
  new_slot[1] = kNoFolder;
  follow_moved_rows(new_slot);
  EXPECT_EQ(current_folder, kNoFolder);
  EXPECT_EQ(resume_pending, 0);
}

}  // namespace
