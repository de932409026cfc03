/*
 * Checks the extension list against real files in a temporary settings folder. load_extension_list
 * fills extension_table from zt_ext.txt or writes the defaults, classify_media_name matches names
 * against that table, and make_display_name cuts a path down to a caption in caption_text. Each
 * test resets the fake layer and points the settings paths at its own tree, so no list file exists
 * until a test writes one.
 */
#include <gtest/gtest.h>

#include "display/captions.h"
#include "library/extensions.h"
#include "library_support.h"

namespace {

class LibraryExtensions : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    use_settings_folder(tree);
  }
  TempTree tree;
};

TEST_F(LibraryExtensions, MissingFileGetsTheDefaultsWrittenWithCrLf) {
  load_extension_list();
  EXPECT_EQ(tree.read("settings/zt_ext.txt"), default_extension_file());
  EXPECT_STREQ(extension_table[0], "Video");
  EXPECT_STREQ(extension_table[5], ".divx");
  EXPECT_STREQ(extension_table[10], "Sound");
  EXPECT_STREQ(extension_table[13], ".wma");
  // Entry 14 comes from a blank line of the default file, so it is empty rather than the end of
  // the data.
  EXPECT_STREQ(extension_table[14], "");
}

TEST_F(LibraryExtensions, ExistingFileIsReadAndNotRewritten) {
  // Three lines, LF only: the rest stays empty and the file keeps its bytes.
  std::string text = "Movies\n.mkv\n.webm\n";
  tree.file("settings/zt_ext.txt", text);
  load_extension_list();
  EXPECT_STREQ(extension_table[0], "Movies");
  EXPECT_STREQ(extension_table[1], ".mkv");
  EXPECT_STREQ(extension_table[2], ".webm");
  for (int i = 3; i < 26; i++) EXPECT_STREQ(extension_table[i], "") << i;
  EXPECT_EQ(tree.read("settings/zt_ext.txt"), text);
  EXPECT_EQ(classify_media_name("a.mkv"), 1);
  EXPECT_EQ(classify_media_name("a.mp4"), 0);
}

TEST_F(LibraryExtensions, LongLineContinuesAsTheNextLine) {
  std::string long_line(300, 'x');
  tree.file("settings/zt_ext.txt", "Video\r\n" + long_line + "\r\n.mp4\r\n");
  load_extension_list();
  // The 300 bytes are split: entry 1 keeps 249, the other 51 become entry 2, and that pushes .mp4
  // down to entry 3.
  EXPECT_EQ(std::string(extension_table[1]), std::string(249, 'x'));
  EXPECT_EQ(std::string(extension_table[2]), std::string(51, 'x'));
  EXPECT_STREQ(extension_table[3], ".mp4");
}

TEST_F(LibraryExtensions, Utf16FileWithByteOrderMarkIsRead) {
  // FF FE marks little-endian UTF-16, so each ASCII byte below is followed by a zero byte.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("Video\r\n.ogv\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  tree.file("settings/zt_ext.txt", utf16);
  load_extension_list();
  EXPECT_STREQ(extension_table[0], "Video");
  EXPECT_STREQ(extension_table[1], ".ogv");
  EXPECT_EQ(classify_media_name("x.ogv"), 1);
}

TEST_F(LibraryExtensions, ClassificationIsASubstringTestVideoFirst) {
  load_extension_list();
  strcpy(extension_table[14], "3");  // a one-byte sound line never classifies
  // The result is the index of the matching entry, with video entries tried first, so 'a.wav.avi'
  // gets 1, not 11. The '3' put in entry 14 lies inside 'memo.k3' yet gives 0. 'CLIP.MP4' gives 0
  // because the match keeps case.
  struct Case {
    const char* name;
    int expected;
  } cases[] = {
      {"song.mp3", 12},      {"movie.avi", 1},         {"a.wav.avi", 1},
      {"photo.jpg", 0},      {"clip.mp4.txt", 2},      {"D:\\x.mp4s\\y", 2},
      {"CLIP.MP4", 0},       {"memo.k3", 0},           {"track.mp3", 12},
      {"x.divx", 5},         {"", 0},                  {"a.wma", 13},
  };
  for (const Case& c : cases) EXPECT_EQ(classify_media_name(c.name), c.expected) << c.name;
}

TEST_F(LibraryExtensions, LabelLinesAndUnusedLinesDoNotClassify) {
  load_extension_list();
  // Entries 0 and 10 are the group titles and entry 20 lies after both groups, so an extension
  // placed there never matches.
  strcpy(extension_table[0], ".zzz");
  strcpy(extension_table[10], ".yyy");
  strcpy(extension_table[20], ".xxx");
  EXPECT_EQ(classify_media_name("a.zzz"), 0);
  EXPECT_EQ(classify_media_name("a.yyy"), 0);
  EXPECT_EQ(classify_media_name("a.xxx"), 0);
}

TEST_F(LibraryExtensions, DisplayNames) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"files/sub/Clip One.mp4", "Clip One"},
      {"D:\\Music\\Jazz", "Jazz"},
      {"D:/Music\\Jazz", "Music\\Jazz"},  // a slash anywhere wins over a later backslash
      {"Jazz.Vol.1", "Jazz.Vol"},
      {"archive", "archive"},
      {"dir/", ""},
      {".hidden", ""},
      {"a.b/c", "c"},
  };
  // The name starts after the last '/' if there is one, else after the last '\', and ends before a
  // dot found after that start. 'Jazz.Vol.1' keeps 'Jazz.Vol' and '.hidden' keeps nothing. The dot
  // in 'a.b/c' lies before the start, so it is ignored.
  for (const Case& c : cases) {
    // The 'Q' fill shows that the whole rest of the buffer is zeroed, not just one terminator.
    memset(caption_text, 'Q', sizeof caption_text);
    make_display_name(c.path);
    EXPECT_STREQ(caption_text, c.name) << c.path;
    // Nothing of the old text or the cut extension is left behind the name.
    for (size_t i = strlen(c.name); i < sizeof caption_text; i++)
      ASSERT_EQ(caption_text[i], 0) << c.path << " byte " << i;
  }
}

TEST_F(LibraryExtensions, DisplayNameOfALongestPathFitsTheSlot) {
  std::string path(259, 'a');
  make_display_name(path.c_str());
  EXPECT_EQ(strlen(caption_text), 259u);
}

}  // namespace
