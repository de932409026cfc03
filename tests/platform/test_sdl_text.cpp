// Fonts and text: edged and antialiased faces, sizes, extents, opacity.
#include <set>

#include "tests/platform/test_sdl_fixture.h"

namespace {

// Pixels in rows of w entries, top row first.
struct Region {
  std::vector<uint32_t> px;
  int w, h;
};

class SdlText : public SdlKit {
 protected:
  // Reads the top-left 64 x 64 of the target. On a failed read the test goes on, and the pixels
  // stay zero.
  Region grab(int target) {
    Region r{std::vector<uint32_t>(64 * 64), 64, 64};
    EXPECT_EQ(sdl_read_pixels(target, 0, 0, 64, 64, r.px.data()), 0);
    return r;
  }
};

// Edged text: light inside, a dark edge around, and no shades in between.
TEST_F(SdlText, EdgedTextHasADarkEdgeAndNoAntialiasing) {
  int font = CreateFontToHandle(nullptr, 24, 9, kFontEdged, 0, 2, 0, -1);
  ASSERT_GT(font, 0);
  EXPECT_EQ(kit_font_size(font), 24);
  // The grey ground 128 gives 0x808080, the one colour beside white and black allowed below.
  kit_draw_box(0, 0, 64, 64, kit_colour(128, 128, 128), 1, 1);
  kit_text_draw_scaled(4, 4, 1.0, 1.0, "H", kit_colour(255, 255, 255), font, kit_colour(0, 0, 0));
  Region r = grab(kBackBuffer);
  int light = 0, dark = 0;
  std::set<uint32_t> colours;
  for (uint32_t p : r.px) {
    // Alpha is masked off, so only the colour is compared.
    colours.insert(p & 0xFFFFFF);
    light += (p & 0xFFFFFF) == 0xFFFFFF;
    dark += (p & 0xFFFFFF) == 0;
  }
  EXPECT_GT(light, 20);
  EXPECT_GT(dark, light / 2);
  EXPECT_EQ(colours, (std::set<uint32_t>{0xFFFFFF, 0x000000, 0x808080}));
  // Every light pixel is closed in: no light pixel touches the grey ground.
  for (int y = 1; y < 63; y++) {
    for (int x = 1; x < 63; x++) {
      if ((r.px[y * 64 + x] & 0xFFFFFF) != 0xFFFFFF) continue;
      for (int d : {-1, 1, -64, 64}) EXPECT_NE(r.px[y * 64 + x + d] & 0xFFFFFF, 0x808080u) << x << "," << y;
    }
  }
}

TEST_F(SdlText, AntialiasedTextIsPremultipliedAndFollowsOpacity) {
  int font = CreateFontToHandle(nullptr, 24, 9, kFontAntialiased, 0, -1, 0, -1);
  ASSERT_GT(font, 0);
  int screen = kit_make_screen(64, 64, 1);
  kit_set_target(screen);
  // Opacity 128 on white text: premultiplied output keeps red equal to alpha, and the strongest
  // alpha stays near 128. Opacity is set back to 255 after the draw.
  kit_blend(kBlendPremultiplied, 128);
  kit_text_draw_scaled(2, 2, 1.0, 1.0, "W", kit_colour(255, 255, 255), font, 0);
  kit_blend(kBlendPremultiplied, 255);
  Region r = grab(screen);
  int brightest = 0, shades = 0;
  for (uint32_t p : r.px) {
    EXPECT_LE(red(p), alpha(p));
    EXPECT_LE(std::abs(red(p) - alpha(p)), 1);
    brightest = std::max(brightest, alpha(p));
    // Alphas strictly between the background and the cap show antialiased edge shades.
    shades += alpha(p) > 10 && alpha(p) < 118;
  }
  EXPECT_NEAR(brightest, 128, 2);
  EXPECT_GT(shades, 0);
}

TEST_F(SdlText, WidthsAndExtents) {
  int font = CreateFontToHandle(nullptr, 20, 9, kFontAntialiased, 0, -1, 0, -1);
  int edged = CreateFontToHandle(nullptr, 20, 9, kFontEdged, 0, 2, 0, -1);
  ASSERT_GT(font, 0);
  int one = kit_text_width(font, "W");
  EXPECT_GT(one, 5);
  EXPECT_GT(kit_text_width(font, "WW"), one);
  EXPECT_EQ(kit_text_width(font, ""), 0);
  // The edged face makes a single glyph 4 pixels wider.
  EXPECT_EQ(kit_text_width(edged, "W"), kit_text_width(font, "W") + 4);
  // "%d" is measured as literal characters, not formatted.
  EXPECT_GT(kit_text_width(font, "100%d"), kit_text_width(font, "100"));
  int w, h, lines;
  EXPECT_EQ(kit_text_extent(&w, &h, &lines, font, "W"), 0);
  EXPECT_EQ(lines, 1);
  EXPECT_LE(h, 20);
  EXPECT_GT(h, 10);
  int single = h;
  EXPECT_EQ(kit_text_extent(&w, &h, &lines, font, "W\nWWW"), 0);
  EXPECT_EQ(lines, 2);
  // Two lines make twice the single height, and the extent takes the width of the widest line.
  EXPECT_EQ(h, 2 * single);
  EXPECT_EQ(w, kit_text_width(font, "WWW"));
  // An unknown handle gives -1, as does a released font below.
  EXPECT_EQ(kit_text_width(-1, "W"), -1);
  EXPECT_EQ(kit_release(font), 0);
  EXPECT_EQ(kit_font_size(font), -1);
}

TEST_F(SdlText, PrintfUsesTheDefaultFont) {
  // Yellow has no blue component, so every pixel, text or ground, must have blue 0. Lit counts the
  // pixels that are not black.
  kit_text_printf(2, 2, kit_colour(255, 255, 0), "T(%d) tagV(%d)", 42, -3);
  Region r = grab(kBackBuffer);
  int lit = 0;
  for (uint32_t p : r.px) {
    lit += (p & 0xFFFFFF) != 0;
    EXPECT_EQ(blue(p), 0);
  }
  EXPECT_GT(lit, 30);
}

}  // namespace
