// Scans on a disk that sleeps: the folders are read by the kit while frames go on,
// and the start-up or folder edit that asked for them is carried out once they are in.
// Until then the folder table and the lists stay as they were and commands go back
// untouched, as during a background load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/layout.h"
#include "library/extensions.h"
#include "library/folder_commands.h"
#include "library/folders.h"
#include "library/incoming.h"
#include "library/pending_scan.h"
#include "library/scan.h"
#include "library/startup.h"
#include "library_support.h"
#include "platform/av/bounds.h"
#include "platform/posix/posix.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/segments.h"
#include "playback/volume.h"
#include "state/state_file.h"
#include "tests/common/hung_device.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"
#include "ui/ui.h"

namespace {

class PendingScan : public InTempTree {
 protected:
  void SetUp() override {
    InTempTree::SetUp();
    layout_cap_width = 1920;
    layout_cap_height = 1080;
    compute_layout(1920, 1080);
    ui_font = CreateFontToHandle(nullptr, 38, 9, kFontAntialiased, 0, -1, 0, -1);
    posix_test_disk_at_once(false);
    posix_test_hold_background(true);
  }
  void TearDown() override {
    answer_again();
    posix_test_hold_background(false);
    posix_test_wait_background();
    InTempTree::TearDown();
  }

  // The disk wakes: the kit reads, and frames go on until the waiting edit is done.
  void disk_wakes() {
    posix_test_hold_background(false);
    for (int i = 0; i < 10 && folder_scan_pending(); i++) {
      posix_test_wait_background();
      continue_folder_scan();
    }
    ASSERT_EQ(folder_scan_pending(), 0);
  }
  void disk_sleeps() { posix_test_hold_background(true); }

  void frames(int n) {
    for (int i = 0; i < n; i++) {
      fake_advance(17);
      continue_folder_scan();
      playback_update(1.0, 0.0);
    }
  }

  // Frames of a second each while the disk answers what it can.
  void seconds(int n) {
    posix_test_hold_background(false);
    for (int i = 0; i < n; i++) {
      posix_test_wait_background();
      fake_advance(1000);
      continue_folder_scan();
      playback_update(1.0, 0.0);
    }
  }

  void write_state(const SaveRecord& record) const {
    std::vector<unsigned char> bytes(kSaveRecordSize);
    save_record_write(record, bytes.data());
    tree.file("settings/zt_save.dat", std::string(bytes.begin(), bytes.end()));
  }
  // Folders in slots 0.., in order, each with n movies and a picture; the state file
  // holds the same paths.
  SaveRecord folders(const std::vector<std::string>& names, int n = 3) const {
    SaveRecord r{};
    std::string list;
    for (size_t i = 0; i < names.size(); i++) {
      for (int k = 0; k < n; k++) tree.file(names[i] + "/m" + std::to_string(k) + ".mp4");
      tree.file(names[i] + "/p.png");
      list += tree.at(names[i]) + "\r\n";
      strcpy(r.folder_paths[i], tree.at(names[i]).c_str());
      r.folder_mode[i] = 1;
    }
    tree.file("settings/zt_folderlist.txt", list);
    return r;
  }
  // A started library on these folders, with nothing asleep.
  void started_with(const std::vector<std::string>& names) {
    write_state(folders(names));
    start_library();
    disk_wakes();
    ASSERT_EQ(library_ready(), 1);
  }

  int command(int id, int row = 0) {
    command_cooldown = 0;
    button_row = row;
    button_command = id;
    return dispatch_command();
  }
};

TEST_F(PendingScan, TheStartUpWaitsForItsFoldersThenTakesUpTheResumePoint) {
  SaveRecord r = folders({"a"});
  r.resume_on_start = 1;
  r.resume_folder = 0;
  r.resume_index = 1;
  r.resume_folder_count = 3;
  strcpy(r.resume_path, tree.at("a/m1.mp4").c_str());
  write_state(r);
  fake_add_movie(tree.at("a/m1.mp4"), 20000);

  start_library();
  EXPECT_EQ(library_ready(), 0);
  EXPECT_EQ(folder_scan_pending(), 1);
  frames(30);
  EXPECT_EQ(media_count[0], 0);
  EXPECT_EQ(total_media, 0);
  EXPECT_EQ(resume_pending, 0);
  EXPECT_EQ(media_state, kMediaIdle) << "nothing is chosen before the folders are read";
  EXPECT_TRUE(fake_av.loads.empty());
  EXPECT_TRUE(fake.loads_ahead.empty());

  disk_wakes();
  EXPECT_EQ(library_ready(), 1);
  EXPECT_EQ(media_count[0], 3);
  EXPECT_EQ(total_media, 3);
  EXPECT_EQ(image_count[0], 1);
  EXPECT_EQ(resume_pending, 1);
  EXPECT_EQ(current_index, 1);
  frames(5);
  ASSERT_FALSE(fake_av.loads.empty());
  EXPECT_EQ(fake_av.loads[0], tree.at("a/m1.mp4"));
}

// The outside file of the last run is checked on the disk too, beside the folders;
// until both have answered nothing plays, not even the outside file.
TEST_F(PendingScan, AStoredOutsideFileWaitsForItsCheck) {
  for (bool there : {true, false}) {
    SCOPED_TRACE(there ? "the file is there" : "the file is gone");
    fake_reset();
    posix_test_disk_at_once(false);
    disk_sleeps();
    resume_pending = 0;
    SaveRecord r = folders({"a"});
    r.resume_on_start = 1;
    r.external_state = kOutsideChosen;
    std::string outside = tree.at(there ? "elsewhere/clip.mp4" : "gone/clip.mp4");
    if (there) tree.file("elsewhere/clip.mp4");
    strcpy(r.external_path, outside.c_str());
    write_state(r);
    fake_add_movie(outside, 20000);
    start_library();
    frames(20);
    EXPECT_TRUE(fake_av.loads.empty());
    disk_wakes();
    EXPECT_EQ(external_state, there ? kOutsideRequested : kOutsideNone);
    EXPECT_EQ(resume_pending, there ? 1 : 0);
  }
}

// While a rescan waits, the folder edits made meanwhile wait behind it and follow it in
// order; other commands act at once.
TEST_F(PendingScan, EditsMadeWhileARescanWaitsFollowIt) {
  started_with({"a", "b"});
  disk_sleeps();
  tree.file("a/new.mp4");
  tree.file("b/sub/deep.mp4");
  EXPECT_EQ(command(kCmdRescan), kCmdRescan);
  EXPECT_EQ(folder_scan_pending(), 1);
  EXPECT_EQ(media_count[0], 3);
  const int volume_before = volume;

  for (int id : {kCmdFolderMode, kCmdFolderDepth, kCmdRescan}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(command(id, 1), id);
    EXPECT_GT(command_cooldown, 0) << "taken as any command is";
  }
  EXPECT_EQ(folder_mode[1], 1);
  EXPECT_EQ(folder_depth[1], 0);
  command(kCmdVolumeUp);
  command(kCmdShowSettings);
  EXPECT_GT(volume, volume_before) << "a command that edits no folder acts at once";
  EXPECT_EQ(menu_page, kPageSettings);

  disk_wakes();
  EXPECT_EQ(media_count[0], 4);
  EXPECT_EQ(folder_mode[1], 2);
  EXPECT_EQ(folder_depth[1], 1);
  EXPECT_EQ(media_count[1], 4) << "the depth's own scan reached the sub-folder";
  EXPECT_EQ(total_media, 8);
  EXPECT_EQ(command(kCmdFolderMode, 1), kCmdFolderMode);
  EXPECT_EQ(folder_mode[1], 0) << "once nothing waits, an edit acts at once";
}

// Edits made while a scan waits act on the folder their row showed when they were made,
// wherever the edits before them have moved it.
TEST_F(PendingScan, EditsThatWaitActOnTheFolderOfTheirRow) {
  struct Press {
    int id;
    int row;
  };
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::vector<std::string> paths;  // rows 0.. afterwards
    std::vector<int> modes, positions;
  } cases[] = {
      {"delete a, then b's mode", {{kCmdDeleteFolder, 0}, {kCmdDeleteFolder, 0}, {kCmdFolderMode, 1}},
       {"b", "c"}, {2, 1}, {0, 0}},
      {"b moved up, then a's position", {{kCmdMoveRowUp, 1}, {kCmdPositionUp, 0}}, {"b", "a", "c"}, {1, 1, 1}, {0, 1, 0}},
      {"a deleted, then its mode: dropped with it", {{kCmdDeleteFolder, 0}, {kCmdDeleteFolder, 0}, {kCmdFolderMode, 0}},
       {"b", "c"}, {1, 1}, {0, 0}},
      {"a held position: every step", {{kCmdPositionUp, 0}, {kCmdPositionUp, 0}, {kCmdPositionUp, 0}, {kCmdPositionUp, 0}},
       {"a", "b", "c"}, {1, 1, 1}, {1, 0, 0}},
      {"c moved up twice", {{kCmdMoveRowUp, 2}, {kCmdMoveRowUp, 2}}, {"c", "a", "b"}, {1, 1, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_reset();
    posix_test_disk_at_once(false);
    posix_test_hold_background(false);
    selected_row = -1;
    delete_row = -1;
    for (int i = 0; i < kFolderSlots; i++) folder_path[i][0] = 0;
    started_with({"a", "b", "c"});
    disk_sleeps();
    command(kCmdRescan);
    for (const Press& p : c.presses) command(p.id, p.row);
    EXPECT_EQ(std::string(folder_path[0]), tree.at("a")) << "nothing moves while the scan waits";
    disk_wakes();
    for (size_t r = 0; r < c.paths.size(); r++) {
      EXPECT_EQ(std::string(folder_path[r]), tree.at(c.paths[r])) << r;
      EXPECT_EQ(folder_mode[r], c.modes[r]) << r;
      EXPECT_EQ(folder_position[r], c.positions[r]) << r;
    }
    EXPECT_STREQ(folder_path[c.paths.size()], "");
  }
}

// A folder whose device never answers: past the stall limit the start-up goes on
// without it (its row kept, counted empty) and the other folder plays. A rescan while
// it still hangs waits the limit again, the edits made meanwhile follow it, and once
// the device answers a later scan reads the folder.
TEST_F(PendingScan, AFolderThatNeverAnswersIsLeftOutAndTheOthersPlay) {
  const int stall = static_cast<int>(kLoadStallSeconds);
  write_state(folders({"a", "b"}));
  for (int k = 0; k < 3; k++) fake_add_movie(tree.at("b/m" + std::to_string(k) + ".mp4"), 200000);
  hang_folder(tree.at("a"));
  start_library();
  seconds(stall - 1);
  EXPECT_EQ(library_ready(), 0) << "a folder is waited for the stall limit";
  seconds(2);
  ASSERT_EQ(library_ready(), 1);
  EXPECT_EQ(std::string(folder_path[0]), tree.at("a"));
  EXPECT_EQ(folder_mode[0], 1);
  EXPECT_EQ(media_count[0], 0);
  EXPECT_EQ(media_count[1], 3);
  frames(10);
  ASSERT_FALSE(fake_av.loads.empty());
  EXPECT_EQ(fake_av.loads[0].rfind(tree.at("b/"), 0), 0u) << fake_av.loads[0];
  EXPECT_EQ(media_state, kMediaMoviePlaying);

  command(kCmdRescan);
  seconds(1);
  EXPECT_EQ(folder_scan_pending(), 1);
  command(kCmdFolderMode, 1);
  command(kCmdCycleInterval, 0);
  seconds(stall);
  EXPECT_EQ(folder_scan_pending(), 0);
  EXPECT_EQ(folder_mode[1], 2);
  EXPECT_EQ(folder_interval[0], 1);
  EXPECT_EQ(media_count[0], 0);
  EXPECT_EQ(media_count[1], 3);
  EXPECT_EQ(posix_test_device_waits(), 1) << "asked again, the folder waited for the read on its way";
  EXPECT_LE(posix_test_read_threads(), kReadThreads);

  answer_again();
  command(kCmdRescan);
  disk_wakes();
  EXPECT_EQ(media_count[0], 3);
}

struct TableState {
  std::vector<std::string> paths;
  std::vector<int> media, images, depths;
  int only_images;
  std::string list_file;
  bool operator==(const TableState&) const = default;
};

TableState table_state(const TempTree& tree) {
  TableState s;
  for (int i = 0; i < 4; i++) {
    s.paths.push_back(folder_path[i]);
    s.media.push_back(media_count[i]);
    s.images.push_back(image_count[i]);
    s.depths.push_back(folder_depth[i]);
  }
  s.only_images = images_only;
  s.list_file = tree.read("settings/zt_folderlist.txt");
  return s;
}

struct EditCase {
  const char* name;
  std::function<void()> prepare;  // before the disk sleeps
  std::function<void(PendingScan*, const TempTree&)> edit;
  std::function<void(const TempTree&)> check;
};

// Every edit that scans leaves the table alone while its folders are read, then does
// what it always did; the lists are those a scan of the awake disk gives.
TEST_F(PendingScan, FolderEditsWaitForTheirFoldersThenDoWhatTheyDo) {
  auto on_row = [](int id, int row) {
    command_cooldown = 0;
    button_row = row;
    button_command = id;
    dispatch_command();
  };
  const EditCase cases[] = {
      {"rescan", nullptr, [&](PendingScan*, const TempTree& t) { t.file("a/new.mp4"); on_row(kCmdRescan, 0); },
       [](const TempTree&) { EXPECT_EQ(media_count[0], 4); }},
      {"depth", nullptr, [&](PendingScan*, const TempTree&) { on_row(kCmdFolderDepth, 0); },
       [](const TempTree&) {
         EXPECT_EQ(folder_depth[0], 1);
         EXPECT_EQ(media_count[0], 4);
       }},
      {"deeper past a link back up", [] { folder_depth[0] = 1; },
       [&](PendingScan*, const TempTree&) { on_row(kCmdFolderDepth, 0); },
       [](const TempTree&) {
         EXPECT_EQ(folder_depth[0], 2);
         EXPECT_EQ(media_count[0], 5);
       }},
      {"delete", nullptr, [&](PendingScan*, const TempTree&) {
         on_row(kCmdDeleteFolder, 0);
         on_row(kCmdDeleteFolder, 0);
       },
       [](const TempTree& t) {
         EXPECT_EQ(std::string(folder_path[0]), t.at("b"));
         EXPECT_EQ(media_count[0], 3);
         EXPECT_EQ(media_count[1], 0);
       }},
      {"move up", nullptr, [&](PendingScan*, const TempTree&) { on_row(kCmdMoveRowUp, 1); },
       [](const TempTree& t) {
         EXPECT_EQ(std::string(folder_path[0]), t.at("b"));
         EXPECT_EQ(std::string(folder_path[1]), t.at("a"));
         EXPECT_EQ(media_count[1], 3);
         EXPECT_EQ(std::string(media_list[0][0]), t.at("b/m0.mp4"));
       }},
      {"images only", nullptr, [&](PendingScan*, const TempTree&) { on_row(kCmdImagesOnly, 0); },
       [](const TempTree&) {
         EXPECT_EQ(images_only, 1);
         EXPECT_EQ(image_count[0], 0);
       }},
      {"folder added", nullptr, [&](PendingScan*, const TempTree& t) {
         t.file("c/one.mp4");
         accept_path(t.at("c").c_str());
       },
       [](const TempTree& t) {
         EXPECT_EQ(std::string(folder_path[2]), t.at("c"));
         EXPECT_EQ(media_count[2], 1);
         EXPECT_NE(t.read("settings/zt_folderlist.txt").find(t.at("c")), std::string::npos);
       }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree t;
    use_settings_folder(t);
    fake_reset();
    posix_test_disk_at_once(false);
    for (int i = 0; i < kFolderSlots; i++) {
      folder_path[i][0] = 0;
      folder_depth[i] = 0;
      folder_mode[i] = 0;
      folder_position[i] = 0;
    }
    images_only = 0;
    // a: three movies and a picture, one movie a level down and one two levels down,
    // beside a link from the first level back up to a.
    for (const char* f : {"a/m0.mp4", "a/m1.mp4", "a/m2.mp4", "a/p.png", "a/sub/s.mp4", "a/sub/deep/d.mp4"}) t.file(f);
    for (const char* f : {"b/m0.mp4", "b/m1.mp4", "b/m2.mp4"}) t.file(f);
    ASSERT_EQ(symlink(t.at("a").c_str(), t.at("a/sub/up").c_str()), 0);
    t.file("settings/zt_folderlist.txt", t.at("a") + "\r\n" + t.at("b") + "\r\n");
    start_library();
    disk_wakes();
    if (c.prepare) c.prepare();

    disk_sleeps();
    TableState before = table_state(t);
    c.edit(this, t);
    EXPECT_EQ(folder_scan_pending(), 1);
    EXPECT_EQ(table_state(t), before) << "nothing changes while the folders are read";
    disk_wakes();
    c.check(t);

    // The same lists as a scan straight from the disk.
    std::vector<std::string> read_ahead;
    for (int i = 0; i < 4; i++) {
      for (int k = 0; k < media_count[i]; k++) read_ahead.push_back(media_list[i][k]);
      for (int k = 0; k < image_count[i]; k++) read_ahead.push_back(image_list[i][k]);
    }
    posix_test_disk_at_once(true);
    rescan_library();
    std::vector<std::string> straight;
    for (int i = 0; i < 4; i++) {
      for (int k = 0; k < media_count[i]; k++) straight.push_back(media_list[i][k]);
      for (int k = 0; k < image_count[i]; k++) straight.push_back(image_list[i][k]);
    }
    EXPECT_EQ(read_ahead, straight);
  }
}

}  // namespace
