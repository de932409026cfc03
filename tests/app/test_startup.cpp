#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_loop.h"
#include "app/startup.h"
#include "app/window.h"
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
