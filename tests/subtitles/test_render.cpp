// The line renderer on its own: what one line looks like in its off-screen, and the
// stored settings it sizes, places and fades by, whatever they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/layout.h"
#include "app/main_loop.h"
#include "subtitles/subtitles.h"
#include "tests/common/full_hd.h"
#include "tests/fake_kit/fake_kit.h"

namespace {

// The scripted kit's text is 27 pixels a byte at size 55.
class SubtitleRender : public ::testing::Test {
 protected:
  void SetUp() override {
    start_full_hd();
    // Lets subtitle_render draw; the skipped-frame test turns it off.
    draw_this_frame = 1;
  }
  // Cue 0 with one line, queued; the text draw it made.
  FakeDraw queue_line(const std::string& text) {
    strcpy(cue_text[0][0], text.c_str());
    fake_clear_draws();
    subtitle_render('G', 0);
    for (const FakeDraw& d : fake.draws) {
      if (d.op == "text") return d;
    }
    ADD_FAILURE() << "no text drawn";
    return {};
  }
};

// Text length in bytes, and the x and horizontal scale its draw should get.
struct WidthCase {
  int bytes;
  double x;
  double scale_x;
};

TEST_F(SubtitleRender, LineIsCentredOrSqueezedToTheOffScreen) {
  subtitle_render('E', 55);
  // At 27 px a byte: 5 bytes are 135 wide, centred at (1536 - 135) / 2 = 700; 56 bytes are 1512,
  // at 12; 57 bytes are 1539, too wide, so drawn at 0 and squeezed by 1536 / 1539.
  for (WidthCase c : {WidthCase{5, (1536 - 135) / 2, 1.0}, WidthCase{56, 12, 1.0},
                      WidthCase{57, 0, 1536.0 / 1539}}) {
    FakeDraw d = queue_line(std::string(c.bytes, 'w'));
    EXPECT_EQ(d.v[0], c.x) << c.bytes << " bytes";
    EXPECT_EQ(d.v[1], 0);
    EXPECT_DOUBLE_EQ(d.v[2], c.scale_x) << c.bytes << " bytes";
    EXPECT_EQ(d.v[3], 1.0);
    EXPECT_EQ(d.target, subtitle_screens[0]);
  }
  // Drawing into the off-screen leaves the kit's target on the back buffer afterwards.
  EXPECT_EQ(fake.target, kBackBuffer);
}

TEST_F(SubtitleRender, FontSizeIsHeldToItsRange) {
  for (int stored : {1000, 85, 40, 25, -5, 0}) {
    subtitle_font_size = stored;
    subtitle_render('E', subtitle_font_size);
    // Held to 25..85: 1000 gives 85, while -5 and 0 give 25.
    int expected = stored > 85 ? 85 : stored < 25 ? 25 : stored;
    EXPECT_EQ(kit_font_size(subtitle_font), expected) << "stored " << stored;
    // Line height is int(size * 1.25), so 55 gives 68 and 85 gives 106.
    EXPECT_EQ(subtitle_line_height, static_cast<int>(expected * 1.25));
    int w = 0, h = 0;
    kit_image_size(subtitle_screens[9], &w, &h);
    EXPECT_EQ(w, 1537);
    EXPECT_EQ(h, expected + 4);
    // The stored setting is left as it was; only the font uses the held value.
    EXPECT_EQ(subtitle_font_size, stored);
  }
}

TEST_F(SubtitleRender, OpacityIsHeldToItsRange) {
  subtitle_render('E', 55);
  for (int stored : {0, 54, 55, 120, 255, 999, -7}) {
    caption_alpha = stored;
    FakeDraw d = queue_line("fade");
    // Held to 55..255: 0 and -7 draw at 55, 999 at 255; the kit's own opacity stays at 255.
    int expected = stored > 255 ? 255 : stored < 55 ? 55 : stored;
    EXPECT_EQ(d.blend_mode, kBlendPremultiplied);
    EXPECT_EQ(d.opacity, expected) << "stored " << stored;
    EXPECT_EQ(fake.opacity, 255);
  }
}

TEST_F(SubtitleRender, PositionIsHeldToItsRange) {
  subtitle_render('E', 55);
  queue_line("up");
  subtitle_scroll = 0.0;
  for (int stored : {0, 2, 18, 99, -4}) {
    subtitle_position = stored;
    int used = stored > 18 ? 18 : stored < 0 ? 0 : stored;
    fake_clear_draws();
    // subtitle_render('+') moves the offset too, so the expected y is taken from the offset just
    // before each call.
    double scroll = subtitle_scroll;
    subtitle_render('+', 0);
    ASSERT_GE(fake_count_draws("pivot_xy"), 1);
    const FakeDraw& d = fake.draws.front();
    EXPECT_EQ(d.v[1], static_cast<int>(scroll - 54 * used + 1080)) << "stored " << stored;
    EXPECT_EQ(d.v[2], 768);
    EXPECT_EQ(d.v[3], 55);
  }
}

// A new size makes the font and every off-screen anew, so the lines shown vanish.
TEST_F(SubtitleRender, NewFontSizeEmptiesTheLines) {
  subtitle_render('E', 55);
  queue_line("old");
  int old_font = subtitle_font;
  int old_screens[kSubtitleRing];
  // The handles are copied first because the new size overwrites subtitle_screens.
  memcpy(old_screens, subtitle_screens, sizeof old_screens);
  subtitle_render('E', 60);
  for (int i = 0; i < kSubtitleRing; i++) {
    // An old handle missing from the kit's images means it was released.
    EXPECT_EQ(fake.images.count(old_screens[i]), 0u) << "entry " << i << " was not released";
    EXPECT_NE(subtitle_screens[i], old_screens[i]);
  }
  EXPECT_NE(subtitle_font, old_font);
  EXPECT_EQ(queue_line("new").image, subtitle_font);
  EXPECT_EQ(kit_font_size(subtitle_font), 60);
}

// Frames that are not drawn still move the lines.
TEST_F(SubtitleRender, SkippedFrameDrawsNothingButMoves) {
  subtitle_render('E', 55);
  queue_line("skip");
  draw_this_frame = 0;
  fake_clear_draws();
  double before = subtitle_scroll;
  subtitle_render('+', 0);
  EXPECT_EQ(fake_count_draws("pivot_xy"), 0);
  // No pivot draws, yet the offset still fell.
  EXPECT_LT(subtitle_scroll, before);
}

}  // namespace
