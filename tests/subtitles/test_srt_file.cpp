// Reading .srt files into the cue table: small files beside a media path.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/posix.h"
#include "subtitles/subtitles.h"
#include "tests/fake_kit/fake_kit.h"
#include "tests/library/library_support.h"

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

struct Cue {
  int index;
  int time;
  std::vector<std::string> text;  // the three slots
};

struct ReaderCase {
  const char* name;
  const char* fixture;
  std::vector<Cue> cues;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class SrtReader : public ::testing::TestWithParam<ReaderCase> {};

// The subtitle file beside a media path, read whole: the kit's reading, then as many
// frames as it takes.
void read_subtitles(const std::string& media_path) {
  load_subtitles(media_path.c_str());
  while (subtitle_file_pending()) {
    posix_test_wait_background();
    read_subtitle_file();
  }
}

// The fixture as the subtitle file of a movie beside it.
std::string movie_beside(const TempTree& tree, const std::string& fixture) {
  std::filesystem::copy_file(kFixtures / fixture, tree.at("clip.srt"));
  return tree.at("clip.mp4");
}

TEST_P(SrtReader, FillsTheCueTable) {
  fake_reset();
  TempTree tree;
  read_subtitles(movie_beside(tree, GetParam().fixture));
  ASSERT_EQ(subtitles_found, 1);
  for (const Cue& cue : GetParam().cues) {
    EXPECT_EQ(cue_times[cue.index], cue.time) << "cue " << cue.index;
    for (int slot = 0; slot < kCueLines; slot++) {
      EXPECT_EQ(cue_text[cue.index][slot], cue.text[slot]) << "cue " << cue.index << " slot " << slot;
    }
  }
}

const std::string k249x(249, 'x'), k250x(250, 'x');

INSTANTIATE_TEST_SUITE_P(
    Files, SrtReader,
    ::testing::Values(
        ReaderCase{"LeadOf600msFlooredAtZero", "crlf_lead.srt",
                   {{0, 0, {"First", "", ""}}, {1, 61900, {"Second one", "Second two", ""}}}},
        ReaderCase{"LfOnlyLastLineEndsAtEndOfFile", "lf_no_final_end.srt",
                   {{0, 4400, {"Hello", "", ""}}, {1, 6400, {"Last", "", ""}}}},
        // No CR in the first 250 bytes: later CR LF lines keep their CR, and a line
        // of a lone CR is text, not the blank line between cues.
        ReaderCase{"ByteModeKeepsLaterCrs", "lf_then_crlf.srt",
                   {{0, 400, {std::string(230, 'a'), "", ""}}, {1, 2400, {"B\r", "\r", "3\r"}}}},
        ReaderCase{"DotAndLeadingSpaceShiftFields", "dot_and_space.srt",
                   {{0, 4400, {"Dot", "", ""}}, {1, 402, {"Space", "", ""}}}},
        ReaderCase{"PercentAndItalicTags", "percent_italic.srt",
                   {{0, 400, {"50p off <I>loud</I> <b>x</b>", "", ""}}}},
        ReaderCase{"FourthTextLineStartsACue", "four_lines.srt",
                   {{0, 400, {"one", "two", "three"}},
                    {1, 7199400, {"00:00:10,000 --> 00:00:11,000", "text", ""}},
                    {2, 19400, {"back", "", ""}}}},
        ReaderCase{"LongLineSplitInLineMode", "long_line_crlf.srt",
                   {{0, 400, {k249x, std::string(51, 'y'), ""}}}},
        ReaderCase{"LongLineSplitInByteMode", "long_line_lf.srt",
                   {{0, 400, {k250x, std::string(50, 'y'), ""}}}},
        ReaderCase{"Utf16WithByteOrderMark", "utf16_bom.srt",
                   {{0, 2400, {"Caf\xC3\xA9 \xE5\xAD\x97\xE5\xB9\x95", "", ""}}}},
        // Without a mark, letters with a zero low byte (U+4E00, U+3000) beside the
        // times' zero high bytes: the line ends tell the byte order.
        ReaderCase{"Utf16LeWithoutMark", "utf16le_no_mark.srt",
                   {{0, 2400, {"\xE4\xB8\x80\xE3\x80\x80\xE5\xAD\x97\xE5\xB9\x95", "", ""}},
                    {1, 4400, {"\xE3\x80\x80""Ab", "", ""}}}},
        ReaderCase{"Utf16BeWithoutMark", "utf16be_no_mark.srt",
                   {{0, 2400, {"\xE4\xB8\x80\xE3\x80\x80\xE5\xAD\x97\xE5\xB9\x95", "", ""}},
                    {1, 4400, {"\xE3\x80\x80""Ab", "", ""}}}},
        // Sums wrap as 32-bit numbers do; digits beyond 32 bits saturate first.
        ReaderCase{"HugeNumbersWrap", "huge_numbers.srt", {{0, 1701372104, {"Huge", "", ""}}}},
        ReaderCase{"NulEndsTheTextNotTheCue", "nul_in_text.srt",
                   {{0, 400, {"Hello", "next", ""}}, {1, 8400, {"After", "", ""}}}}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// n cues "k" at k seconds, each with the text "text k".
std::string numbered_cues(int n) {
  std::string s;
  char line[96];
  for (int k = 0; k < n; k++) {
    snprintf(line, sizeof line, "%d\r\n%02d:%02d:%02d,000 --> 99:00:00,000\r\ntext %d\r\n\r\n", k + 1,
             k / 3600, k / 60 % 60, k % 60, k);
    s += line;
  }
  return s;
}

// Empty lines count towards the lines read: a cue behind too many of them is not read.
TEST(SrtFile, ReadingStopsAfterTheLineLimit) {
  struct Case {
    const char* end;
    int empty_lines;
    int cues;
  };
  const Case cases[] = {{"\n", kSrtLinesRead - 10, 2}, {"\n", kSrtLinesRead, 1},
                        {"\r\n", kSrtLinesRead - 10, 2}, {"\r\n", 4 * kSrtLinesRead, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.end == std::string("\n") ? "LF " : "CR LF ") + std::to_string(c.empty_lines));
    fake_reset();
    TempTree tree;
    std::string end = c.end, file = "1" + end + "00:00:01,000 --> 00:00:02,000" + end + "first" + end;
    for (int i = 0; i < c.empty_lines; i++) file += end;
    file += "2" + end + "00:00:09,000 --> 00:00:10,000" + end + "second" + end;
    tree.file("clip.srt", file);
    read_subtitles(tree.at("clip.mp4"));
    EXPECT_EQ(subtitles_found, 1);
    EXPECT_EQ(cue_count, c.cues);
    EXPECT_STREQ(cue_text[0][0], "first");
    EXPECT_STREQ(cue_text[1][0], c.cues == 2 ? "second" : "");
  }
}

TEST(SrtFile, SixThousandCuesGiveTheFirst4999) {
  fake_reset();
  TempTree tree;
  tree.file("many.srt", numbered_cues(6000));
  cue_times[4999] = 777;
  read_subtitles(tree.at("many.mkv"));
  EXPECT_EQ(cue_times[4998], 4998 * 1000 - 600);
  EXPECT_STREQ(cue_text[4998][0], "text 4998");
  EXPECT_EQ(cue_count, 4999);
  EXPECT_EQ(cue_times[4999], 777);
  EXPECT_STREQ(cue_text[4999][0], "");
}

// Lines go into the table a frame's worth at a time: until the whole file is in, the
// schedule has nothing of it.
TEST(SrtFile, ALongFileIsTakenOverSeveralFrames) {
  fake_reset();
  TempTree tree;
  tree.file("many.srt", numbered_cues(3000));  // 12000 lines
  load_subtitles(tree.at("many.mkv").c_str());
  int frames = 0;
  while (subtitle_file_pending()) {
    EXPECT_EQ(subtitles_found, 0) << "frame " << frames;
    read_subtitle_file();
    frames++;
  }
  EXPECT_GT(frames, 1);
  EXPECT_EQ(subtitles_found, 1);
  EXPECT_EQ(cue_count, 3000);
  EXPECT_STREQ(cue_text[2999][0], "text 2999");
}

// The next item's file is asked for while the last one's is still on its way: that one
// is dropped and never reaches the table.
TEST(SrtFile, AFileStillOnItsWayIsDroppedForTheNext) {
  fake_reset();
  posix_test_disk_at_once(false);
  TempTree tree;
  tree.file("a.srt", numbered_cues(3));
  posix_test_hold_background(true);
  load_subtitles(tree.at("a.mp4").c_str());
  read_subtitle_file();
  EXPECT_EQ(subtitle_file_pending(), 1);
  EXPECT_EQ(subtitles_found, 0);
  load_subtitles(tree.at("b.mp4").c_str());
  posix_test_hold_background(false);
  for (int i = 0; i < 3; i++) {
    posix_test_wait_background();
    read_subtitle_file();
  }
  EXPECT_EQ(subtitle_file_pending(), 0);
  EXPECT_EQ(subtitles_found, 0);
  EXPECT_EQ(cue_count, 0);
  EXPECT_STREQ(cue_text[0][0], "");
}

TEST(SrtFile, ShorterSecondFileLeavesEarlierTimesAndNoText) {
  fake_reset();
  TempTree tree;
  tree.file("long.srt", numbered_cues(100));
  tree.file("short.srt", numbered_cues(10));
  read_subtitles(tree.at("long.mp4"));
  read_subtitles(tree.at("short.mp4"));
  EXPECT_EQ(cue_count, 10);
  EXPECT_EQ(cue_times[9], 9 * 1000 - 600);
  EXPECT_EQ(cue_times[10], 10 * 1000 - 600);
  EXPECT_EQ(cue_times[99], 99 * 1000 - 600);
  EXPECT_STREQ(cue_text[9][0], "text 9");
  EXPECT_STREQ(cue_text[10][0], "");
  EXPECT_STREQ(cue_text[99][0], "");
}

TEST(SrtFile, MissingFileClearsOnlyTheFoundFlag) {
  fake_reset();
  TempTree tree;
  tree.file("a.srt", numbered_cues(3));
  read_subtitles(tree.at("a.mp4"));
  read_subtitles(tree.at("b.mp4"));
  EXPECT_EQ(subtitles_found, 0);
  EXPECT_EQ(cue_times[2], 1400);
  EXPECT_STREQ(cue_text[2][0], "text 2");
}

// The part from the last dot anywhere in the path gives way to ".srt".
TEST(SrtFile, PathIsCutAtTheLastDot) {
  fake_reset();
  TempTree tree;
  tree.file("movie.part1.srt", numbered_cues(1));
  read_subtitles(tree.at("movie.part1.mp4"));
  EXPECT_EQ(subtitles_found, 1);
  tree.file("dotted.srt", numbered_cues(1));
  read_subtitles(tree.at("dotted.dir/no_extension"));
  EXPECT_EQ(subtitles_found, 1);
}

// A media path of up to 259 bytes; a subtitle path past 259 bytes is never opened,
// even where its first 259 bytes name a file.
TEST(SrtFile, SubtitlePathPast259BytesIsNotOpened) {
  fake_reset();
  TempTree tree;
  std::string folder = std::string(100, 'd') + "/";
  int room = 259 - static_cast<int>(tree.at(folder).size());

  std::string fits = tree.at(folder + std::string(room - 4, 'm'));  // 259 bytes with ".mp4"
  tree.file(folder + std::string(room - 4, 'm') + ".srt", numbered_cues(1));
  read_subtitles(fits + ".mp4");
  EXPECT_EQ(subtitles_found, 1);

  std::string bare = tree.at(folder + std::string(room - 2, 'n'));  // 257 bytes, no dot
  ASSERT_EQ(bare.size(), 257u);
  tree.file(folder + std::string(room - 2, 'n') + ".s", numbered_cues(1));
  tree.file(folder + std::string(room - 2, 'n') + ".sr", numbered_cues(1));
  read_subtitles(bare);
  EXPECT_EQ(subtitles_found, 0);
}

// The end time comes after the arrow, read as the start is; a line without an arrow or
// without a time after it tells none.
TEST(SrtFile, EndTimeIsReadAfterTheArrow) {
  struct Case {
    const char* line;
    int start;
    int end;
  };
  const Case cases[] = {
      {"00:00:00,500 --> 00:00:30,000", 0, 30000},
      {"01:02:03,400 --> 01:02:05,900", 3723400 - 600, 3725900},
      {"00:00:05,000-->00:00:07,250", 4400, 7250},
      {"00:00:05,000   -->   00:00:07,250", 4400, 7250},
      {"00:00:05,000", 4400, 0},
      {"00:00:05,000 -->", 4400, 0},
      {"00:00:05,000 --> x", 4400, 0},
  };
  for (const Case& c : cases) {
    char line[kCueTextSlot] = {};
    snprintf(line, sizeof line, "%s", c.line);
    EXPECT_EQ(read_cue_time(line), c.start) << c.line;
    EXPECT_EQ(read_cue_end(line), c.end) << c.line;
  }
}

}  // namespace
