// Text conversion between UTF-8, UTF-16LE and the wide (UTF-32LE) code.
#include <string>

#include "tests/platform/test_sdl_fixture.h"

namespace {

// The same four characters in each of the three codes. The smile is a surrogate pair in UTF-16, so
// that form takes 10 bytes, and UTF-32 takes 16.
const std::string kUtf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, e acute, euro, smile
const std::string kUtf16 = std::string("a\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 10);
const std::string kUtf32 = std::string("a\0\0\0\xE9\0\0\0\xAC\x20\0\0\x00\xF6\x01\0", 16);

TEST(PosixText, ConvertsBetweenCodes) {
  struct Case {
    int from;
    std::string src;
    int to;
    std::string want;
  } cases[] = {
      {kCodeUtf8, kUtf8, kCodeUtf16Le, kUtf16},   {kCodeUtf16Le, kUtf16, kCodeUtf8, kUtf8},
      {kCodeUtf8, kUtf8, kCodeUtf32Le, kUtf32},   {kCodeUtf32Le, kUtf32, kCodeUtf8, kUtf8},
      {kCodeUtf16Le, kUtf16, kCodeUtf32Le, kUtf32}, {kCodeUtf8, "", kCodeUtf16Le, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    // The source ends with a zero unit of its own code, and four zero bytes cover any of the three
    // codes.
    std::string src = c.src + std::string(4, '\0');
    char dst[64];
    memset(dst, 'X', sizeof dst);
    // The result is the byte count without the terminator.
    ASSERT_EQ(kit_convert_text(c.from, src.data(), c.to, dst, sizeof dst), static_cast<int>(c.want.size()));
    EXPECT_EQ(std::string(dst, c.want.size()), c.want);
    // The terminator is one zero unit of the target code: 1, 2 or 4 bytes.
    int unit = c.to == kCodeUtf8 ? 1 : c.to == kCodeUtf16Le ? 2 : 4;
    EXPECT_EQ(std::string(dst + c.want.size(), unit), std::string(unit, '\0'));
  }
}

TEST(PosixText, WideCodeIsWcharT) {
  EXPECT_EQ(kit_wide_code(), kCodeUtf32Le);
  const wchar_t* wide = L"files/\u00E9t\u00E9";
  char out[32];
  // "files/été" has 9 characters. Each é is two UTF-8 bytes, giving 6 + 2 + 1 + 2 = 11.
  EXPECT_EQ(kit_convert_text(kit_wide_code(), wide, kCodeUtf8, out, sizeof out), 11);
  EXPECT_STREQ(out, "files/\xC3\xA9t\xC3\xA9");
}

TEST(PosixText, RefusesWhatDoesNotFit) {
  char out[8];
  memset(out, 'X', sizeof out);
  EXPECT_EQ(kit_convert_text(kCodeUtf8, "abc", kCodeUtf8, out, 4), 3);
  EXPECT_STREQ(out, "abc");
  memset(out, 'X', sizeof out);
  // The room counts the terminator. "abc" needs 4 bytes, so 3 fails and out is left holding an
  // empty string.
  EXPECT_EQ(kit_convert_text(kCodeUtf8, "abc", kCodeUtf8, out, 3), -1);
  EXPECT_EQ(out[0], 0);
  // In UTF-16 the text needs 3 × 2 + 2 = 8 bytes. With 7 it fails and the first unit is zero.
  EXPECT_EQ(kit_convert_text(kCodeUtf8, "abc", kCodeUtf16Le, out, 7), -1);
  EXPECT_EQ(out[0] | out[1], 0);
  // A code other than the three used here is refused in either direction.
  EXPECT_EQ(kit_convert_text(932, "abc", kCodeUtf8, out, sizeof out), -1);
  EXPECT_EQ(kit_convert_text(kCodeUtf8, "abc", 932, out, sizeof out), -1);
}

TEST(PosixText, BrokenInputBecomesReplacementCharacters) {
  char out[32];
  // The bad byte becomes U+FFFD, three bytes EF BF BD, giving 1 + 3 + 1 = 5.
  EXPECT_EQ(kit_convert_text(kCodeUtf8, "a\xFF" "b", kCodeUtf8, out, sizeof out), 5);
  EXPECT_STREQ(out, "a\xEF\xBF\xBD" "b");
  const char lone_surrogate[] = {'\x00', '\xD8', 'x', '\0', '\0', '\0'};
  // A high surrogate followed by 'x' becomes U+FFFD plus 'x': 3 + 1 = 4 bytes.
  EXPECT_EQ(kit_convert_text(kCodeUtf16Le, lone_surrogate, kCodeUtf8, out, sizeof out), 4);
  EXPECT_STREQ(out, "\xEF\xBF\xBDx");
}

TEST(PosixRandom, StaysWithinZeroToMaxInclusive) {
  // A max of 0 or below gives 0.
  EXPECT_EQ(kit_random(0), 0);
  EXPECT_EQ(kit_random(-5), 0);
  for (int max : {1, 9, 36}) {
    std::vector<int> seen(max + 1, 0);
    // 200 draws for each possible value, and every value from 0 to max must turn up at least once.
    for (int i = 0; i < 200 * (max + 1); i++) {
      int v = kit_random(max);
      ASSERT_GE(v, 0);
      ASSERT_LE(v, max);
      seen[v]++;
    }
    for (int v = 0; v <= max; v++) EXPECT_GT(seen[v], 0) << "never drew " << v << " of " << max;
  }
}

}  // namespace
