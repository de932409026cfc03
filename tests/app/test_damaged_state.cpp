// A state file of random bytes: the program starts, the folder switched on by hand
// plays within seconds, with no click.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "app_fixture.h"
#include "library/folders.h"
#include "library/startup.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "state/state_file.h"
#include "tests/library/library_support.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"
#include "ui/ui.h"

namespace {

// Each instance has a library of two 20 s movies in one listed folder and a save record of random
// bytes drawn from its seed. While it runs, the working folder is the temporary tree, so relative
// settings paths resolve inside it.
class DamagedState : public AppTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    old_dir = std::filesystem::current_path();
    std::filesystem::current_path(tree.root);
    use_settings_folder(tree);
    for (const char* name : {"clips/one.mp4", "clips/two.mp4"}) {
      tree.file(name);
      fake_add_movie(tree.at(name), 20000);
    }
    // The folder list names the clips folder with a CR LF line end.
    tree.file("settings/zt_folderlist.txt", tree.at("clips") + "\r\n");
  }
  void TearDown() override { std::filesystem::current_path(old_dir); }

  TempTree tree;
  std::filesystem::path old_dir;
};

TEST_P(DamagedState, ARandomRecordStillLeadsToPlayback) {
  std::mt19937 rng(GetParam());
  std::string bytes(kSaveRecordSize, 0);
  // Each byte is the low byte of the generator's next value, so a given seed gives the same record
  // on every run.
  for (char& b : bytes) b = static_cast<char>(rng());
  tree.file("settings/zt_save.dat", bytes);

  init_ui_and_library();
  // The folder is switched on by hand, as a person would on the folder page.
  for (int press = 0; press < 3 && !folder_enabled(0); press++) {
    command_cooldown = 0;
    button_row = 0;
    button_command = kCmdFolderMode;
    dispatch_command();
  }
  ASSERT_TRUE(folder_enabled(0));
  bool started = false;
  // Steps of 17 ms up to 5000 make about 295 frames. The loop ends at the first frame in which a
  // movie or a sound plays.
  for (int ms = 0; ms < 5000 && !started; ms += 17) {
    frame();
    started = media_state == kMediaMoviePlaying || media_state == kMediaSoundPlaying;
  }
  EXPECT_TRUE(started) << "media state " << media_state << ", outside file " << external_state;
  // The playback must come from the library folder, not from a file chosen from outside.
  EXPECT_FALSE(outside_file_chosen());
  EXPECT_EQ(current_folder, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DamagedState,
                         ::testing::Values(1u, 2u, 3u, 5u, 6u, 7u, 8u, 9u));

}  // namespace
