// The single-copy lock and opening a folder on the desktop.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/posix.h"
#include "tests/platform/test_sdl_fixture.h"

namespace {

// Each entry is one call caught by record_spawn: the program searched for, then every argv entry,
// so argv[0] comes second.
std::vector<std::vector<std::string>> spawned;

// Returning 0 lets kit_shell_open treat the start as done. It walks argv up to its null entry.
int record_spawn(const char* program, char* const argv[]) {
  std::vector<std::string> call{program};
  for (int i = 0; argv[i]; i++) call.emplace_back(argv[i]);
  spawned.push_back(call);
  return 0;
}

class PosixShell : public ::testing::Test {
 protected:
  // The real start is saved and the hook swapped in before each test, and TearDown puts it back so
  // no later test starts real programs. Calls from earlier tests are cleared.
  void SetUp() override {
    saved = posix_spawn_program;
    posix_spawn_program = record_spawn;
    spawned.clear();
  }
  void TearDown() override { posix_spawn_program = saved; }
  PosixSpawn saved;
  TempFolder temp;
};

TEST_F(PosixShell, OpensOnlyExistingFoldersByAbsolutePath) {
  // A name beginning with a dash and holding shell characters must reach xdg-open as one untouched
  // argument.
  std::string odd = temp / "-n; rm -rf x $(id)";
  std::filesystem::create_directory(odd);
  std::filesystem::create_directory(temp / "sub");
  write_bytes(temp / "file.mp4", "x");
  EXPECT_EQ(kit_shell_open(odd.c_str()), 0);
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  // Relative names are taken from the working folder, so the test moves into the temporary folder
  // and returns at the chdir further down.
  ASSERT_EQ(chdir(temp.path.c_str()), 0);
  EXPECT_EQ(kit_shell_open("sub"), 0);
  // A plain file, a missing name, an empty string and null all give -1 and start nothing, so want
  // holds only the two folders.
  EXPECT_EQ(kit_shell_open("file.mp4"), -1);
  EXPECT_EQ(kit_shell_open("missing"), -1);
  EXPECT_EQ(kit_shell_open(""), -1);
  EXPECT_EQ(kit_shell_open(nullptr), -1);
  ASSERT_EQ(chdir(saved), 0);
  // The expected paths are compared in their canonical form, so links in the temporary folder's
  // path are resolved on both sides.
  std::string real = std::filesystem::canonical(temp.path).string();
  std::vector<std::vector<std::string>> want = {
      {"xdg-open", "xdg-open", real + "/-n; rm -rf x $(id)"},
      {"xdg-open", "xdg-open", real + "/sub"},
  };
  EXPECT_EQ(spawned, want);
}

// Without a startable xdg-open the click would do nothing silently: one line says why.
TEST_F(PosixShell, AnXdgOpenThatCannotStartIsReportedInOneLine) {
  // Restoring the real start here means xdg-open is actually looked up on the PATH set below.
  posix_spawn_program = saved;  // the real start
  std::filesystem::create_directory(temp / "music");
  std::filesystem::create_directory(temp / "bin");
  const std::string real = std::filesystem::canonical(temp / "music").string();
  const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  struct Case {
    const char* what;
    bool present;  // an xdg-open that is no program
    int error;
  } cases[] = {{"none on the PATH", false, ENOENT}, {"not executable", true, EACCES}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.present) write_bytes(temp / "bin/xdg-open", "not a program");
    // The PATH holds only the bin folder, and it is restored before any check so that a failing
    // expectation cannot leave it changed.
    setenv("PATH", (temp / "bin").c_str(), 1);
    testing::internal::CaptureStderr();
    const int result = kit_shell_open(real.c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(result, -1);
    ASSERT_FALSE(said.empty());
    // The first newline must be the last character, so the report is exactly one line.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    // The line must name the program, the folder it was asked to open and the error's strerror
    // text.
    for (const std::string& part : {std::string("xdg-open"), real, std::string(strerror(c.error))}) {
      EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
    }
  }
}

// Another copy holds the lock (a child process here): the kit refuses to start
// and makes no window; once the other copy is gone it starts.
TEST(PosixLock, SecondCopyCannotStart) {
  // Overwrite flag 0 keeps a video driver that was already chosen.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  int to_parent[2], to_child[2];
  ASSERT_EQ(pipe(to_parent), 0);
  ASSERT_EQ(pipe(to_child), 0);
  // The child takes the lock, reports 'y' or 'n' through to_parent, and keeps the lock until the
  // parent writes to to_child. It leaves through _exit so none of the test framework's exit work
  // runs in the child.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char held = kit_lock_acquire() == 0 ? 'y' : 'n';
    if (write(to_parent[1], &held, 1) != 1) _exit(1);
    char done;
    if (read(to_child[0], &done, 1) != 1) _exit(1);
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(to_parent[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  // While the child holds the lock, kit_start must fail with -1 and leave no window.
  ChangeWindowMode(1);
  kit_graphics_mode(32, 32, 32, 60);
  EXPECT_EQ(kit_start(), -1);
  EXPECT_EQ(kit_window(), nullptr);
  EXPECT_EQ(kit_lock_acquire(), -1);
  char done = 'x';
  ASSERT_EQ(write(to_child[1], &done, 1), 1);
  int status;
  // After the child has exited, the same kit_start succeeds.
  waitpid(child, &status, 0);
  EXPECT_EQ(kit_start(), 0);
  EXPECT_NE(kit_window(), nullptr);
  kit_end();
  for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]}) close(fd);
}

TEST(PosixLock, LockFileIsInTheSettingsFolder) {
  ASSERT_EQ(kit_lock_acquire(), 0);
  // XDG_CONFIG_HOME points at the fresh folder the fixture's headless environment made for this
  // run.
  std::string folder = std::string(getenv("XDG_CONFIG_HOME")) + "/Vardelium/Tasvile";
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // A second acquire in the same process still returns 0. Two releases follow, and acquiring
  // afterwards works again.
  EXPECT_EQ(kit_lock_acquire(), 0);
  kit_lock_release();
  kit_lock_release();
  EXPECT_EQ(kit_lock_acquire(), 0);
  kit_lock_release();
}

// Temporary files a copy killed while writing left behind go once the lock is
// held; names that are not ours stay.
TEST(PosixLock, StaleTemporaryFilesAreRemoved) {
  std::string folder = std::string(getenv("XDG_CONFIG_HOME")) + "/Vardelium/Tasvile";
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    bool stays;
  } cases[] = {{"zt_save.dat.Ab3xYz", false}, {"yx_save.dat.QWERTY", false},
               {"zt_folderlist.txt.a1b2c3", false}, {"zt_save.dat", true},
               {"notes.txt.abcdef", true},  {"zt_save.dat.toolong", true},
               {"zt_save.dat.ab-d12", true}, {"zt_photo.jpg.abcdef", true}};
  for (const Case& c : cases) write_bytes(folder + "/" + c.name, "x");
  // The sweep happens as part of taking the lock.
  ASSERT_EQ(kit_lock_acquire(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::filesystem::exists(folder + "/" + c.name), c.stays);
  }
  kit_lock_release();
}

}  // namespace
