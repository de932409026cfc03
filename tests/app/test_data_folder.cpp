// Where the interface pictures are looked for, and the one line when they are nowhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/data_folder.h"

namespace fs = std::filesystem;

namespace {

// Each test works in the work subfolder of a fresh folder named by the process id under the
// temporary folder, with the found data folder emptied. TearDown goes back to the old working
// folder and removes the whole tree.
class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("tasvile-data-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "work");
    saved = fs::current_path();
    fs::current_path(root / "work");
    data_folder[0] = 0;
  }
  void TearDown() override {
    fs::current_path(saved);
    fs::remove_all(root);
  }
  // A folder below root, with the sheet in it when asked; its name ends in '/'.
  std::string place(const std::string& name, bool sheet) {
    fs::create_directories(root / name / "sys/zt");
    if (sheet) std::ofstream(root / name / "sys/zt/zt_opt.png") << "png";
    return (root / name).string() + "/";
  }
  fs::path root, saved;
};

// The running test program's own folder, read from the link /proc/self/exe.
std::string program_folder() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

}  // namespace

TEST(DataFolderJoin, EachDotDotTakesOffOneFolder) {
  // Each case gives a folder, a relative part and the expected join, which ends in '/'. For
  // example, /opt/t/bin with three '..' goes up through /opt/t and /opt to /, and then
  // srv/data/tasvile is added.
  struct Case {
    const char *folder, *relative, *joined;
  } cases[] = {
      {"/usr/local/bin", "../share/tasvile", "/usr/local/share/tasvile/"},
      {"/opt/t/bin", "../../../srv/data/tasvile", "/srv/data/tasvile/"},
      {"/usr/bin", "share/tasvile", "/usr/bin/share/tasvile/"},
      {"/usr/bin", "", "/usr/bin/"},
      {"/a/b", "..", "/a/"},
      {"/bin", "../../../share", "/share/"},  // never above the root
      {"/", "../share/tasvile", "/share/tasvile/"},
      {"/", "", "/"},
  };
  for (const Case& c : cases) {
    char out[kDataFolderSize];
    join_folder(c.folder, c.relative, out, sizeof out);
    EXPECT_STREQ(out, c.joined) << c.folder << " + " << c.relative;
  }
}

TEST_F(DataFolder, PlacesAreTheWorkingFolderTheProgramsFolderAndTheInstallsDataFolder) {
  char places[kDataFolderPlaces][kDataFolderSize];
  // The empty first place stands for the working folder, where relative names resolve. The third
  // is kDataFromProgram joined to the program's folder and normalized.
  ASSERT_EQ(data_folder_places(places), 3);
  EXPECT_STREQ(places[0], "");
  EXPECT_EQ(places[1], program_folder() + "/");
  EXPECT_EQ(places[2], (fs::path(program_folder()) / kDataFromProgram).lexically_normal().string() + "/");
}

TEST_F(DataFolder, TheFirstPlaceHoldingTheSheetIsUsed) {
  // Folders a and b are always made, the sheet going only where the flags say, so a place without
  // the sheet still exists as a folder.
  struct Case {
    const char* what;
    bool here, a, b;
    int chosen;  // 0 the working folder, 1 a, 2 b
  } cases[] = {
      {"all three", true, true, true, 0},
      {"the working folder only", true, false, false, 0},
      {"beside the program", false, true, true, 1},
      {"the install only", false, false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root / "a");
    fs::remove_all(root / "b");
    fs::remove_all(root / "work/sys");
    if (c.here) place("work", true);
    const std::string a = place("a", c.a), b = place("b", c.b);
    // Entry 0 stays empty, standing for the working folder.
    char list[3][kDataFolderSize] = {};
    snprintf(list[1], kDataFolderSize, "%s", a.c_str());
    snprintf(list[2], kDataFolderSize, "%s", b.c_str());
    // A search that finds the sheet returns 0 and sets data_folder to the text of the chosen
    // entry.
    ASSERT_EQ(find_data_folder_in(list, 3), 0);
    const std::string want[] = {"", a, b};
    EXPECT_EQ(data_folder, want[c.chosen]);
  }
}

// The sheet's name on a folder, or a folder with the other pictures only, is no sheet;
// the line says which file is missing and every place it was looked for.
TEST_F(DataFolder, FoundNowhereItSaysSoInOneLine) {
  fs::create_directories(root / "work/sys/zt/zt_opt.png");
  std::ofstream(place("a", false) + "sys/zt/zt_grd1.png") << "png";
  char list[2][kDataFolderSize] = {"", {}};
  snprintf(list[1], kDataFolderSize, "%s", (root / "a/").c_str());
  // data_folder is set beforehand to show that a failed search leaves it as it was.
  snprintf(data_folder, sizeof data_folder, "kept");
  testing::internal::CaptureStderr();
  EXPECT_EQ(find_data_folder_in(list, 2), -1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_STREQ(data_folder, "kept");
  ASSERT_FALSE(said.empty());
  // The only newline is the message's last character, so the message is a single line.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_NE(said.find("sys/zt/zt_opt.png"), std::string::npos) << said;
  // The working folder is named by its canonical path, although its entry in the list is empty.
  EXPECT_NE(said.find(fs::canonical(root / "work").string() + " (the working folder), "), std::string::npos) << said;
  EXPECT_NE(said.find((root / "a/").string() + " (the program's folder)"), std::string::npos) << said;
}

// The logic tests' program has the pictures beside it (tests/CMakeLists.txt), as the
// player in its build tree has.
TEST_F(DataFolder, FromAnyWorkingFolderTheProgramsFolderIsFound) {
  // The sheet is found beside the program both from the filesystem root and from the test folder
  // as the working folder.
  for (const fs::path& where : {fs::path("/"), root}) {
    fs::current_path(where);
    data_folder[0] = 0;
    ASSERT_EQ(find_data_folder(), 0) << where;
    EXPECT_EQ(data_folder, program_folder() + "/") << where;
  }
}

// With an empty data folder the name stays relative; a set one is put before the name as it
// stands. It is emptied again at the end so later tests see no leftover value.
TEST(DataPath, TheDataFolderGoesBeforeTheName) {
  char out[kDataFolderSize + 32];
  data_folder[0] = 0;
  EXPECT_STREQ(data_path("sys/zt/zt_grd1.png", out, sizeof out), "sys/zt/zt_grd1.png");
  snprintf(data_folder, sizeof data_folder, "/usr/share/tasvile/");
  EXPECT_STREQ(data_path("sys/zt/zt_grd1.png", out, sizeof out), "/usr/share/tasvile/sys/zt/zt_grd1.png");
  data_folder[0] = 0;
}
