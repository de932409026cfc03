// What the kit reads in the background: a file into memory (kit_file_load) and the
// folders of a scan (kit_folder_reads), held back and let go as a sleeping disk would.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/posix/posix.h"
#include "tests/platform/test_sdl_fixture.h"

namespace {

std::vector<std::string> lines_of(int reader) {
  std::vector<std::string> lines;
  char buffer[64];
  while (kit_file_gets(buffer, sizeof buffer, reader) >= 0) lines.emplace_back(buffer);
  return lines;
}

// The state once the kit's reading is done.
int state_when_read(int handle) {
  posix_test_wait_background();
  return kit_async_state(handle);
}

// Whatever a test held is let go at its end, so no thread of the kit is left waiting.
class PosixBackground : public ::testing::Test {
 protected:
  void TearDown() override {
    posix_test_hold_background(false);
    posix_test_wait_background();
  }
  TempFolder temp;
};

// In memory, the text reads as the file itself does: its encoding found the same way.
TEST_F(PosixBackground, ALoadedFileReadsAsTheFileItself) {
  const std::string utf16le = "\xFF\xFE" + std::string("h\0i\0\r\0\n\0\xE9\0", 10);
  for (const std::string& bytes : {std::string("a\r\nb\nc"), utf16le, std::string()}) {
    write_bytes(temp / "f.srt", bytes);
    int direct = kit_file_open((temp / "f.srt").c_str(), 0);
    ASSERT_GT(direct, 0);
    int loaded = kit_file_load((temp / "f.srt").c_str(), 1 << 20);
    ASSERT_GT(loaded, 0);
    ASSERT_EQ(state_when_read(loaded), 0);
    EXPECT_EQ(lines_of(loaded), lines_of(direct));
    EXPECT_EQ(kit_file_eof(loaded), 1);
    EXPECT_EQ(kit_async_state(loaded), 0) << "a reader stays ready";
    kit_release(loaded);
    kit_release(direct);
  }
}

// The reader is ready once the head is in; the rest comes a little ahead of it, and
// what kit_file_ready names can be read without waiting.
TEST_F(PosixBackground, ALargeFileIsReadALittleAheadOfItsReader) {
  std::string text;
  for (int i = 0; i < 40000; i++) text += "line " + std::to_string(i) + "\n";
  write_bytes(temp / "big.srt", text);
  int loaded = kit_file_load((temp / "big.srt").c_str(), 1 << 30);
  ASSERT_EQ(state_when_read(loaded), 0);
  EXPECT_GE(kit_file_ready(loaded), 4096);
  EXPECT_LT(kit_file_ready(loaded), static_cast<int>(text.size())) << "read far ahead of the reader";
  std::string got;
  char line[64];
  for (int waits = 0; waits < 100000;) {
    if (kit_file_ready(loaded) < static_cast<int>(sizeof line)) {
      posix_test_wait_background();
      waits++;
      continue;
    }
    if (kit_file_gets(line, sizeof line, loaded) < 0) break;
    got += std::string(line) + "\n";
  }
  EXPECT_EQ(kit_file_ready(loaded), INT_MAX);
  EXPECT_TRUE(got == text);
  kit_release(loaded);
}

TEST_F(PosixBackground, ALoadTakesNoMoreThanItsBytes) {
  write_bytes(temp / "f.srt", "abcdef\nghi");
  int loaded = kit_file_load((temp / "f.srt").c_str(), 4);
  ASSERT_EQ(state_when_read(loaded), 0);
  EXPECT_EQ(lines_of(loaded), std::vector<std::string>{"abcd"});
  kit_release(loaded);
}

// Nothing that is not a regular file is opened, and a FIFO never blocks the reading.
TEST_F(PosixBackground, WhatCannotBeOpenedFailsAndTheHandleGoes) {
  ASSERT_EQ(mkfifo((temp / "fifo.srt").c_str(), 0600), 0);
  mkdir((temp / "folder.srt").c_str(), 0755);
  for (const char* name : {"missing.srt", "fifo.srt", "folder.srt"}) {
    int loaded = kit_file_load((temp / name).c_str(), 100);
    ASSERT_GT(loaded, 0) << name;
    EXPECT_EQ(state_when_read(loaded), -1) << name;
    EXPECT_EQ(kit_file_getc(loaded), -1) << name;
  }
}

// While the disk sleeps the load is pending; released then, it is dropped without a
// wait, and the kit's thread frees it once the disk answers.
TEST_F(PosixBackground, ALoadWaitsForTheDiskAndMayBeDroppedMeanwhile) {
  write_bytes(temp / "f.srt", "text");
  posix_test_hold_background(true);
  int kept = kit_file_load((temp / "f.srt").c_str(), 100);
  int dropped = kit_file_load((temp / "f.srt").c_str(), 100);
  EXPECT_EQ(kit_async_state(kept), 1);
  EXPECT_EQ(kit_async_state(dropped), 1);
  EXPECT_EQ(kit_release(dropped), 0);
  posix_test_hold_background(false);
  EXPECT_EQ(state_when_read(kept), 0);
  EXPECT_EQ(lines_of(kept), std::vector<std::string>{"text"});
  kit_release(kept);
}

std::vector<std::string> listed(int search, const KitFolderEntry* entries, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; i++) names.push_back(std::string(entries[i].name) + (entries[i].is_directory ? "/" : ""));
  if (search >= 0) kit_find_close(search);
  return names;
}

std::vector<std::string> list_folder(const std::string& folder) {
  const KitFolderEntry* entries = nullptr;
  int count = 0;
  int search = kit_list_folder(folder.c_str(), &entries, &count);
  return listed(search, entries, count);
}

// A folder not read yet is answered as none and read next; once read, the answers are
// what the disk gives, the sub-folders' identities with them, and they stay as read.
TEST_F(PosixBackground, FolderReadsAnswerWhatTheKitHasRead) {
  mkdir((temp / "top").c_str(), 0755);
  mkdir((temp / "top/sub").c_str(), 0755);
  write_bytes(temp / "top/a.mp4", "x");
  ASSERT_EQ(symlink((temp / "top").c_str(), (temp / "top/up").c_str()), 0);
  const std::vector<std::string> on_disk = list_folder(temp / "top");
  KitFolderId sub_on_disk{}, up_on_disk{};
  ASSERT_EQ(kit_folder_id((temp / "top/sub").c_str(), &sub_on_disk), 0);
  ASSERT_EQ(kit_folder_id((temp / "top/up").c_str(), &up_on_disk), 0);

  posix_test_hold_background(true);
  int reads = kit_folder_reads();
  ASSERT_GT(reads, 0);
  EXPECT_EQ(list_folder(temp / "top"), on_disk) << "not in use yet: the disk is asked";
  kit_folder_reads_use(reads);
  EXPECT_EQ(list_folder(temp / "top"), std::vector<std::string>{});
  KitFolderId id{};
  EXPECT_EQ(kit_folder_id((temp / "top").c_str(), &id), -1);
  EXPECT_EQ(kit_folder_reads_missing(reads), 2);
  EXPECT_EQ(kit_async_state(reads), 1);

  posix_test_hold_background(false);
  EXPECT_EQ(state_when_read(reads), 0);
  write_bytes(temp / "top/b.mp4", "x");  // after the reading: not in it
  EXPECT_EQ(list_folder(temp / "top"), on_disk);
  ASSERT_EQ(kit_folder_id((temp / "top/sub").c_str(), &id), 0);
  EXPECT_TRUE(id.device == sub_on_disk.device && id.inode == sub_on_disk.inode);
  ASSERT_EQ(kit_folder_id((temp / "top/up").c_str(), &id), 0);
  EXPECT_TRUE(id.device == up_on_disk.device && id.inode == up_on_disk.inode);
  EXPECT_EQ(kit_folder_id((temp / "top/a.mp4").c_str(), &id), -1) << "a file's identity is read when asked for";
  EXPECT_EQ(kit_folder_reads_missing(reads), 3);
  EXPECT_EQ(state_when_read(reads), 0);
  EXPECT_EQ(kit_folder_id((temp / "top/a.mp4").c_str(), &id), -1);
  EXPECT_EQ(list_folder(temp / "missing"), std::vector<std::string>{});
  EXPECT_EQ(state_when_read(reads), 0);
  EXPECT_EQ(list_folder(temp / "missing"), std::vector<std::string>{});
  EXPECT_EQ(kit_folder_reads_missing(reads), 4) << "a folder that cannot be read is read once";

  kit_folder_reads_use(-1);
  EXPECT_EQ(list_folder(temp / "top").size(), on_disk.size() + 1) << "out of use, the disk is asked again";
  kit_folder_reads_use(reads);
  EXPECT_EQ(list_folder(temp / "top"), on_disk);
  kit_release(reads);
  EXPECT_EQ(list_folder(temp / "top").size(), on_disk.size() + 1) << "released, the disk is asked again";
}

// Released while the disk sleeps: no wait, and the kit's thread frees what it read.
TEST_F(PosixBackground, FolderReadsReleasedWhileReading) {
  mkdir((temp / "top").c_str(), 0755);
  posix_test_hold_background(true);
  int reads = kit_folder_reads();
  kit_folder_reads_use(reads);
  EXPECT_EQ(list_folder(temp / "top"), std::vector<std::string>{});
  EXPECT_EQ(kit_release(reads), 0);
  posix_test_hold_background(false);
  posix_test_wait_background();
  const std::vector<std::string> empty = {"./", "../"};
  EXPECT_EQ(list_folder(temp / "top"), empty) << "released, the disk is asked";
  write_bytes(temp / "top/a.mp4", "x");
  EXPECT_EQ(list_folder(temp / "top"), (std::vector<std::string>{"./", "../", "a.mp4"}));
}

}  // namespace
