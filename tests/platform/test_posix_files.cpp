// Whole files, folders, the settings folder and the program's folder.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/platform/test_sdl_fixture.h"

namespace {

// Counts what the folder holds; the write tests expect 1, so only the target file remains and no
// temporary file is left beside it.
int entries_in(const std::string& folder) {
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(folder)) n += e.exists();
  return n;
}

// Each write replaces the whole file: "second!" (7 bytes) fully overwrites "first". A read returns
// the bytes copied, so 3 for a 3-byte buffer and 7 for a 16-byte one. A missing path and a folder
// both read as -1, and a write into missing folders fails rather than creating them.
TEST(PosixFiles, WriteReplacesAndReadsBack) {
  TempFolder temp;
  std::string path = temp / "zt_save.dat";
  EXPECT_EQ(kit_write_file(path.c_str(), "first", 5), 0);
  EXPECT_EQ(kit_write_file(path.c_str(), "second!", 7), 0);
  EXPECT_EQ(read_bytes(path), "second!");
  EXPECT_EQ(entries_in(temp.path), 1);
  char buffer[16];
  EXPECT_EQ(kit_read_file(path.c_str(), buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "sec");
  EXPECT_EQ(kit_read_file(path.c_str(), buffer, sizeof buffer), 7);
  EXPECT_EQ(kit_read_file((temp / "missing").c_str(), buffer, sizeof buffer), -1);
  EXPECT_EQ(kit_read_file(temp.path.c_str(), buffer, sizeof buffer), -1);
  EXPECT_EQ(kit_write_file((temp / "no/such/folder").c_str(), "x", 1), -1);
}

// A write that cannot complete (here the file-size limit stops it half way) keeps
// the old file whole and leaves no temporary file behind.
TEST(PosixFiles, FailedWriteKeepsTheOldFile) {
  TempFolder temp;
  std::string path = temp / "zt_save.dat";
  write_bytes(path, "old contents");
  // The file-size limit is set only in the forked child, so this process is unaffected. The child
  // exits 0 only when kit_write_file returned -1.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ignoring SIGXFSZ makes the oversized write fail with an error instead of killing the child.
    signal(SIGXFSZ, SIG_IGN);
    // 100000 bytes against a 4096-byte limit stops the write part way.
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string big(100000, 'n');
    _exit(kit_write_file(path.c_str(), big.data(), static_cast<int>(big.size())) == -1 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_bytes(path), "old contents");
  EXPECT_EQ(entries_in(temp.path), 1);
}

// The old file is set to 0640; after the replacing write, its permission bits must still be 0640.
TEST(PosixFiles, WriteKeepsTheFilesPermissions) {
  TempFolder temp;
  std::string path = temp / "list.txt";
  write_bytes(path, "a");
  chmod(path.c_str(), 0640);
  ASSERT_EQ(kit_write_file(path.c_str(), "b", 1), 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A FIFO named like a settings or subtitle file has no writer: opening it would
// wait for ever. The alarm turns such a wait into a failure.
TEST(PosixFiles, OnlyRegularFilesAreRead) {
  TempFolder temp;
  ASSERT_EQ(mkfifo((temp / "cues.srt").c_str(), 0644), 0);
  char buffer[16];
  // SIGALRM's default action ends the process, so an open that blocks on the FIFO fails the run
  // after 20 s instead of hanging it. /dev/zero is a device and temp.path is a folder, and each
  // must be refused by both open and read.
  alarm(20);
  for (std::string path : {temp / "cues.srt", std::string("/dev/zero"), temp.path}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(kit_file_open(path.c_str(), 0), -1);
    EXPECT_EQ(kit_read_file(path.c_str(), buffer, sizeof buffer), -1);
  }
  alarm(0);
}

TEST(PosixFiles, MakeFolder) {
  TempFolder temp;
  // Making an existing folder again still returns 0. A path held by a file fails, and so does one
  // whose parent is missing.
  EXPECT_EQ(kit_make_folder((temp / "Vardelium").c_str()), 0);
  EXPECT_EQ(kit_make_folder((temp / "Vardelium").c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(temp / "Vardelium"));
  write_bytes(temp / "file", "x");
  EXPECT_EQ(kit_make_folder((temp / "file").c_str()), -1);
  EXPECT_EQ(kit_make_folder((temp / "a/b").c_str()), -1);
}

TEST(PosixFiles, AppDataFolderFollowsXdg) {
  std::string saved_xdg = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
  char out[256];
  setenv("XDG_CONFIG_HOME", "/tmp/xdg-here", 1);
  // "/tmp/xdg-here" is 13 characters, so 13 is returned. A 13-byte buffer has no room left for the
  // terminator, so it gives -1.
  EXPECT_EQ(kit_app_data_folder(out, sizeof out), 13);
  EXPECT_STREQ(out, "/tmp/xdg-here");
  EXPECT_EQ(kit_app_data_folder(out, 13), -1);
  setenv("HOME", "/home/someone", 1);
  // An empty or relative XDG_CONFIG_HOME is passed over for HOME + "/.config", which is 21
  // characters.
  for (const char* xdg : {"", "relative/path"}) {
    setenv("XDG_CONFIG_HOME", xdg, 1);
    EXPECT_EQ(kit_app_data_folder(out, sizeof out), 21);
    EXPECT_STREQ(out, "/home/someone/.config");
  }
  setenv("HOME", saved_home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
}

TEST(PosixFiles, EnterProgramFolder) {
  char saved[4096], now[4096], exe[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  // Moving to "/" first shows that the call really changed the working folder. /proc/self/exe is
  // Linux's link to the running program.
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(kit_enter_program_folder(), 0);
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  EXPECT_EQ(std::string(now), std::filesystem::path(exe).parent_path().string());
  ASSERT_EQ(chdir(saved), 0);
}

}  // namespace
