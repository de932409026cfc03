// Captions: measured, centred or squeezed to their width, shadow under text, on an
// off-screen of their own that replaces the slot's old one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/startup.h"
#include "display/captions.h"
#include "tests/fake_kit/fake_kit.h"

namespace {

class Captions : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    ui_font = CreateFontToHandle(nullptr, 20, 9, 0, 0, -1, 0, -1);  // the scripted kit: 10 pixels a byte
    fake_clear_draws();
  }
  static void set_text(const std::string& text) { std::strcpy(caption_text, text.c_str()); }
};

}  // namespace

TEST_F(Captions, CentresOrSqueezesToWidth) {
  struct Case {
    std::string text;
    int w;
    int x;         // left of the text
    double scale;  // horizontal
  } cases[] = {
      {std::string(20, 'a'), 100, 0, 0.5},  // twice as wide: squeezed, never cut
      {std::string(9, 'a'), 100, 5, 1.0},   // 10 pixels narrower: centred
      {std::string(10, 'a'), 100, 0, 1.0},  // exactly as wide
      {"100%d%s", 130, 30, 1.0},            // the percent signs are measured as text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fake_clear_draws();
    set_text(c.text);
    int slot = -1;
    render_caption(&slot, c.w);
    ASSERT_NE(slot, -1);
    const FakeImage& screen = fake.images[slot];
    EXPECT_TRUE(screen.screen);
    EXPECT_EQ(screen.w, c.w + 1);
    EXPECT_EQ(screen.h, 22);
    EXPECT_EQ(screen.alpha, 1);
    ASSERT_EQ(fake.draws.size(), 2u);
    const FakeDraw& shadow = fake.draws[0];
    const FakeDraw& text = fake.draws[1];
    for (const FakeDraw* d : {&shadow, &text}) {
      EXPECT_EQ(d->target, slot);
      EXPECT_EQ(d->text, c.text);
      EXPECT_DOUBLE_EQ(d->v[2], c.scale);
      EXPECT_DOUBLE_EQ(d->v[3], 1.0);
    }
    EXPECT_EQ(shadow.v[0], c.x + 1);
    EXPECT_EQ(shadow.v[1], 2);
    EXPECT_EQ(text.v[0], c.x);
    EXPECT_EQ(text.v[1], 0);
    EXPECT_EQ(fake.target, kBackBuffer);
  }
}

TEST_F(Captions, NewCaptionReplacesTheOldOffScreen) {
  set_text("first");
  int slot = -1;
  render_caption(&slot, 130);
  const int first = slot;
  set_text("second");
  render_caption(&slot, 130);
  EXPECT_NE(slot, first);
  EXPECT_EQ(fake.images.count(first), 0u);
  EXPECT_EQ(fake.images.count(slot), 1u);
}

// An off-screen that cannot be made leaves the slot empty and draws nothing anywhere.
TEST_F(Captions, NoOffScreenLeavesMinusOneAndDrawsNothing) {
  set_text("name");
  int slot = -1;
  render_caption(&slot, 620);
  const int old = slot;
  fake.screens_fail = true;
  fake_clear_draws();
  render_caption(&slot, 620);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(fake.images.count(old), 0u);  // the old caption is still let go
  EXPECT_TRUE(fake.draws.empty());
  EXPECT_EQ(fake.target, kBackBuffer);
}
