#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "app/window.h"
#include "platform/posix/posix.h"
#include "state/state_file.h"
#include "ui/sheet.h"
#include "tests/fake_kit/fake_kit.h"

namespace fs = std::filesystem;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    fake.displays.push_back({0, 0, 1920, 1080, 1});
    config = fs::temp_directory_path() / ("tasvile-startup-" + std::to_string(getpid()));
    fs::remove_all(config);
    fs::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    folder = config / "Vardelium" / "Tasvile";
    // The default media folder "files" is relative to the working directory: keep it empty.
    fs::current_path(config);
  }
  void TearDown() override { fs::remove_all(config); }

  fs::path config, folder;
};

TEST_F(StartupTest, QuotesAreDroppedAndSpacesKept) {
  fake.quit_requested = 1;
  ASSERT_EQ(run_program("\"/no such/two \"paths.avi"), 0);
  EXPECT_STREQ(command_line, "/no such/two paths.avi");
  EXPECT_EQ(path_given, 1);
}

TEST_F(StartupTest, ShortOrOverlongCommandLinesAreNoPath) {
  for (const std::string& line : {std::string("\"\""), std::string(300, 'a')}) {
    path_given = 0;
    fake_reset();
    fake.displays.push_back({0, 0, 1920, 1080, 1});
    fake.quit_requested = 1;
    ASSERT_EQ(run_program(line.c_str()), 0);
    EXPECT_EQ(path_given, 0) << line.size() << " bytes";
  }
}

TEST_F(StartupTest, CloseWritesTheStateFileAndTheWindowRecord) {
  fake.quit_requested = 1;
  ASSERT_EQ(run_program(""), 0);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(fs::file_size(folder / "zt_save.dat"), 9104u);
  EXPECT_EQ(fs::file_size(folder / "yx_save.dat"), 1000u);
  EXPECT_TRUE(fake.ended);
}

TEST_F(StartupTest, QuitWritesNeitherFile) {
  // Ctrl+Q in the first frame: the key map runs before the close request.
  fake.keys[0x1D] = 1;
  fake.keys[0x10] = 1;
  ASSERT_EQ(run_program(""), 0);
  EXPECT_FALSE(fs::exists(folder / "zt_save.dat"));
  EXPECT_FALSE(fs::exists(folder / "yx_save.dat"));
  EXPECT_TRUE(fake.ended);
}

TEST_F(StartupTest, AKitThatCannotStartEndsTheProgramWritingNothing) {
  fake.start_fails = true;
  EXPECT_EQ(run_program("/some/folder/path"), -1);
  EXPECT_TRUE(fs::is_empty(folder)) << "no file is written by a copy that could not start";
  EXPECT_FALSE(fake.ended);
}

TEST_F(StartupTest, TheWindowRecordBringsBackSizePlaceAndMode) {
  fake.quit_requested = 1;
  fake.window_w = 900;
  fake.window_h = 600;
  fake.window_x = 40;
  fake.window_y = 30;
  ASSERT_EQ(run_program(""), 0);  // closes before the first relayout: the draw-screen size
  WindowRecord stored = {};
  set_window_record_field(stored, 0, 0);
  set_window_record_field(stored, 1, 900);
  set_window_record_field(stored, 2, 600);
  set_window_record_field(stored, 3, 40);
  set_window_record_field(stored, 4, 30);
  stored.bytes[500] = 0x5A;  // the rest is carried over unchanged
  std::ofstream(folder / "yx_save.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(stored.bytes), kWindowRecordSize);

  fake_reset();
  fake.displays.push_back({0, 0, 1920, 1080, 1});
  fake.quit_requested = 1;
  ASSERT_EQ(run_program(""), 0);
  EXPECT_EQ(fake.window_w, 900);
  EXPECT_EQ(fake.window_h, 600);
  EXPECT_EQ(fake.window_x, 40);
  EXPECT_EQ(fake.window_y, 30);
  std::ifstream in(folder / "yx_save.dat", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 1000u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[500]), 0x5A);
}

// Closed while the start-up still reads its folders from a sleeping disk: nothing of
// the stored state was taken up yet, so it stays as it was; the window record is written.
TEST_F(StartupTest, ACloseWhileTheFoldersAreReadKeepsTheStateFile) {
  fs::create_directories(config / "files");
  std::ofstream(config / "files/a.mp4") << "x";
  SaveRecord r{};
  strcpy(r.folder_paths[0], "files");
  r.folder_mode[0] = 1;
  r.resume_on_start = 1;
  r.resume_folder_count = 1;
  r.resume_ms = 12000;
  strcpy(r.resume_path, "files/a.mp4");
  std::string stored(kSaveRecordSize, '\0');
  save_record_write(r, reinterpret_cast<unsigned char*>(stored.data()));
  fs::create_directories(folder);
  std::ofstream(folder / "zt_save.dat", std::ios::binary) << stored;

  posix_test_disk_at_once(false);
  posix_test_hold_background(true);
  fake.quit_after_polls = 5;
  ASSERT_EQ(run_program(""), 0);
  posix_test_hold_background(false);
  posix_test_wait_background();
  std::ifstream in(folder / "zt_save.dat", std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(after == stored) << "zt_save.dat was rewritten";
  EXPECT_EQ(fs::file_size(folder / "yx_save.dat"), 1000u);
  EXPECT_TRUE(fake.ended);
}

// The sheet decodes from the moment the data folder is found, beside the making of the
// window; its load at the interface's start takes that decode over (same file, a
// picture), so the cuts wait for less.
TEST_F(StartupTest, TheSheetIsReadAheadBeforeTheWindow) {
  ASSERT_EQ(find_data_folder(), 0);
  char sheet[kDataFolderSize + 32];
  data_path("sys/zt/zt_opt.png", sheet, sizeof sheet);
  fake.image_files[sheet] = {1400, 1335, 5};
  fake.quit_requested = 1;
  ASSERT_EQ(run_program(""), 0);
  ASSERT_FALSE(fake.loads_ahead.empty());
  EXPECT_EQ(fake.loads_ahead[0].path, sheet);
  EXPECT_EQ(fake.loads_ahead[0].kind, "picture or movie");
  EXPECT_FALSE(fake.loads_ahead[0].started) << "asked before the kit's start";
  for (int i = 0; i < kIconCount; i++) EXPECT_NE(ui_icons[i], -1) << i;
}

// What each presented frame showed of the movie: drawn or not, and the black cover's opacity.
struct ShownFrame {
  bool movie;
  int cover;
};

std::vector<ShownFrame> shown_frames(int movie) {
  std::vector<ShownFrame> frames;
  ShownFrame f{false, -1};
  for (const FakeDraw& d : fake.draws) {
    if (d.target != kBackBuffer) continue;
    if (d.op == "present") {
      frames.push_back(f);
      f = {false, -1};
    } else if (d.image == movie && movie != -1) {
      f.movie = true;
    } else if (d.op == "box" && d.v[0] == 0 && d.v[1] == 0) {
      f.cover = d.opacity;
    }
  }
  return frames;
}

TEST_F(StartupTest, AMovieOnTheCommandLineOpensDuringTheStartUpAndStillFadesIn) {
  fake.image_files["sys/zt/zt_opt.png"] = {1400, 1335, 5};  // five polls to decode
  fake_add_movie("/media/clip.mp4", 20000, 640, 360, 40000, 4);
  fake.quit_after_polls = 60;
  ASSERT_EQ(run_program("/media/clip.mp4"), 0);

  // After the sheet, the kit was asked to open it before the first frame, as the movie
  // it is; its pick asks for the same again, and nothing else is asked.
  ASSERT_GE(fake.loads_ahead.size(), 2u);
  EXPECT_EQ(fake.loads_ahead[0].path, "sys/zt/zt_opt.png");
  EXPECT_EQ(fake.loads_ahead[1].presents, 0);
  for (size_t i = 1; i < fake.loads_ahead.size(); i++) {
    EXPECT_EQ(fake.loads_ahead[i].path, "/media/clip.mp4");
    EXPECT_EQ(fake.loads_ahead[i].kind, "picture or movie");
  }
  // The interface pictures were cut from the sheet, loaded in the background, before
  // the buttons took them.
  for (int i = 0; i < kIconCount; i++) ASSERT_NE(ui_icons[i], -1) << i;
  EXPECT_EQ(fake.images[ui_icons[0]].source, fake.images[ui_icons[79]].source);
  EXPECT_EQ(fake.images.count(fake.images[ui_icons[0]].source), 0u) << "the sheet is released";

  // On the screen, as without the early open: black while it loads (four polls), then
  // the cover lightens frame by frame and the movie shows from the next frame on.
  int movie = -1;
  for (const auto& [handle, object] : fake_av.objects) {
    if (object.path == "/media/clip.mp4") movie = handle;
  }
  ASSERT_NE(movie, -1);
  std::vector<ShownFrame> frames = shown_frames(movie);
  size_t light = 0;
  while (light < frames.size() && frames[light].cover == 255) light++;
  ASSERT_LT(light + 1, frames.size());
  EXPECT_GE(light, 4u);
  for (size_t i = 0; i <= light; i++) EXPECT_FALSE(frames[i].movie) << "frame " << i;
  for (size_t i = light + 1; i < frames.size(); i++) {
    EXPECT_TRUE(frames[i].movie) << "frame " << i;
    EXPECT_LT(frames[i].cover, frames[i - 1].cover == 0 ? 1 : frames[i - 1].cover) << "frame " << i;
  }
  EXPECT_EQ(frames.back().cover, 0);
}
