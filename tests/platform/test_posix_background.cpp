// What the kit reads in the background: a file into memory (kit_file_load) and the
// folders of a scan (kit_folder_reads), held back and let go as a sleeping disk would.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/av/bounds.h"
#include "platform/posix/posix.h"
#include "tests/common/hung_device.h"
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
    answer_again();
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

// Waits, without asserting any time, until the load is no longer loading; its state.
int state_once_settled(int handle) {
  int state = kit_async_state(handle);
  for (int i = 0; state == 1 && i < 20000; i++) {
    kit_wait_ms(1);
    state = kit_async_state(handle);
  }
  return state;
}

// Skipping fast through items whose subtitle files lie on a share that never answers:
// each load is released as the next is asked for. One read waits on the share; those
// asked after it never touch it. Reads stuck in other folders take a thread each; once
// they have not come back for the stall limit (here a few tenths of a second) another
// thread takes their place, so a file elsewhere still loads, and the threads never pass
// their bound.
TEST_F(PosixBackground, ReadsOfADeviceThatNeverAnswersHoldAtMostTheirThreads) {
  posix_test_read_stall_seconds(0.3);
  auto dead = [&](int d) { return temp / ("dead" + std::to_string(d)); };
  hang_folder(dead(0));
  for (int i = 0; i < 40; i++) {
    int loaded = kit_file_load((dead(0) + "/" + std::to_string(i) + ".srt").c_str(), 100);
    ASSERT_GT(loaded, 0);
    posix_test_wait_background();
    EXPECT_EQ(kit_async_state(loaded), 1);
    EXPECT_EQ(kit_release(loaded), 0);
  }
  EXPECT_EQ(posix_test_device_waits(), 1) << "asked after the read on its way, they waited for it";
  for (int d = 1; d < kReadThreads; d++) {
    hang_folder(dead(d));
    int loaded = kit_file_load((dead(d) + "/a.srt").c_str(), 100);
    posix_test_wait_background();
    kit_release(loaded);
  }
  EXPECT_EQ(posix_test_device_waits(), kReadThreads);
  EXPECT_EQ(posix_test_read_threads(), kReadThreads);

  write_bytes(temp / "live.srt", "text");
  int live = kit_file_load((temp / "live.srt").c_str(), 100);
  EXPECT_EQ(state_once_settled(live), 0);
  EXPECT_EQ(lines_of(live), std::vector<std::string>{"text"});
  kit_release(live);

  // More dead folders than threads, each asked once the reads before it have stalled.
  for (int d = kReadThreads; d < kReadThreadsMost + 2; d++) {
    hang_folder(dead(d));
    kit_wait_ms(static_cast<int>(posix_read_stall_seconds() * 1000) + 50);
    int loaded = kit_file_load((dead(d) + "/a.srt").c_str(), 100);
    posix_test_wait_background();
    kit_release(loaded);
  }
  EXPECT_EQ(posix_test_device_waits(), kReadThreadsMost);
  EXPECT_EQ(posix_test_read_threads(), kReadThreadsMost);
  answer_again();
  posix_test_wait_background();
  posix_test_read_stall_seconds(kLoadStallSeconds);
}

// A file whose open never comes back fails at the stall limit (here a few tenths of a
// second) and its late answer is dropped; a file that opens at once is not held to it.
TEST_F(PosixBackground, AFileWhoseOpenNeverComesBackFailsAtTheStallLimit) {
  posix_test_read_stall_seconds(0.3);
  mkdir((temp / "dead").c_str(), 0755);
  write_bytes(temp / "dead/a.srt", "late");
  hang_folder(temp / "dead");
  int dead = kit_file_load((temp / "dead/a.srt").c_str(), 100);
  EXPECT_EQ(state_once_settled(dead), -1);
  EXPECT_EQ(kit_file_getc(dead), -1) << "the handle is gone";
  write_bytes(temp / "live.srt", "text");
  int live = kit_file_load((temp / "live.srt").c_str(), 100);
  EXPECT_EQ(state_once_settled(live), 0);
  kit_release(live);
  answer_again();
  posix_test_wait_background();
  posix_test_read_stall_seconds(kLoadStallSeconds);
}

// The folders of a scan, one of them on a device that never answers: at the stall limit
// the reads give it up and answer it as a folder that cannot be read, and keep that
// answer when it comes back late; the other folder is answered as read. Reads made
// later ask the device again.
TEST_F(PosixBackground, FolderReadsGiveUpAFolderThatNeverAnswers) {
  posix_test_read_stall_seconds(0.3);
  mkdir((temp / "dead").c_str(), 0755);
  mkdir((temp / "live").c_str(), 0755);
  write_bytes(temp / "dead/a.mp4", "x");
  write_bytes(temp / "live/b.mp4", "x");
  hang_folder(temp / "dead");
  int reads = kit_folder_reads();
  kit_folder_reads_use(reads);
  EXPECT_EQ(list_folder(temp / "dead"), std::vector<std::string>{});
  EXPECT_EQ(list_folder(temp / "live"), std::vector<std::string>{});
  EXPECT_EQ(kit_folder_reads_missing(reads), 2);
  EXPECT_EQ(state_once_settled(reads), 0);
  const std::vector<std::string> live = {"./", "../", "b.mp4"};
  EXPECT_EQ(list_folder(temp / "live"), live);
  EXPECT_EQ(list_folder(temp / "dead"), std::vector<std::string>{});
  KitFolderId id{};
  EXPECT_EQ(kit_folder_id((temp / "dead").c_str(), &id), -1);
  EXPECT_EQ(kit_folder_reads_missing(reads), 2) << "given up, it is no longer missing";
  EXPECT_EQ(kit_async_state(reads), 0);

  answer_again();
  posix_test_wait_background();
  EXPECT_EQ(list_folder(temp / "dead"), std::vector<std::string>{}) << "the late answer was dropped";
  kit_release(reads);
  int again = kit_folder_reads();
  kit_folder_reads_use(again);
  list_folder(temp / "dead");
  EXPECT_EQ(state_once_settled(again), 0);
  EXPECT_EQ(list_folder(temp / "dead"), (std::vector<std::string>{"./", "../", "a.mp4"}));
  kit_release(again);
  posix_test_read_stall_seconds(kLoadStallSeconds);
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
