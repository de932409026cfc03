// The folder page's row commands on real folders: settings, delete with its arm,
// move up, rescan, and the folder list and state file kept in step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/folder_commands.h"
#include "library/folders.h"
#include "library/incoming.h"
#include "library/scan.h"
#include "library/startup.h"
#include "library_support.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "state/state_file.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"
#include "ui/ui.h"

namespace {

class FolderCommands : public InTempTree {
 protected:
  // Folders named in slots 0.. with n media files and one picture each, then start-up.
  void start_with(const std::vector<std::string>& names, int files = 3) {
    std::string list;
    for (const std::string& name : names) {
      for (int i = 0; i < files; i++) tree.file(name + "/m" + std::to_string(i) + ".mp4");
      tree.file(name + "/p.png");
      list += tree.at(name) + "\r\n";
    }
    tree.file("settings/zt_folderlist.txt", list);
    start_library();
    for (size_t i = 0; i < names.size(); i++) folder_mode[i] = 1;
    recount_library();
  }
  int on_row(int id, int row) {
    command_cooldown = 0;
    button_row = row;
    button_command = id;
    return dispatch_command();
  }
  std::string listed(int slot) const {
    std::string text = tree.read("settings/zt_folderlist.txt");
    size_t at = 0;
    for (int i = 0; i < slot; i++) at = text.find("\r\n", at) + 2;
    return text.substr(at, text.find("\r\n", at) - at);
  }
  // Distinct settings for each slot, from its number.
  static void give_settings(int slot) {
    folder_rarity[slot] = slot % 6;
    folder_interval[slot] = (slot + 1) % 9;
    folder_volume_offset[slot] = slot - 4;
    folder_resume_seconds[slot] = 100 + slot;
    folder_depth[slot] = slot % 3;
    folder_mode[slot] = 1 + slot % 2;
  }
  struct Settings {
    std::string path;
    int rarity, interval, offset, resume, depth, mode;
    bool operator==(const Settings&) const = default;
  };
  static Settings settings_of(int slot) {
    return {folder_path[slot], folder_rarity[slot], folder_interval[slot],
            folder_volume_offset[slot], folder_resume_seconds[slot], folder_depth[slot],
            folder_mode[slot]};
  }
  // A new run of the program: every table as a fresh process has it, then start-up.
  static void restart() {
    for (int i = 0; i < kFolderSlots; i++) {
      folder_path[i][0] = 0;
      folder_rarity[i] = folder_interval[i] = folder_volume_offset[i] = 0;
      folder_resume_seconds[i] = folder_depth[i] = folder_mode[i] = folder_position[i] = 0;
    }
    start_library();
  }
};

}  // namespace

TEST_F(FolderCommands, DeleteArmsThenDeletesWithinItsTime) {
  start_with({"a", "b", "c", "d", "e"});
  for (int i = 0; i < 5; i++) give_settings(i);
  Settings e = settings_of(4);
  int e_label = shown_label(4);
  on_row(kCmdSelectRow, 3);
  EXPECT_EQ(selected_row, 3);
  EXPECT_EQ(command_cooldown, 500);
  on_row(kCmdDeleteFolder, 3);
  EXPECT_EQ(delete_row, 3) << "the first press only arms";
  EXPECT_EQ(command_cooldown, 500);
  count_delete_arm(1400);
  on_row(kCmdDeleteFolder, 3);
  EXPECT_EQ(settings_of(3), e) << "the rows below moved up with their settings";
  EXPECT_EQ(shown_label(3), e_label);
  EXPECT_EQ(folder_path[4][0], 0);
  EXPECT_EQ(text_drawn_into(shown_label(24)), "-");
  EXPECT_NE(folder_label[24], e_label);
  EXPECT_EQ(listed(3), tree.at("e"));
  EXPECT_EQ(listed(4), "");
  EXPECT_EQ(selected_row, -1);
  EXPECT_EQ(delete_row, -1);
  EXPECT_EQ(total_media, 12);
  // Too late: the arm lapsed, and the next press arms again; another row re-arms.
  on_row(kCmdDeleteFolder, 1);
  count_delete_arm(1501);
  EXPECT_EQ(delete_row, -1);
  EXPECT_EQ(delete_armed_ms, 0) << "the lapse itself leaves nothing counted";
  count_delete_arm(17);
  EXPECT_EQ(delete_armed_ms, 0) << "held at 0 while nothing is armed";
  on_row(kCmdDeleteFolder, 1);
  EXPECT_EQ(delete_row, 1);
  count_delete_arm(1000);
  on_row(kCmdDeleteFolder, 2);
  EXPECT_EQ(delete_row, 2);
  EXPECT_EQ(delete_armed_ms, 0);
  EXPECT_STREQ(folder_path[1], tree.at("b").c_str());
}

TEST_F(FolderCommands, DeleteOfTheLastRowOnlyEmptiesIt) {
  start_with({"a"});
  strcpy(folder_path[24], tree.at("a").c_str());
  render_folder_label(24);
  on_row(kCmdDeleteFolder, 24);
  on_row(kCmdDeleteFolder, 24);
  EXPECT_EQ(folder_path[24][0], 0);
  EXPECT_EQ(text_drawn_into(shown_label(24)), "-");
  EXPECT_STREQ(folder_path[0], tree.at("a").c_str());
}

TEST_F(FolderCommands, MoveUpExchangesTwoRows) {
  start_with({"a", "b", "c", "d", "e", "f"});
  for (int i = 0; i < 6; i++) give_settings(i);
  Settings four = settings_of(4), five = settings_of(5);
  on_row(kCmdSelectRow, 5);
  on_row(kCmdMoveRowUp, 5);
  EXPECT_EQ(settings_of(4), five);
  EXPECT_EQ(settings_of(5), four);
  EXPECT_EQ(selected_row, 4) << "the selection follows the folder";
  EXPECT_EQ(listed(4), tree.at("f"));
  EXPECT_EQ(listed(5), tree.at("e"));
  // The first row, and a free row, do not move.
  Settings first = settings_of(0);
  on_row(kCmdMoveRowUp, 0);
  EXPECT_EQ(settings_of(0), first);
  on_row(kCmdMoveRowUp, 7);
  EXPECT_EQ(folder_path[6][0], 0);
  EXPECT_EQ(command_cooldown, 250);
}

// A start makes no label; each row's label, made when first shown, names the folder
// the row holds then, through moves, deletes and a folder dropped in, whether the
// edit came before the label was first shown or after.
TEST_F(FolderCommands, LabelsAreMadeWhenShownAndFollowTheirFolders) {
  start_with({"a", "b", "c"});
  EXPECT_EQ(fake_count_draws("text"), 0) << "no label is made at the start";
  EXPECT_EQ(folder_label[0], kLabelDue);
  on_row(kCmdMoveRowUp, 2);  // before any is shown
  EXPECT_EQ(text_drawn_into(shown_label(1)), "c");
  EXPECT_EQ(text_drawn_into(shown_label(2)), "b");
  EXPECT_EQ(text_drawn_into(shown_label(0)), "a");
  const int c_label = shown_label(1);
  const int draws = fake_count_draws("text");
  EXPECT_EQ(shown_label(1), c_label) << "shown again, it is not made again";
  EXPECT_EQ(fake_count_draws("text"), draws);
  on_row(kCmdMoveRowUp, 1);  // after they were shown: the label moves with its folder
  EXPECT_EQ(shown_label(0), c_label);
  EXPECT_EQ(text_drawn_into(shown_label(1)), "a");
  on_row(kCmdDeleteFolder, 0);
  on_row(kCmdDeleteFolder, 0);
  EXPECT_EQ(fake.images.count(c_label), 0u) << "the deleted row's label is released";
  EXPECT_EQ(text_drawn_into(shown_label(0)), "a");
  EXPECT_EQ(text_drawn_into(shown_label(1)), "b");
  EXPECT_EQ(text_drawn_into(shown_label(2)), "-");
  EXPECT_EQ(text_drawn_into(shown_label(24)), "-");
  tree.file("d/m.mp4");
  const int free_label = shown_label(2);
  accept_path(tree.at("d").c_str());
  EXPECT_EQ(fake.images.count(free_label), 0u) << "the free row's old label is released";
  EXPECT_EQ(text_drawn_into(shown_label(2)), "d");
}

// The state file keeps each folder's settings by slot. After a row is deleted or
// moved, a quit that writes nothing more (Ctrl+Q, a crash) must not hand one
// folder's settings to another at the next start, not even when the program was
// killed after writing the folder list and before writing the state file.
TEST_F(FolderCommands, EachFolderKeepsItsSettingsAcrossARestartAfterRowsMoved) {
  struct Case {
    int command;
    int row;
    std::vector<int> order;  // old slots in their new order
  };
  const Case cases[] = {
      {kCmdDeleteFolder, 1, {0, 2, 3}},
      {kCmdMoveRowUp, 3, {0, 1, 3, 2}},
      {kCmdMoveRowUp, 1, {1, 0, 2, 3}},
  };
  for (const Case& c : cases) {
    for (bool record_written : {true, false}) {
      SCOPED_TRACE("command " + std::to_string(c.command) + " on row " + std::to_string(c.row) +
                   (record_written ? "" : ", killed before the state file was written"));
      start_with({"a", "b", "c", "d"});
      for (int i = 0; i < 4; i++) give_settings(i);
      save_state();  // as the last chosen item left it
      const std::string record_before = tree.read("settings/zt_save.dat");
      std::vector<Settings> before;
      for (int i = 0; i < 4; i++) before.push_back(settings_of(i));
      if (c.command == kCmdDeleteFolder) on_row(c.command, c.row);
      on_row(c.command, c.row);
      ASSERT_NE(tree.read("settings/zt_save.dat"), record_before);
      if (!record_written) tree.file("settings/zt_save.dat", record_before);
      restart();
      for (size_t k = 0; k < c.order.size(); k++) {
        EXPECT_EQ(settings_of(static_cast<int>(k)), before[c.order[k]]) << "slot " << k;
      }
    }
  }
}

TEST_F(FolderCommands, RowSettingsStepInsideTheirRanges) {
  start_with({"a", "b"}, 5);
  struct Case {
    int command;
    int* table;
    int before;
    int after;
    int cooldown;
  };
  const Case cases[] = {
      {kCmdFolderMode, folder_mode, 2, 0, 250},       {kCmdFolderMode, folder_mode, 9, 0, 250},
      {kCmdFolderMode, folder_mode, -3, 1, 250},      {kCmdPositionUp, folder_position, 4, 0, 150},
      {kCmdPositionDown, folder_position, 0, 4, 150}, {kCmdPositionDown, folder_position, 5000, 3, 150},
      {kCmdPositionUp, folder_position, -6, 1, 150},  {kCmdOffsetUp, folder_volume_offset, 9, 9, 150},
      {kCmdOffsetDown, folder_volume_offset, -9, -9, 150},
      {kCmdOffsetDown, folder_volume_offset, 40, 8, 150},
      {kCmdCycleRarity, folder_rarity, 5, 0, 250},    {kCmdCycleRarity, folder_rarity, -2, 1, 250},
      {kCmdCycleInterval, folder_interval, 8, 0, 250},
      {kCmdCycleInterval, folder_interval, 77, 0, 250},
      {kCmdFolderDepth, folder_depth, 2, 0, 250},     {kCmdFolderDepth, folder_depth, 1000, 0, 250},
  };
  for (const Case& c : cases) {
    c.table[1] = c.before;
    folder_resume_seconds[1] = 30;
    on_row(c.command, 1);
    EXPECT_EQ(c.table[1], c.after) << "command " << c.command << " from " << c.before;
    EXPECT_EQ(command_cooldown, c.cooldown) << "command " << c.command;
  }
  // A position step clears the folder's resume point and the media history.
  folder_resume_seconds[1] = 30;
  media_history[3] = {1, 2};
  media_history_cursor = 3;
  on_row(kCmdPositionUp, 1);
  EXPECT_EQ(folder_resume_seconds[1], 0);
  EXPECT_EQ(media_history[3].folder, -1);
  EXPECT_EQ(media_history_cursor, -1);
  // Held more than 300 ms, the position steps every 30 ms.
  hold_ms = 320;
  on_row(kCmdPositionUp, 1);
  EXPECT_EQ(command_cooldown, 30);
  hold_ms = 0;
  // A folder without files stays at 0.
  media_count[1] = 0;
  folder_position[1] = 3;
  on_row(kCmdPositionDown, 1);
  EXPECT_EQ(folder_position[1], 0);
}

TEST_F(FolderCommands, ModeAndDepthRecountAndRescan) {
  tree.file("b/sub/deep.mp4");
  start_with({"a", "b"});
  EXPECT_EQ(total_media, 6);
  // Modes 2, 0, 1: the folder's files stay, leave and come back.
  std::vector<int> seen;
  for (int i = 0; i < 3; i++) {
    on_row(kCmdFolderMode, 1);
    seen.push_back(total_media);
  }
  EXPECT_EQ(seen, (std::vector<int>{6, 3, 6}));
  tree.file("settings/zt_folderlist.txt", "stale");
  folder_resume_seconds[1] = 40;
  on_row(kCmdFolderDepth, 1);
  EXPECT_EQ(folder_depth[1], 1);
  EXPECT_EQ(media_count[1], 4) << "rescanned one level down";
  EXPECT_EQ(folder_resume_seconds[1], 0);
  EXPECT_EQ(listed(1), tree.at("b")) << "the folder list is written again";
}

TEST_F(FolderCommands, RescanClearsOnlyStaleResumePoints) {
  start_with({"a", "b"}, 4);
  folder_position[0] = 3;
  folder_resume_seconds[0] = 50;
  folder_position[1] = 1;
  folder_resume_seconds[1] = 60;
  std::filesystem::remove(tree.at("a/m3.mp4"));
  std::filesystem::remove(tree.at("a/m2.mp4"));
  on_row(kCmdRescan, 0);
  EXPECT_EQ(media_count[0], 2);
  EXPECT_EQ(folder_resume_seconds[0], 0);
  EXPECT_EQ(folder_position[0], 3) << "the position itself is left for the next start";
  EXPECT_EQ(folder_resume_seconds[1], 60);
  // Images only: a folder with media gives no pictures.
  EXPECT_EQ(total_images, 2);
  on_row(kCmdImagesOnly, 0);
  EXPECT_EQ(images_only, 1);
  EXPECT_EQ(total_images, 0);
  on_row(kCmdImagesOnly, 0);
  EXPECT_EQ(total_images, 2);
}

TEST_F(FolderCommands, OpenFolderAndCommandsDuringALoad) {
  start_with({"a", "b"});
  on_row(kCmdOpenFolder, 1);
  EXPECT_STREQ(open_folder_path, tree.at("b").c_str());
  EXPECT_EQ(open_folder_ready, 1);
  // While something loads, no row command is carried out.
  load_kind = kLoadMovie;
  Settings b = settings_of(1);
  for (int id : {kCmdFolderMode, kCmdFolderDepth, kCmdCycleRarity, kCmdDeleteFolder, kCmdOpenFolder}) {
    EXPECT_EQ(on_row(id, 1), id);
    EXPECT_EQ(command_cooldown, 0);
  }
  EXPECT_EQ(settings_of(1), b);
  EXPECT_EQ(delete_row, -1);
  EXPECT_EQ(open_folder_ready, 0);
  load_kind = kLoadNone;
}
