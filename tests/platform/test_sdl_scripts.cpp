// Text in every script on the real kit: subtitles, captions, folder names and the
// overlay's labels draw each letter with a face that has it, never the default face's
// missing-glyph box; and a subtitle line wider than the largest texture still shows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "display/captions.h"
#include "library/folders.h"
#include "subtitles/subtitles.h"
#include "tests/platform/test_sdl_fixture.h"

namespace {

// Latin with accents, Cyrillic, Greek, Chinese, Japanese (kana and kanji), Korean, an emoji.
const char kMixed[] = "Ça Жизнь Αθήνα 中文 日本語かな 한국어 👍";
// Unassigned: no face has it, so it is the default face's missing-glyph box.
const char kMissing[] = "\u0378";

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // premultiplied 0xAARRGGBB
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

Picture read_target(int target, int w, int h) {
  Picture p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  EXPECT_EQ(sdl_read_pixels(target, 0, 0, w, h, p.px.data()), 0);
  return p;
}

Picture read_image(int handle) {
  int w = 0, h = 0;
  EXPECT_EQ(kit_image_size(handle, &w, &h), 0);
  return read_target(handle, w, h);
}

// The smallest rectangle holding every inked pixel; empty when there is none.
Picture ink(const Picture& p) {
  int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
  for (int y = 0; y < p.h; y++) {
    for (int x = 0; x < p.w; x++) {
      if (alpha(p.at(x, y)) < 16) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  Picture out;
  if (x1 < 0) return out;
  out.w = x1 - x0 + 1, out.h = y1 - y0 + 1;
  for (int y = y0; y <= y1; y++) {
    for (int x = x0; x <= x1; x++) out.px.push_back(p.at(x, y));
  }
  return out;
}

bool near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 24) return false;
  }
  return true;
}

// Whether `part` stands in `whole` at some place, all but 2 % of its pixels alike.
bool holds(const Picture& whole, const Picture& part) {
  if (part.w == 0) return false;
  int allowed = part.w * part.h / 50;
  for (int oy = 0; oy + part.h <= whole.h; oy++) {
    for (int ox = 0; ox + part.w <= whole.w; ox++) {
      int off = 0;
      for (int y = 0; y < part.h && off <= allowed; y++) {
        for (int x = 0; x < part.w && off <= allowed; x++) off += !near(whole.at(ox + x, oy + y), part.at(x, y));
      }
      if (off <= allowed) return true;
    }
  }
  return false;
}

// The code points of a UTF-8 text, each as its own text.
std::vector<std::string> letters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) n++;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Each way text reaches the screen, as the program takes it.
Picture subtitle_line(const std::string& text) {
  snprintf(cue_text[0][0], kCueTextSlot, "%s", text.c_str());
  cue_text[0][1][0] = cue_text[0][2][0] = 0;
  subtitle_render('G', 0);
  return read_target(subtitle_screens[0], kSubtitleScreenWidth, subtitle_font_px + 4);
}

Picture caption(const std::string& text) {
  static int slot;
  slot = -1;
  snprintf(caption_text, sizeof caption_text, "%s", text.c_str());
  render_caption(&slot, 1536);
  Picture p = read_image(slot);
  kit_release(slot);
  return p;
}

Picture folder_name(const std::string& text) {
  snprintf(folder_path[0], kPathSlot, "/media/%s", text.c_str());
  render_folder_label(0);
  return read_image(folder_label[0]);
}

Picture overlay_label(const std::string& text) {
  kit_set_target(kBackBuffer);
  kit_clear_target();
  kit_text_printf(0, 0, text_colour, "%s", text.c_str());
  // White on the window's opaque black: the light is the ink.
  Picture p = read_target(kBackBuffer, 640, 24);
  for (uint32_t& px : p.px) px = static_cast<uint32_t>(std::max({red(px), green(px), blue(px)})) << 24 | (px & 0xFFFFFF);
  return p;
}

struct TextPath {
  const char* name;
  Picture (*draw)(const std::string& text);
  bool edged;
};

const TextPath kPaths[] = {
    {"subtitle", subtitle_line, true},
    {"caption", caption, false},
    {"folder name", folder_name, false},
    {"overlay label", overlay_label, false},
};

class SdlScripts : public SdlKit {
 protected:
  SdlScripts() { screen_w = 640, screen_h = 24; }
  void SetUp() override {
    SdlKit::SetUp();
    ui_font = CreateFontToHandle(nullptr, 38, 9, kFontAntialiased, 0, -1, 0, -1);
    text_colour = kit_colour(255, 255, 255);
    shadow_colour = kit_colour(0, 0, 0);
    subtitle_font = -1;
    for (int& s : subtitle_screens) s = -1;
    folder_label[0] = -1;
    subtitle_render('E', 55);
  }
};

TEST_F(SdlScripts, EveryLetterIsDrawnWithAGlyphOfItsOwn) {
  for (const TextPath& path : kPaths) {
    SCOPED_TRACE(path.name);
    Picture box = ink(path.draw(kMissing));
    ASSERT_GT(box.w, 2) << "the missing-glyph box itself shows";
    for (const std::string& letter : letters(kMixed)) {
      if (letter == " ") continue;
      SCOPED_TRACE(letter);
      Picture glyph = ink(path.draw(letter));
      ASSERT_GT(glyph.w, 0) << "nothing drawn";
      EXPECT_FALSE(glyph.w == box.w && glyph.h == box.h && holds(glyph, box)) << "the missing-glyph box";
      if (!path.edged) continue;
      int light = 0, dark = 0;
      for (uint32_t p : glyph.px) {
        light += alpha(p) > 200 && red(p) > 200;
        dark += alpha(p) > 200 && red(p) < 50;
      }
      EXPECT_GT(light, 0);
      EXPECT_GT(dark, 0) << "no edge";
    }
  }
}

// A colour face's glyphs come as pictures of one fixed size, far taller than these
// lines: they are scaled to the line and keep their colours, without an edge.
TEST_F(SdlScripts, ColourEmojiAreScaledToTheLine) {
  const char kColourOnly[] = "🥰";  // newer than the monochrome emoji faces
  for (const TextPath& path : kPaths) {
    SCOPED_TRACE(path.name);
    Picture box = ink(path.draw(kMissing));
    Picture whole = path.draw(std::string("ab") + kColourOnly);
    Picture glyph = ink(path.draw(kColourOnly));
    ASSERT_GT(glyph.w, 0);
    EXPECT_FALSE(holds(whole, box));
    EXPECT_LE(glyph.h, whole.h);
    EXPECT_GE(glyph.h, whole.h / 2);
    int coloured = 0;
    for (uint32_t p : glyph.px) coloured += alpha(p) > 200 && std::abs(red(p) - blue(p)) > 80;
    EXPECT_GT(coloured, glyph.w * glyph.h / 10);
  }
}

// The whole line at once: runs of different faces on one line, none of them a box. A
// line that does hold the missing character shows that the search finds a box.
TEST_F(SdlScripts, MixedLinesHoldNoMissingGlyphBox) {
  const std::string overlay_labels[] = {"総M(1) 総I(2) ExtCheck(0)", "GJ有(1) GJp(3) GJt(0)",
                                        "IMtop(0) ZTo(1) 外on(0)"};
  struct Line {
    Picture (*draw)(const std::string& text);
    std::string text;
  };
  // A decomposed é, and emoji asking for their picture form: marks and selectors go
  // with the letter before them.
  const Line lines[] = {{subtitle_line, kMixed}, {caption, kMixed}, {subtitle_line, "ab🥰"},
                        {subtitle_line, "Cafe\u0301 ❤\uFE0F 👍\uFE0F"}, {folder_name, "Ж中"},
                        {folder_name, "한👍"}, {overlay_label, overlay_labels[0]},
                        {overlay_label, overlay_labels[1]}, {overlay_label, overlay_labels[2]}};
  for (const Line& line : lines) {
    SCOPED_TRACE(line.text);
    Picture box = ink(line.draw(kMissing));
    Picture drawn = line.draw(line.text);
    EXPECT_GT(ink(drawn).w, 0);
    EXPECT_FALSE(holds(drawn, box));
    EXPECT_TRUE(holds(line.draw(line.text + kMissing), box));
  }
}

// A line measures what its runs measure, with one edge at each end, and its letters
// fill that width.
TEST_F(SdlScripts, ALineIsAsWideAsItsRuns) {
  int edge = 2;
  int latin = kit_text_width(subtitle_font, "Jizn"), han = kit_text_width(subtitle_font, "中文");
  int both = kit_text_width(subtitle_font, "Jizn中文");
  EXPECT_EQ(both, latin + han - 2 * edge);
  int screen = kit_make_screen(both + 40, subtitle_font_px + 4, 1);
  kit_set_target(screen);
  kit_text_draw_scaled(0, 0, 1.0, 1.0, "Jizn中文", text_colour, subtitle_font, shadow_colour);
  kit_set_target(kBackBuffer);
  Picture p = read_target(screen, both + 40, subtitle_font_px + 4);
  int right = -1;
  for (int y = 0; y < p.h; y++) {
    for (int x = 0; x < p.w; x++) {
      if (alpha(p.at(x, y)) >= 16) right = std::max(right, x);
    }
  }
  EXPECT_LT(right, both);
  EXPECT_GE(right, both - 2 * edge - 6);
}

// 249 "W" at size 85 measure past the largest texture: the line is squeezed into the
// off-screen from its left edge to its right, not left out.
TEST_F(SdlScripts, ALineWiderThanTheLargestTextureIsSqueezed) {
  subtitle_render('E', 85);
  std::string line(249, 'W');
  int w = kit_text_width(subtitle_font, line.c_str());
  ASSERT_GT(w, sdl_max_texture_size());
  Picture p = subtitle_line(line);
  int columns_inked = 0, left = p.w, right = -1;
  for (int x = 0; x < p.w; x++) {
    bool inked = false;
    for (int y = 0; y < p.h && !inked; y++) inked = alpha(p.at(x, y)) >= 128;
    if (!inked) continue;
    columns_inked++;
    left = std::min(left, x), right = std::max(right, x);
  }
  EXPECT_LE(left, 2);
  EXPECT_GE(right, kSubtitleTextWidth - 3);
  EXPECT_GT(columns_inked, kSubtitleTextWidth * 9 / 10);  // letters all along, no gap
}

}  // namespace
