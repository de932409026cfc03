// The line reader: encodings, line ends, long lines, getc, eof and seek.
#include <string>
#include <vector>

#include "tests/platform/test_sdl_fixture.h"

namespace {

// Reads every line with gets until it returns a negative value. It checks that each count equals
// the string's length and stays below max, then checks that eof and release behave at the end.
std::vector<std::string> read_lines(const std::string& path, int encoding, int max) {
  std::vector<std::string> lines;
  int r = kit_file_open(path.c_str(), 0);
  EXPECT_GT(r, 0);
  if (r <= 0) return lines;
  if (encoding) kit_file_encoding(r, encoding);
  // The buffer is filled with 'X' beyond max, so a missing terminator would show up in strlen.
  std::vector<char> buffer(max + 8, 'X');
  for (int n; (n = kit_file_gets(buffer.data(), max, r)) >= 0;) {
    EXPECT_EQ(n, static_cast<int>(strlen(buffer.data())));
    EXPECT_LE(n, max - 1);
    lines.emplace_back(buffer.data());
  }
  // The final, failing gets leaves an empty string in the buffer.
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(kit_file_eof(r), 1);
  EXPECT_EQ(kit_release(r), 0);
  return lines;
}

// Splits each UTF-16 unit into its two bytes in the chosen order. For example, U+00E9 gives E9 00
// little-endian and 00 E9 big-endian. A character outside the 16-bit range arrives as its two
// surrogate units.
std::string utf16(const std::u16string& text, bool big_endian) {
  std::string out;
  for (char16_t c : text) {
    char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

struct ReaderCase {
  const char* name;
  std::string bytes;
  int encoding;
  std::vector<std::string> lines;
};

TEST(PosixReader, EncodingsAndLineEnds) {
  const std::string e_acute = "\xC3\xA9", smile = "\xF0\x9F\x98\x80";
  const std::string ideographs = "\xE4\xB8\x80\xE3\x80\x80\xE4\xB8\x80";  // U+4E00 U+3000 U+4E00
  // Every case expects UTF-8 out. Without a mark, the code must be judged from the bytes
  // themselves. U+3000 little-endian is 00 30, so a zero byte comes first as in big-endian text,
  // and this must not fool the guess. A UTF-8 mark is dropped unless UTF-8 is named.
  const ReaderCase cases[] = {
      {"mixed line ends", "a\r\nb\nc\rd", 0, {"a", "b", "c", "d"}},
      {"empty lines kept", "\r\n\n\r\nx\n", 0, {"", "", "", "x"}},
      {"utf-8 mark skipped", "\xEF\xBB\xBFhi\r\nyo", 0, {"hi", "yo"}},
      {"utf-8 mark kept when utf-8 is named", "\xEF\xBB\xBFhi", kCodeUtf8, {"\xEF\xBB\xBFhi"}},
      {"utf-16le with mark", "\xFF\xFE" + utf16(u"hi\r\n\u00E9", false), 0, {"hi", e_acute}},
      {"utf-16be with mark", "\xFE\xFF" + utf16(u"hi\n\u00E9\r\nz", true), 0, {"hi", e_acute, "z"}},
      {"utf-16le without mark", utf16(u".avi\r\n.mp4\r\n", false), 0, {".avi", ".mp4"}},
      {"utf-16le without mark, zero low bytes first", utf16(u"\u4E00\u3000\u4E00\r\n1\r\n", false), 0,
       {ideographs, "1"}},
      {"utf-16be without mark, zero low bytes first", utf16(u"\u4E00\u3000\u4E00\n1", true), 0,
       {ideographs, "1"}},
      {"utf-16le without mark or line end", utf16(u"12\u4E00ab", false), 0, {"12\xE4\xB8\x80""ab"}},
      {"utf-8 ideographs", ideographs + "\r\n1", 0, {ideographs, "1"}},
      {"utf-16le named", "\xFF\xFE" + utf16(u"ab", false), kCodeUtf16Le, {"ab"}},
      {"surrogate pair", "\xFF\xFE" + utf16(u"\U0001F600!", false), 0, {smile + "!"}},
      {"empty file", "", 0, {}},
  };
  TempFolder temp;
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(temp / "f.txt", c.bytes);
    // max 250 means at most 249 bytes of text per line.
    EXPECT_EQ(read_lines(temp / "f.txt", c.encoding, 250), c.lines);
  }
}

// Zero bytes that are not UTF-16 text (a zero-filled tail, a stray NUL) leave the
// bytes as they are.
TEST(PosixReader, ZerosOutsideUtf16AreBytes) {
  TempFolder temp;
  // The first input is a line "1" followed by 600 zero bytes. The second is "ab" followed by a
  // line that holds a NUL. Only the first line is read: "1" with count 1, then "ab" with count 2.
  for (const std::string& bytes : {std::string("1\n") + std::string(600, '\0'),
                                   std::string("ab\ncd\0e\nf\n", 11)}) {
    write_bytes(temp / "f.txt", bytes);
    int r = kit_file_open((temp / "f.txt").c_str(), 0);
    ASSERT_GT(r, 0);
    char line[16];
    EXPECT_EQ(kit_file_gets(line, sizeof line, r), static_cast<int>(bytes.find('\n')));
    EXPECT_EQ(std::string(line), bytes.substr(0, bytes.find('\n')));
    EXPECT_EQ(kit_release(r), 0);
  }
}

TEST(PosixReader, LongLinesContinueAsTheNextLine) {
  TempFolder temp;
  const std::string a300(300, 'a'), a249(249, 'a'), a248(248, 'a'), e_acute = "\xC3\xA9";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"300 bytes split 249 + 51", a300 + "\r\nnext", {a249, std::string(51, 'a'), "next"}},
      {"exactly 249 bytes is one line", a249 + "\r\nx", {a249, "x"}},
      {"a character that does not fit waits", a248 + e_acute + "b", {a248, e_acute + "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(temp / "f.txt", c.bytes);
    EXPECT_EQ(read_lines(temp / "f.txt", kCodeUtf8, 250), c.lines);
  }
}

TEST(PosixReader, GetcEofAndSeek) {
  TempFolder temp;
  write_bytes(temp / "f.srt", "ab\r\ncd");
  int r = kit_file_open((temp / "f.srt").c_str(), 0);
  ASSERT_GT(r, 0);
  kit_file_encoding(r, kCodeUtf8);
  // getc hands out raw bytes, so the '\r' comes back itself and not as a line end.
  EXPECT_EQ(kit_file_getc(r), 'a');
  EXPECT_EQ(kit_file_getc(r), 'b');
  EXPECT_EQ(kit_file_getc(r), '\r');
  EXPECT_EQ(kit_file_eof(r), 0);
  // Whence 0 counts from the start and 2 from the end. Later, seek(-1, 2) lands on the last byte,
  // 'd'.
  EXPECT_EQ(kit_file_seek(r, 0, 0), 0);
  char line[16];
  // After the seek, gets returns "ab" without its "\r\n".
  EXPECT_EQ(kit_file_gets(line, sizeof line, r), 2);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(kit_file_gets(line, sizeof line, r), 2);
  EXPECT_STREQ(line, "cd");
  EXPECT_EQ(kit_file_eof(r), 1);
  EXPECT_EQ(kit_file_getc(r), -1);
  // Offset 4 lies just past "ab\r\n".
  EXPECT_EQ(kit_file_seek(r, 4, 0), 0);
  EXPECT_EQ(kit_file_getc(r), 'c');
  EXPECT_EQ(kit_file_seek(r, -1, 2), 0);
  EXPECT_EQ(kit_file_getc(r), 'd');
  kit_release(r);
}

TEST(PosixReader, SeekInAConvertedFileCountsTextBytes) {
  TempFolder temp;
  // The mark, then é and x in UTF-16LE. Offsets count converted UTF-8 bytes: é is C3 A9, so offset
  // 2 is 'x', and eof comes after 3 bytes. Seeking clears eof.
  write_bytes(temp / "f.txt", "\xFF\xFE" + utf16(u"\u00E9x", false));
  int r = kit_file_open((temp / "f.txt").c_str(), 0);
  ASSERT_GT(r, 0);
  EXPECT_EQ(kit_file_getc(r), 0xC3);
  EXPECT_EQ(kit_file_getc(r), 0xA9);
  EXPECT_EQ(kit_file_getc(r), 'x');
  EXPECT_EQ(kit_file_eof(r), 1);
  EXPECT_EQ(kit_file_seek(r, 0, 0), 0);
  EXPECT_EQ(kit_file_eof(r), 0);
  EXPECT_EQ(kit_file_getc(r), 0xC3);
  EXPECT_EQ(kit_file_seek(r, 2, 0), 0);
  EXPECT_EQ(kit_file_getc(r), 'x');
  kit_release(r);
}

TEST(PosixReader, FailuresAndRelease) {
  TempFolder temp;
  // A missing file and a folder both fail with -1.
  EXPECT_EQ(kit_file_open((temp / "missing.txt").c_str(), 0), -1);
  EXPECT_EQ(kit_file_open(temp.path.c_str(), 0), -1);
  write_bytes(temp / "f.txt", "line");
  int r = kit_file_open((temp / "f.txt").c_str(), 0);
  ASSERT_GT(r, 0);
  EXPECT_EQ(kit_release(r), 0);
  char line[8];
  // After release the handle reads -1, and a second release still returns 0.
  EXPECT_EQ(kit_file_gets(line, sizeof line, r), -1);
  EXPECT_EQ(kit_file_getc(r), -1);
  EXPECT_EQ(kit_release(r), 0);
}

}  // namespace
