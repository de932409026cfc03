// Numbers and times from the digit cells, read back from the recorded draw calls.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "display/digits.h"
#include "tests/fake_kit/fake_kit.h"
#include "ui/sheet.h"

namespace {

// Image handles given to the large cells and small digits. They are kept apart so cells() can tell
// which set a draw used.
constexpr int kLargeBase = 100, kSmallBase = 200;

// One drawn cell: its x and what it shows (a digit, or ':' for the colon).
struct Cell {
  int x;
  char shows;
  bool operator==(const Cell&) const = default;
};

class Digits : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    draw_this_frame = 1;
    // A handle of base + i lets each recorded draw be traced back to cell i.
    for (int i = 0; i < kLargeCellCount; i++) large_cells[i] = kLargeBase + i;
    for (int i = 0; i < kSmallDigitCount; i++) small_digits[i] = kSmallBase + i;
    fake_clear_draws();
  }
  // Handles at or above kSmallBase are small digits, the rest large cells, and large cell 10 is
  // read as the colon.
  static std::vector<Cell> cells() {
    std::vector<Cell> out;
    for (const FakeDraw& d : fake.draws) {
      const int base = d.image >= kSmallBase ? kSmallBase : kLargeBase;
      const int i = d.image - base;
      out.push_back({static_cast<int>(d.v[0]), i == 10 && base == kLargeBase ? ':' : char('0' + i)});
    }
    return out;
  }
};

}  // namespace

TEST_F(Digits, LargeNumbersAlignAndPad) {
  struct Case {
    int x, value, align, min_digits;
    std::vector<Cell> want;
  };
  // Large cells step 44 pixels. With align 1 they centre on x: one digit at 350 starts at 350-22 =
  // 328, three start at 350-66 = 284, and ten at 350-220 = 130. With align 2 the last cell starts
  // at x-44, so min_digits 2 pads 5 to 05 at 248 and 292.
  const Case cases[] = {
      {350, 7, 1, -1, {{328, '7'}}},
      {350, 120, 1, -1, {{284, '1'}, {328, '2'}, {372, '0'}}},
      {336, 5, 2, 2, {{248, '0'}, {292, '5'}}},
      {350, -42, 1, -1, {{328, '0'}}},  // a negative value shows as 0
      {350, INT_MAX, 1, -1,
       {{130, '2'}, {174, '1'}, {218, '4'}, {262, '7'}, {306, '4'}, {350, '8'}, {394, '3'},
        {438, '6'}, {482, '4'}, {526, '7'}}},
  };
  for (const Case& c : cases) {
    fake_clear_draws();
    draw_number_large(c.x, 9, c.value, c.align, c.min_digits);
    EXPECT_EQ(cells(), c.want) << c.value;
    for (const FakeDraw& d : fake.draws) EXPECT_EQ(d.op, "draw");
  }
}

TEST_F(Digits, TimesShowMinutesAndSeconds) {
  struct Case {
    int ms;
    std::vector<Cell> want;
  };
  // Minutes end at 292, the colon is at 326 and the two seconds at 356 and 400, with minutes at
  // least two digits. Fractions of a second are dropped (59999 shows 00:59), 6000000 ms shows
  // 100:00, and negative times show their magnitude. INT_MIN is 2147483648 ms, 35791 minutes 23
  // seconds.
  const Case cases[] = {
      {59999, {{248, '0'}, {292, '0'}, {326, ':'}, {356, '5'}, {400, '9'}}},
      {61000, {{248, '0'}, {292, '1'}, {326, ':'}, {356, '0'}, {400, '1'}}},
      {6000000, {{204, '1'}, {248, '0'}, {292, '0'}, {326, ':'}, {356, '0'}, {400, '0'}}},
      {-61000, {{248, '0'}, {292, '1'}, {326, ':'}, {356, '0'}, {400, '1'}}},
      {INT_MIN,
       {{116, '3'}, {160, '5'}, {204, '7'}, {248, '9'}, {292, '1'}, {326, ':'}, {356, '2'},
        {400, '3'}}},
  };
  for (const Case& c : cases) {
    fake_clear_draws();
    draw_time_mmss(30, c.ms);
    EXPECT_EQ(cells(), c.want) << c.ms;
  }
}

// Small digits are 18 wide and centred on x. One digit at 100 starts at 100-9 = 91, and four start
// at 100-36 = 64. The scaled number is a single centred draw.
TEST_F(Digits, SmallAndScaledNumbersCentreOnX) {
  draw_number_small(100, 5, 0);
  EXPECT_EQ(cells(), (std::vector<Cell>{{91, '0'}}));
  fake_clear_draws();
  draw_number_small(100, 5, 3000);
  EXPECT_EQ(cells(), (std::vector<Cell>{{64, '3'}, {82, '0'}, {100, '0'}, {118, '0'}}));
  fake_clear_draws();
  draw_number_scaled(100, 5, 5);
  ASSERT_EQ(fake.draws.size(), 1u);
  EXPECT_EQ(fake.draws[0].op, "centred");
  EXPECT_EQ(fake.draws[0].v[0], 83);
  EXPECT_DOUBLE_EQ(fake.draws[0].v[2], 0.88);
}

TEST_F(Digits, NothingIsDrawnOnAFrameThatIsNotDrawn) {
  draw_this_frame = 0;
  draw_number_large(350, 0, 12, 1, -1);
  draw_number_scaled(350, 0, 12);
  draw_number_small(350, 0, 12);
  draw_time_mmss(0, 61000);
  EXPECT_TRUE(fake.draws.empty());
}
