/*
 * Pushes damaged save files through start-up and save, and kills a process in the middle of
 * saving. The first test builds a small library and a genuine record, then for 300 rounds writes
 * noise, a record of awkward numbers, a truncated record or a bit-flipped one, resets state as at
 * a fresh start, runs start_library and checks that resume indices, folder positions and counts
 * are in range before saving again. The second forks a child that alternates two saves, kills it
 * at a random moment and compares each file with versions a full write produced.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <climits>
#include <random>

#include "library/folders.h"
#include "library/startup.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/segments.h"
#include "playback/volume.h"
#include "state/state_file.h"
#include "tests/library/library_support.h"

namespace {

using Bytes = std::vector<unsigned char>;

class StateRobustness : public InTempTree {
 protected:
  Bytes read(const std::string& relative) const {
    std::string s = tree.read(relative);
    return Bytes(s.begin(), s.end());
  }
  void write(const std::string& relative, const Bytes& b) const {
    tree.file(relative, std::string(b.begin(), b.end()));
  }
};

// Numbers that select, bound or index something, and their neighbours.
int awkward_number(std::mt19937& rng) {
  static const int values[] = {INT_MIN, INT_MIN + 1, -1000000, -2, -1, 0, 1, 2, 3, 5, 6, 8, 9,
                               24, 25, 26, 100, 2998, 2999, 3000, 1 << 20, INT_MAX - 1, INT_MAX};
  // A quarter of the time any 32-bit value; otherwise an entry of the table.
  if (rng() % 4 == 0) return static_cast<int>(rng());
  return values[rng() % (sizeof values / sizeof values[0])];
}

Bytes fuzz_case(std::mt19937& rng, const Bytes& real, int round) {
  Bytes b;
  // round % 4 cycles through the four damage kinds, 75 rounds each.
  switch (round % 4) {
    case 0: {  // noise of any length around the record's size
      // Lengths 0 to 9299, mostly not the 9104 of a record.
      b.resize(rng() % 9300);
      for (unsigned char& c : b) c = static_cast<unsigned char>(rng());
      break;
    }
    case 1: {  // a well-formed record with awkward numbers and texts without NUL
      b.assign(9104, 0);
      // Every 4-byte number from the first table to the end, skipping the two text slots at 7112
      // and 7372, which end at 7632.
      for (int at = 6760; at + 4 <= 9104; at += 4) {
        if (at >= 7112 && at < 7632) continue;
        uint32_t v = static_cast<uint32_t>(awkward_number(rng));
        for (int i = 0; i < 4; i++) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
      }
      for (int t = 0; t < 28; t++) {
        // 28 texts: the 26 folder paths, the resume path and the external path; about half are
        // filled with one letter over all 260 bytes, leaving no NUL.
        int at = t < 26 ? 260 * t : (t == 26 ? 7112 : 7372);
        if (rng() % 2) memset(b.data() + at, 'a' + static_cast<int>(rng() % 26), 260);
      }
      break;
    }
    case 2:  // a real file cut short
      // Lengths 0 to 9103, so the file is always short.
      b.assign(real.begin(), real.begin() + rng() % real.size());
      break;
    default:  // a real file with bytes flipped
      b = real;
      // Each mask is 1..255, so every flip changes its byte, though a byte may be hit again.
      for (int i = 0; i < 40; i++) b[rng() % b.size()] ^= static_cast<unsigned char>(1 + rng() % 255);
      break;
  }
  return b;
}

TEST_F(StateRobustness, RandomAndTruncatedFilesThroughStartUpAndSave) {
  for (int i = 0; i < 12; i++) tree.file("lib/a/f" + std::to_string(i) + ".mp4");
  tree.file("lib/a/sub/s.wav");
  tree.file("lib/a/sub/deeper/p.jpg");
  tree.file("lib/b.jpg");
  // The folder list names lib/a and lib, one per line with CRLF endings.
  std::string list = tree.at("lib/a") + "\r\n" + tree.at("lib") + "\r\n";
  tree.file("settings/zt_folderlist.txt", list);

  // A genuine record to cut and damage.
  start_library();
  // Folder 0 on, item 5 at 42000 ms, so the genuine record carries a real resume point.
  folder_mode[0] = 1;
  current_folder = 0;
  current_index = 5;
  play_ms = 42000;
  save_state();
  const Bytes real = read("settings/zt_save.dat");
  ASSERT_EQ(real.size(), 9104u);

  std::mt19937 rng(20261214);
  for (int round = 0; round < 300; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    Bytes b = fuzz_case(rng, real, round);
    write("settings/zt_save.dat", b);
    // Every fifth round starts without a folder list.
    if (round % 5 == 0) std::filesystem::remove(tree.at("settings/zt_folderlist.txt"));
    else tree.file("settings/zt_folderlist.txt", list);
    // As at a fresh start.
    save_record = SaveRecord{};
    resume_pending = 0;
    current_folder = 0;
    current_index = 0;
    external_state = 0;
    // A random play time varies the resume point the save stores.
    play_ms = static_cast<int>(rng() % 100000);

    start_library();

    // Only a pending resume must point inside the tables.
    if (resume_pending) {
      ASSERT_GE(current_folder, 0);
      ASSERT_LT(current_folder, kFolderCount);
      ASSERT_GE(current_index, 0);
      ASSERT_LT(current_index, kListMax);
    }
    for (int i = 0; i < kFolderCount; i++) {
      ASSERT_GE(folder_position[i], 0);
      // A position is either 0 or names an item of its folder.
      ASSERT_TRUE(folder_position[i] == 0 || folder_position[i] < media_count[i]);
      ASSERT_LE(media_count[i], kListMax);
    }
    int enabled_media = 0;
    for (int i = 0; i < kFolderCount; i++) enabled_media += folder_enabled(i) ? media_count[i] : 0;
    // total_media counts only enabled folders.
    ASSERT_EQ(total_media, enabled_media);

    save_state();
    Bytes saved = read("settings/zt_save.dat");
    ASSERT_EQ(saved.size(), 9104u);
    // What was read comes back where the save does not change it (volume, options).
    if (b.size() >= 9104) {
      ASSERT_TRUE(std::equal(b.begin() + 7636, b.begin() + 7640, saved.begin() + 7636));
    }
  }
}

// A writer killed at any moment leaves the old file or the new one, never a short one.
TEST_F(StateRobustness, KilledWriterLeavesOldOrNewFiles) {
  // A and B differ in the first path, a short "/a" against 240 'b's, and in volume.
  auto set_a = [] {
    memset(folder_path[0], 0, 260);
    strcpy(folder_path[0], "/a");
    volume = 10;
  };
  auto set_b = [] {
    memset(folder_path[0], 0, 260);
    memset(folder_path[0], 'b', 240);
    volume = 20;
  };
  set_a();
  save_state();
  write_folder_list();
  const Bytes state_a = read("settings/zt_save.dat");
  const Bytes list_a = read("settings/zt_folderlist.txt");
  set_b();
  save_state();
  write_folder_list();
  const Bytes state_b = read("settings/zt_save.dat");
  const Bytes list_b = read("settings/zt_folderlist.txt");
  // After B the record keeps B's path bytes behind A's shorter path.
  set_a();
  save_state();
  const Bytes state_a_after_b = read("settings/zt_save.dat");
  ASSERT_NE(state_a, state_b);
  // The two folder lists differ in size, which keeps their versions apart.
  ASSERT_NE(list_a.size(), list_b.size());

  std::mt19937 rng(7);
  for (int round = 0; round < 30; round++) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child saves A then B endlessly and never returns; only the kill ends it.
    if (child == 0) {
      for (;;) {
        set_a();
        save_state();
        write_folder_list();
        set_b();
        save_state();
        write_folder_list();
      }
    }
    // Kills after 2 to about 32 ms, at a random point of the loop.
    usleep(2000 + rng() % 30000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The child must have died by the signal, not by exiting.
    ASSERT_TRUE(WIFSIGNALED(status));
    Bytes state = read("settings/zt_save.dat");
    Bytes folder_list = read("settings/zt_folderlist.txt");
    // Any of the three full records is accepted, since A written after B differs from A written
    // first.
    EXPECT_TRUE(state == state_a || state == state_a_after_b || state == state_b) << "round " << round << ": " << state.size();
    EXPECT_TRUE(folder_list == list_a || folder_list == list_b)
        << "round " << round << ": " << folder_list.size();
  }
}

}  // namespace
