/*
 * Checks the 9104-byte save record that save_state writes to settings/zt_save.dat and load_state
 * reads back. Each field sits at a fixed byte offset: integers as four little-endian bytes, texts
 * in 260-byte slots. The fixture points the settings folder into a temporary tree and reads or
 * writes the raw file, so tests either build expected bytes with put32 and put_text and compare
 * them with the file, or write crafted bytes and inspect the live variables after load_state.
 * Several tests reset save_record before a load, as at start-up, because bytes a load left in the
 * record go back out with the next save.
 */
#include <gtest/gtest.h>

#include "display/placement.h"
#include "library/folders.h"
#include "library/scan.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/volume.h"
#include "state/state_file.h"
#include "subtitles/subtitles.h"
#include "tests/library/library_support.h"
#include "ui/ui.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Little-endian, low byte first; the uint32_t cast lets negatives shift, so -9 becomes F7 FF FF
// FF.
void put32(Bytes& b, int at, int v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}
// The inverse of put32; the cast back to int restores the sign, so FF FF FF FF reads as -1.
int get32(const Bytes& b, int at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; i++) u |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return static_cast<int>(u);
}
void put_text(Bytes& b, int at, const std::string& text) {
  // Copies the text and its NUL; the bytes after it keep what they held.
  memcpy(b.data() + at, text.c_str(), text.size() + 1);
}

class StateFile : public ::testing::Test {
 protected:
  // Each test starts from the fake's reset state with the settings folder inside its own temporary
  // tree.
  void SetUp() override {
    fake_reset();
    use_settings_folder(tree);
  }
  Bytes file() const {
    std::string s = tree.read("settings/zt_save.dat");
    return Bytes(s.begin(), s.end());
  }
  void write(const Bytes& b) const { tree.file("settings/zt_save.dat", std::string(b.begin(), b.end())); }
  TempTree tree;
};

// Every number of the record with the live variable it comes from and goes to.
struct NumberField {
  // Byte offset of the field's four bytes in the record.
  int at;
  // The live variable that load_state fills from the offset and save_state writes to it.
  int* live;
};
// Twenty-two single numbers plus seven tables of 26 ints four bytes apart, each table 104 bytes
// long: 204 fields in all.
std::vector<NumberField> number_fields() {
  std::vector<NumberField> f = {
      {7072, &resume_on_start}, {7076, &resume_folder_count}, {7080, &resume_ms},
      {7084, &resume_folder},   {7088, &resume_index},        {7632, &external_state},
      {7636, &volume},          {7644, &zoom_percent},        {7648, &repeat_on},
      {7652, &image_time},      {7656, &subtitle_font_size},  {7660, &caption_alpha},
      {7664, &subtitle_lines},  {7668, &subtitle_position},   {7672, &subtitle_hold},
      {7676, &subtitles_on},    {7680, &always_on_top},       {8100, &image_mode},
      {8104, &frame_mode},      {8108, &fit_mode},            {8112, &caption_mode},
      {8116, &images_only},
  };
  struct Table {
    int at;
    int* live;
  } tables[] = {{6760, folder_position},      {6864, folder_mode},   {6968, folder_depth},
                {7684, folder_volume_offset}, {7788, folder_rarity}, {7892, folder_interval},
                {7996, folder_resume_seconds}};
  for (const Table& t : tables)
    for (int i = 0; i < 26; i++) f.push_back({t.at + 4 * i, &t.live[i]});
  return f;
}

TEST_F(StateFile, GoldenBytesOfAKnownState) {
  for (int i = 0; i < 26; i++) {
    folder_position[i] = 100 + i;
    folder_mode[i] = i % 3;
    folder_depth[i] = 2 - i % 3;
    folder_volume_offset[i] = i % 19 - 9;
    folder_rarity[i] = i % 6;
    folder_interval[i] = i % 9;
    folder_resume_seconds[i] = 1000 * i;
  }
  strcpy(folder_path[0], "/m/a");
  strcpy(folder_path[24], "z");
  // Slot 25's live path is set so the golden bytes can show it is never stored.
  strcpy(folder_path[25], "never stored");
  media_count[2] = 7;
  strcpy(media_list[2][3], "/m/a/x.mp4");
  current_folder = 2;
  current_index = 3;
  // play_ms 61000 is stored as resume_ms 60000.
  play_ms = 61000;
  resume_on_start = 1;
  strcpy(external_path, "/o.mp4");
  external_state = 2;
  volume = 65;
  zoom_percent = 120;
  repeat_on = 1;
  image_time = 600;
  subtitle_font_size = 40;
  caption_alpha = 200;
  subtitle_lines = 7;
  subtitle_position = 3;
  subtitle_hold = 4;
  subtitles_on = 0;
  always_on_top = 1;
  image_mode = 2;
  frame_mode = 1;
  fit_mode = 2;
  caption_mode = 3;
  images_only = 1;
  save_state();

  // All 9104 bytes start at zero and only the set values are written; text slots are 260 bytes, so
  // folder 24's path starts at 6240.
  Bytes expected(9104, 0);
  put_text(expected, 0, "/m/a");
  put_text(expected, 24 * 260, "z");
  for (int i = 0; i < 26; i++) {
    put32(expected, 6760 + 4 * i, 100 + i);
    put32(expected, 6864 + 4 * i, i % 3);
    put32(expected, 6968 + 4 * i, 2 - i % 3);
    put32(expected, 7684 + 4 * i, i % 19 - 9);
    put32(expected, 7788 + 4 * i, i % 6);
    put32(expected, 7892 + 4 * i, i % 9);
    put32(expected, 7996 + 4 * i, 1000 * i);
  }
  // The resume block: the on-start flag, the item count of folder 2, the resume ms, then folder
  // and index.
  put32(expected, 7072, 1);
  put32(expected, 7076, 7);
  put32(expected, 7080, 60000);
  put32(expected, 7084, 2);
  put32(expected, 7088, 3);
  // The resume path is media_list[2][3], at 7112; the external path follows at 7372.
  put_text(expected, 7112, "/m/a/x.mp4");
  put_text(expected, 7372, "/o.mp4");
  put32(expected, 7632, 2);
  put32(expected, 7636, 65);
  put32(expected, 7644, 120);
  put32(expected, 7648, 1);
  put32(expected, 7652, 600);
  put32(expected, 7656, 40);
  put32(expected, 7660, 200);
  put32(expected, 7664, 7);
  put32(expected, 7668, 3);
  put32(expected, 7672, 4);
  put32(expected, 7676, 0);
  put32(expected, 7680, 1);
  put32(expected, 8100, 2);
  put32(expected, 8104, 1);
  put32(expected, 8108, 2);
  put32(expected, 8112, 3);
  put32(expected, 8116, 1);
  Bytes got = file();
  ASSERT_EQ(got.size(), 9104u);
  // Compared byte by byte so a failure names the first differing offset.
  for (size_t i = 0; i < got.size(); i++) ASSERT_EQ(got[i], expected[i]) << "byte " << i;
  // Spot checks of the encoding itself.
  EXPECT_EQ(got[7684], 0xF7);  // -9
  EXPECT_EQ(got[7687], 0xFF);
  EXPECT_EQ(got[7080], 0x60);  // 60000 = 0xEA60
  EXPECT_EQ(got[7081], 0xEA);
  // And the resume point in memory follows the save.
  EXPECT_EQ(resume_ms, 60000);
  EXPECT_EQ(resume_folder_count, 7);
  EXPECT_STREQ(resume_path, "/m/a/x.mp4");
}

TEST_F(StateFile, EveryFieldComesBackFromItsOffset) {
  Bytes b(9104, 0);
  std::vector<NumberField> fields = number_fields();
  // Each field gets its own value, 1000003 times its 1-based number, so a swapped or shifted
  // offset reads as a wrong number; the largest, for field 204, is about 204 million, well within
  // int.
  for (size_t i = 0; i < fields.size(); i++) put32(b, fields[i].at, 1000003 * static_cast<int>(i + 1));
  for (int i = 0; i < 26; i++) put_text(b, 260 * i, "/path" + std::to_string(i));
  put_text(b, 7112, "/resume/item.mp4");
  put_text(b, 7372, "/outside.wav");
  write(b);
  // Slot 25's live path is set to check that load leaves it alone.
  strcpy(folder_path[25], "spare");
  load_state();
  for (size_t i = 0; i < fields.size(); i++)
    EXPECT_EQ(*fields[i].live, 1000003 * static_cast<int>(i + 1)) << "offset " << fields[i].at;
  for (int i = 0; i < 25; i++) EXPECT_EQ(std::string(folder_path[i]), "/path" + std::to_string(i));
  EXPECT_STREQ(folder_path[25], "spare");  // slot 25 of the paths is never read
  EXPECT_STREQ(resume_path, "/resume/item.mp4");
  EXPECT_STREQ(external_path, "/outside.wav");
}

TEST_F(StateFile, NoFileKeepsTheDefaults) {
  load_state();
  // With no file, load_state keeps these start-up values.
  EXPECT_EQ(volume, 50);
  EXPECT_EQ(zoom_percent, 100);
  EXPECT_EQ(image_time, 560);
  EXPECT_EQ(subtitle_font_size, 55);
  EXPECT_EQ(caption_alpha, 255);
  EXPECT_EQ(subtitle_lines, 5);
  EXPECT_EQ(subtitle_position, 2);
  EXPECT_EQ(subtitle_hold, 5);
  EXPECT_EQ(subtitles_on, 1);
  EXPECT_EQ(resume_on_start, 1);
}

TEST_F(StateFile, ShortAndLongFiles) {
  struct Case {
    size_t size;
    int volume, zoom;
    const char* path0;
  } cases[] = {
      {0, 0, 0, ""},           // every number 0, every text ""
      {100, 0, 0, "/first"},   // only the start of the first path
      {7640, 77, 0, "/first"}, // up to the volume
      {9104, 77, 130, "/first"},
      {9200, 77, 130, "/first"},  // only the first 9104 bytes count
  };
  Bytes full(9200, 0);
  put_text(full, 0, "/first");
  put32(full, 7636, 77);
  put32(full, 7644, 130);
  for (const Case& c : cases) {
    write(Bytes(full.begin(), full.begin() + c.size));
    // The live values are set away from the expected results, so each check proves the load set
    // them.
    volume = 50;
    zoom_percent = 100;
    strcpy(folder_path[0], "x");
    // A fresh record, as at start-up.
    save_record = SaveRecord{};
    load_state();
    EXPECT_EQ(volume, c.volume) << c.size;
    EXPECT_EQ(zoom_percent, c.zoom) << c.size;
    EXPECT_STREQ(folder_path[0], c.path0) << c.size;
  }
}

TEST_F(StateFile, OutOfRangeVolumeIsKeptAsRead) {
  Bytes b(9104, 0);
  put32(b, 7636, 250);
  write(b);
  load_state();
  EXPECT_EQ(volume, 250);
  save_state();
  EXPECT_EQ(get32(file(), 7636), 250);
}

TEST_F(StateFile, TextTailsAfterTheNulAreCarriedOver) {
  Bytes b(9104, 0);
  put_text(b, 0, "/nineteen/bytes/abc");  // 19 bytes
  put_text(b, 7372, "/a/long/outside/file.mp4");
  write(b);
  // Loading keeps the read bytes in save_record; the shorter new texts then overwrite only their
  // start and NUL.
  load_state();
  strcpy(folder_path[0], "/new");
  strcpy(external_path, "/x");
  save_state();
  Bytes got = file();
  // "/new" and its NUL take bytes 0 to 4; bytes 5 to 19 are still the read "teen/bytes/abc" and
  // its NUL.
  EXPECT_EQ(std::string(got.begin(), got.begin() + 20), std::string("/new\0teen/bytes/abc\0", 20));
  EXPECT_EQ(std::string(got.begin() + 7372, got.begin() + 7372 + 25),
            std::string("/x\0long/outside/file.mp4\0", 25));
  // Read back, each text ends at its first NUL.
  save_record = SaveRecord{};
  load_state();
  EXPECT_STREQ(folder_path[0], "/new");
  EXPECT_STREQ(external_path, "/x");
}

TEST_F(StateFile, TextWithoutANulIsCutAt259Bytes) {
  Bytes b(9104, 'k');  // no NUL anywhere
  write(b);
  load_state();
  // Each 260-byte text slot keeps 259 bytes and a NUL.
  EXPECT_EQ(strlen(folder_path[0]), 259u);
  EXPECT_EQ(strlen(resume_path), 259u);
  EXPECT_EQ(strlen(external_path), 259u);
}

TEST_F(StateFile, ReservedBytesAndTheSpareSlotGoBackAsRead) {
  Bytes b(9104);
  // A shift-xor generator fills every byte of the file with varied values.
  uint32_t x = 2463534242u;
  for (unsigned char& c : b) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<unsigned char>(x);
  }
  write(b);
  load_state();
  current_folder = 0;
  current_index = 0;
  save_state();
  Bytes got = file();
  ASSERT_EQ(got.size(), 9104u);
  auto same = [&](int at, int n) {
    return std::equal(got.begin() + at, got.begin() + at + n, b.begin() + at);
  };
  // Slot 25 at 6500, five reserved ints at 7092..7111, the reserved word at 7640..7643, and the
  // display reserve from 8120 to the end of the 9104 bytes, 984 bytes.
  EXPECT_TRUE(same(25 * 260, 260)) << "slot 25";
  EXPECT_TRUE(same(7092, 20)) << "five reserved integers";
  EXPECT_TRUE(same(7640, 4)) << "reserved word";
  EXPECT_TRUE(same(8104 + 16, 984)) << "display block reserve";
  // The numbers a save does not change come back unchanged too.
  EXPECT_TRUE(same(6760, 7072 - 6760)) << "position, mode, depth";
  EXPECT_TRUE(same(7636, 4)) << "volume";
  EXPECT_TRUE(same(7644, 8104 + 16 - 7644)) << "options, folder tables, display";
}

TEST_F(StateFile, FileOfARunThatReadNoneHasZerosWhereNothingWasWritten) {
  // A run that never loaded has a zeroed record, so the save writes zeros wherever it stores no
  // value.
  strcpy(folder_path[3], "/abc");
  strcpy(folder_path[25], "spare");
  save_state();
  Bytes got = file();
  ASSERT_EQ(got.size(), 9104u);
  auto zero = [&](int at, int n) {
    return std::all_of(got.begin() + at, got.begin() + at + n, [](unsigned char c) { return c == 0; });
  };
  EXPECT_TRUE(zero(25 * 260, 260));
  EXPECT_TRUE(zero(7092, 20));
  EXPECT_TRUE(zero(7640, 4));
  EXPECT_TRUE(zero(8120, 984));
  // After "/abc" and its NUL at 780..784, the rest of slot 3, 255 bytes, is zero.
  EXPECT_TRUE(zero(3 * 260 + 5, 255));
}

TEST_F(StateFile, ResumePointFromThePlayingItem) {
  media_count[4] = 9;
  strcpy(media_list[4][8], "/f/last.mp3");
  current_folder = 4;
  current_index = 8;
  struct Case {
    int play_ms, resume_ms;
  } cases[] = {{400, 0}, {0, 0}, {1000, 0}, {1001, 1}, {61000, 60000}, {-5000, 0}};
  for (const Case& c : cases) {
    play_ms = c.play_ms;
    save_state();
    Bytes got = file();
    EXPECT_EQ(get32(got, 7080), c.resume_ms) << c.play_ms;
    EXPECT_EQ(get32(got, 7076), 9);
    EXPECT_EQ(get32(got, 7084), 4);
    EXPECT_EQ(get32(got, 7088), 8);
    // The path is media_list[4][8], and the stored count is media_count[4].
    EXPECT_STREQ(reinterpret_cast<const char*>(got.data() + 7112), "/f/last.mp3");
  }
}

TEST_F(StateFile, ItemOutsideTheTablesStoresAnEmptyResumePath) {
  struct Case {
    int folder, index;
  } cases[] = {{-1, 0}, {26, 0}, {3, -1}, {3, 3000}, {2147483647, 2147483647}};
  for (const Case& c : cases) {
    strcpy(resume_path, "old");
    current_folder = c.folder;
    current_index = c.index;
    save_state();
    Bytes got = file();
    // Outside the tables the path is empty and the count 0, while the raw folder and index are
    // stored as given.
    EXPECT_EQ(got[7112], 0) << c.folder << "," << c.index;
    EXPECT_EQ(get32(got, 7076), 0);
    EXPECT_EQ(get32(got, 7084), c.folder);
    EXPECT_EQ(get32(got, 7088), c.index);
  }
}

TEST_F(StateFile, OutsideFileStateIsStoredOnlyWithResumeOn) {
  strcpy(external_path, "/tmp/clip.mp4");
  struct Case {
    int resume_on_start, external_state, stored;
  } cases[] = {{1, 2, 2}, {1, 1, 1}, {0, 2, 0}, {0, 1, 0}, {1, 0, 0}};
  for (const Case& c : cases) {
    resume_on_start = c.resume_on_start;
    external_state = c.external_state;
    save_state();
    Bytes got = file();
    EXPECT_EQ(get32(got, 7632), c.stored);
    EXPECT_STREQ(reinterpret_cast<const char*>(got.data() + 7372), "/tmp/clip.mp4");
    EXPECT_EQ(external_state, c.external_state);  // the live state is left alone
  }
}

TEST_F(StateFile, FailedWriteIsIgnoredAndKeepsTheOldFile) {
  volume = 35;
  save_state();
  Bytes before = file();
  // Points the save at a directory that does not exist, so the write fails.
  snprintf(state_path, sizeof state_path, "%s/missing/zt_save.dat", tree.root.c_str());
  volume = 90;
  save_state();
  snprintf(state_path, sizeof state_path, "%s/settings/zt_save.dat", tree.root.c_str());
  EXPECT_EQ(file(), before);
  // The failed write leaves the live volume alone.
  EXPECT_EQ(volume, 90);
}

TEST(StateRecord, SerialisationIsExplicitAndRoundTrips) {
  // Works on SaveRecord directly, through save_record_write and save_record_read, with no file.
  static SaveRecord record;
  record.folder_mode[25] = -7;
  record.display.reserved[983] = 0xAB;
  record.reserved_word[2] = 0x5C;
  strcpy(record.resume_path, "r");
  record.resume_path[259] = 'T';
  Bytes bytes(9104);
  save_record_write(record, bytes.data());
  EXPECT_EQ(get32(bytes, 6864 + 25 * 4), -7);
  // display.reserved[983] is the record's last byte, 9103; reserved_word[2] is at 7640 + 2.
  EXPECT_EQ(bytes[9103], 0xAB);
  EXPECT_EQ(bytes[7642], 0x5C);
  // Bytes after resume_path's NUL are still written.
  EXPECT_EQ(bytes[7112 + 259], 'T');
  static SaveRecord back;
  save_record_read(bytes.data(), back);
  Bytes again(9104);
  save_record_write(back, again.data());
  // Reading and writing again gives the same 9104 bytes.
  EXPECT_EQ(again, bytes);
}

}  // namespace
