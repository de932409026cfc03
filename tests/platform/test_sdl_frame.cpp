// The window's recorded frame on the real renderer: scenes drawn through it give the
// pixels expected of them, before and after an unchanged frame is left undrawn, and a
// frame is presented only when something on it changed.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/av/test_hooks.h"
#include "test_av_media.h"
#include "tests/platform/test_sdl_fixture.h"

namespace {

constexpr uint32_t kYellow = 0xFFFFFF00, kBlack = 0xFF000000;

bool close_rgb(uint32_t a, uint32_t b, int tolerance) {
  return std::abs(red(a) - red(b)) <= tolerance && std::abs(green(a) - green(b)) <= tolerance &&
         std::abs(blue(a) - blue(b)) <= tolerance;
}

class SdlFrame : public SdlKit {
 protected:
  SdlFrame() {
    screen_w = 320;
    screen_h = 240;
  }
  void SetUp() override {
    SdlKit::SetUp();
    sheet = make_quadrants();
    ASSERT_GT(sheet, 0);
  }
  std::vector<uint32_t> grab(int target, int x, int y, int w, int h) {
    std::vector<uint32_t> out(w * h);
    EXPECT_EQ(sdl_read_pixels(target, x, y, w, h, out.data()), 0);
    return out;
  }
  // Presents made by one frame: cleared, drawn, presented as the main loop does.
  int presents_of(const std::function<void()>& draw) {
    int before = sdl_present_count();
    kit_set_target(kBackBuffer);
    kit_clear_target();
    draw();
    kit_present();
    return sdl_present_count() - before;
  }
  // Two grabs of the 320 x 240 window agree within a level in every pixel.
  static void expect_same_window(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& expected) {
    int wrong = 0;
    for (int i = 0; i < 320 * 240; i++) {
      if (!close_rgb(shown[i], expected[i], 1) && wrong++ < 5) {
        ADD_FAILURE() << "at " << i % 320 << "," << i / 320 << std::hex << " got " << shown[i] << " expected "
                      << expected[i];
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  int sheet = -1;
};

// A picture in its frame decoration, turned and mirrored content, fades, a caption, a
// menu panel and a movie frame, all on one frame.
TEST_F(SdlFrame, ScenesKeepTheirPixels) {
  uint32_t deco[40 * 40];
  for (int y = 0; y < 40; y++) {
    for (int x = 0; x < 40; x++) deco[y * 40 + x] = x < 4 || y < 4 || x >= 36 || y >= 36 ? kYellow : 0;
  }
  int frame_picture = make_image(40, 40, deco);
  ASSERT_GT(frame_picture, 0);
  int font = CreateFontToHandle(nullptr, 20, 9, kFontAntialiased, 0, -1, 0, -1);
  ASSERT_NE(font, -1);
  int caption = kit_make_screen(120, 24, 1);
  kit_set_target(caption);
  kit_text_draw_scaled(1, 2, 1.0, 1.0, "Tasvile", kit_colour(0, 0, 0), font, 0);
  kit_text_draw_scaled(0, 0, 1.0, 1.0, "Tasvile", kit_colour(255, 255, 255), font, 0);
  int panel = kit_make_screen(100, 40, 1);
  kit_set_target(panel);
  kit_blend(kBlendPremultiplied, 180);
  kit_draw_box(0, 0, 100, 40, kit_colour(0, 0, 255), 1, 1);
  kit_blend(kBlendPremultiplied, 255);
  kit_draw(4, 4, sheet, 1);
  kit_blend(kBlendPremultiplied, 128);
  kit_draw_box(30, 10, 60, 30, kit_colour(255, 255, 255), 1, 1);
  kit_blend(kBlendPremultiplied, 255);
  kit_set_target(kBackBuffer);
  int movie = kit_load_image(tvk_media("good.mp4").c_str(), 0);
  ASSERT_NE(movie, -1);
  ASSERT_EQ(kit_movie_seek_frame(movie, 20), 0);
  ASSERT_TRUE(tvk_wait_seek(movie));

  struct Turn {
    int x;
    double angle;
    int flip;
    uint32_t tl, tr, br, bl;
  } const turns[] = {
      {70, 0.0, 0, kRed, kGreen, kBlue, kWhite},
      {100, M_PI / 2, 0, kWhite, kRed, kGreen, kBlue},
      {130, 0.0, 1, kGreen, kRed, kWhite, kBlue},
      {160, M_PI / 2, 1, kBlue, kGreen, kRed, kWhite},
  };
  const int fades[] = {0, 64, 128, 200, 255};
  auto draw_scene = [&] {
    kit_draw_stretched(8, 8, 40, 40, sheet, 1);
    kit_draw(4, 4, frame_picture, 1);
    for (const Turn& t : turns) kit_draw_pivot(t.x, 24, 8, 8, 1.0, t.angle, sheet, 1, t.flip, 0);
    kit_draw_box(0, 56, 100, 76, kit_colour(255, 255, 255), 1, 1);
    for (int i = 0; i < 5; i++) {
      kit_blend(kBlendPremultiplied, fades[i]);
      kit_draw_box(20 * i, 56, 20 * i + 20, 76, kit_colour(0, 0, 0), 1, 1);
    }
    kit_blend(kBlendPremultiplied, 255);
    kit_draw(0, 80, caption, 1);
    kit_draw_box(0, 110, 120, 160, kit_colour(100, 100, 100), 1, 1);
    kit_blend(kBlendPremultiplied, 160);
    kit_draw(10, 115, panel, 1);
    kit_blend(kBlendPremultiplied, 255);
    kit_draw(160, 120, movie, 0);
  };
  std::vector<uint32_t> caption_pixels = grab(caption, 0, 0, 120, 24);
  std::vector<uint32_t> panel_pixels = grab(panel, 0, 0, 100, 40);
  std::vector<uint8_t> luma(160 * 120);
  int mw = 0, mh = 0;
  ASSERT_TRUE(tvk_test_movie_luma(movie, luma.data(), 160 * 120, &mw, &mh));

  auto check = [&] {
    struct Probe {
      int x, y;
      uint32_t colour;
    } const probes[] = {{2, 2, kBlack},   {5, 20, kYellow}, {42, 42, kYellow}, {12, 12, kRed},
                        {35, 12, kGreen}, {35, 35, kBlue},  {12, 35, kWhite}};
    for (const Probe& p : probes) {
      EXPECT_EQ(pixel(kBackBuffer, p.x, p.y) | kBlack, p.colour) << "picture in its frame at " << p.x << "," << p.y;
    }
    for (const Turn& t : turns) {
      SCOPED_TRACE(testing::Message() << "turned " << t.angle << " mirrored " << t.flip);
      EXPECT_EQ(pixel(kBackBuffer, t.x - 4, 20) | kBlack, t.tl);
      EXPECT_EQ(pixel(kBackBuffer, t.x + 4, 20) | kBlack, t.tr);
      EXPECT_EQ(pixel(kBackBuffer, t.x + 4, 28) | kBlack, t.br);
      EXPECT_EQ(pixel(kBackBuffer, t.x - 4, 28) | kBlack, t.bl);
    }
    for (int i = 0; i < 5; i++) {
      int grey = 255 - fades[i];
      EXPECT_TRUE(close_rgb(pixel(kBackBuffer, 20 * i + 10, 66), kit_colour(grey, grey, grey), 1))
          << "fade " << fades[i] << std::hex << " got " << pixel(kBackBuffer, 20 * i + 10, 66);
    }
    // Premultiplied caption over black: its own colours. Panel at 160 over grey 100.
    std::vector<uint32_t> shown_caption = grab(kBackBuffer, 0, 80, 120, 24);
    int caption_wrong = 0, caption_white = 0;
    for (size_t i = 0; i < shown_caption.size(); i++) {
      caption_wrong += !close_rgb(shown_caption[i], caption_pixels[i], 1);
      caption_white += close_rgb(shown_caption[i], kWhite, 8);
    }
    EXPECT_EQ(caption_wrong, 0);
    EXPECT_GT(caption_white, 20);
    std::vector<uint32_t> shown_panel = grab(kBackBuffer, 10, 115, 100, 40);
    int panel_wrong = 0;
    for (size_t i = 0; i < shown_panel.size(); i++) {
      uint32_t p = panel_pixels[i];
      double keep = 1.0 - alpha(p) * 160.0 / 255 / 255;
      auto over = [&](int c) { return static_cast<int>(std::lround(c * 160.0 / 255 + 100 * keep)); };
      panel_wrong += !close_rgb(shown_panel[i], kit_colour(over(red(p)), over(green(p)), over(blue(p))), 2);
    }
    EXPECT_EQ(panel_wrong, 0);
    std::vector<uint32_t> shown_movie = grab(kBackBuffer, 160, 120, 160, 120);
    double diff = 0;
    for (size_t i = 0; i < shown_movie.size(); i++) {
      uint32_t p = shown_movie[i];
      double y = 16 + (0.299 * red(p) + 0.587 * green(p) + 0.114 * blue(p)) * 219 / 255;  // BT.601
      diff += std::fabs(y - luma[i]);
    }
    EXPECT_LT(diff / shown_movie.size(), 2.5);
  };

  {
    SCOPED_TRACE("drawn");
    kit_clear_target();
    draw_scene();
    check();
    kit_present();
  }
  {
    SCOPED_TRACE("the same frame again, not presented");
    EXPECT_EQ(presents_of(draw_scene), 0);
    check();
  }
  kit_release(movie);
}

// Each step is one frame; it presents only when the picture differs from the last one.
TEST_F(SdlFrame, PresentsOnlyAChangedPicture) {
  int panel = kit_make_screen(20, 20, 1);
  int fade = 0;
  bool nothing = false;
  auto scene = [&] {
    if (nothing) return;  // a sound playing over a black screen
    kit_draw(0, 0, sheet, 1);
    kit_draw(20, 0, panel, 1);
    kit_blend(kBlendPremultiplied, fade);
    kit_draw_box(0, 0, 60, 60, kit_colour(0, 0, 0), 1, 1);
    kit_blend(kBlendPremultiplied, 255);
  };
  int panel_red = 255;
  auto redraw_panel = [&] {
    kit_set_target(panel);
    kit_clear_target();
    kit_draw_box(2, 2, 10, 10, kit_colour(panel_red, 0, 0), 1, 1);
    kit_set_target(kBackBuffer);
  };
  auto clear_panel = [&] {
    kit_set_target(panel);
    kit_clear_target();
    kit_set_target(kBackBuffer);
  };
  redraw_panel();
  char keys[256];
  struct Step {
    const char* name;
    std::function<void()> before;
    std::function<void()> also_drawn;
    int presents;
  } const steps[] = {
      {"first frame", [] {}, [] {}, 1},
      {"the same frame", [] {}, [] {}, 0},
      {"with draws that change nothing", [] {},
       [&] {
         kit_blend(kBlendPremultiplied, 0);
         kit_draw_box(0, 0, 64, 64, kit_colour(255, 255, 255), 1, 1);
         kit_draw(30, 30, sheet, 0);
         kit_blend(kBlendPremultiplied, 255);
         kit_draw_stretched(5, 5, 5, 30, sheet, 1);
         kit_draw_box(9, 9, 9, 20, kit_colour(255, 255, 255), 1, 1);
         kit_draw(0, 0, -1, 1);
       },
       0},
      {"a fade step", [&] { fade = 10; }, [] {}, 1},
      {"the fade held", [] {}, [] {}, 0},
      {"the panel cleared and drawn again the same", redraw_panel, [] {}, 0},
      {"the panel drawn again in another colour",
       [&] {
         panel_red = 128;
         redraw_panel();
       },
       [] {}, 1},
      {"the panel drawn on without a clear",
       [&] {
         kit_set_target(panel);
         kit_draw_box(12, 12, 14, 14, kit_colour(0, 0, 255), 1, 1);
         kit_set_target(kBackBuffer);
       },
       [] {}, 1},
      {"the panel cleared and drawn as two frames ago", redraw_panel, [] {}, 1},
      {"nothing changed since", [] {}, [] {}, 0},
      {"the panel cleared and left empty", clear_panel, [] {}, 1},
      {"the panel cleared and left empty again", clear_panel, [] {}, 0},
      {"the panel drawn again", redraw_panel, [] {}, 1},
      {"the window resized",
       [&] {
         kit_window_resize(200, 150);
         kit_key_state(keys);
       },
       [] {}, 1},
      {"nothing changed since the resize", [&] { kit_key_state(keys); }, [] {}, 0},
      {"the picture loaded again",
       [&] {
         kit_release(sheet);
         sheet = make_quadrants();
       },
       [] {}, 1},
      {"a black screen", [&] { nothing = true; }, [] {}, 1},
      {"the black screen held", [] {}, [] {}, 0},
  };
  for (const Step& s : steps) {
    s.before();
    EXPECT_EQ(presents_of([&] {
                scene();
                s.also_drawn();
              }),
              s.presents)
        << s.name;
  }
}

// A menu panel cleared and drawn anew in every frame, as the interface draws it while
// the menu is shown: while nothing on it changes no frame is presented and the screen
// keeps showing it; a change shows at once, and a read sees what was drawn last.
TEST_F(SdlFrame, APanelDrawnAgainTheSameKeepsItsPixels) {
  int panel = kit_make_screen(40, 20, 1);
  int cut = kit_image_cut(8, 8, 8, 8, sheet);  // the blue quarter
  int font = CreateFontToHandle(nullptr, 12, 6, kFontAntialiased, 0, -1, 0, -1);
  ASSERT_NE(font, -1);
  int x = 4;
  bool text = false;
  auto draw_panel = [&] {
    kit_set_target(panel);
    kit_clear_target();
    kit_draw(x, 2, sheet, 1);
    kit_draw(x, 10, cut, 1);  // pictures cut from one sheet share a texture
    if (text) kit_text_draw_scaled(24, 2, 1.0, 1.0, "ab", kit_colour(255, 255, 255), font, 0);
  };
  auto frame = [&] {
    return presents_of([&] {
      draw_panel();
      kit_set_target(kBackBuffer);
      kit_draw_box(0, 0, 320, 240, kit_colour(0, 0, 80), 1, 1);
      kit_draw_pivot(100, 50, 0, 0, 2.0, 0.0, panel, 1, 0, 0);
    });
  };
  // The quadrant picture's red corner at panel x, and the panel left of it (clear).
  auto check = [&] {
    EXPECT_EQ(pixel(kBackBuffer, 100 + 2 * (x + 2), 50 + 2 * 4) | kBlack, kRed);
    EXPECT_EQ(pixel(kBackBuffer, 100 + 2 * (x - 1), 50 + 2 * 4), kit_colour(0, 0, 80));
    EXPECT_EQ(pixel(panel, x + 2, 4), kRed);
    EXPECT_EQ(pixel(panel, x + 2, 12), kBlue);
    EXPECT_EQ(pixel(panel, x - 1, 4), 0u);
  };
  struct Step {
    const char* name;
    int x;
    bool text;
    int presents;
  } const steps[] = {
      {"first", 4, false, 1},         {"the same", 4, false, 0}, {"the same again", 4, false, 0},
      {"moved", 20, false, 1},        {"the same", 20, false, 0}, {"back", 4, false, 1},
      {"with text", 4, true, 1},      {"text made anew is a new picture", 4, true, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    x = step.x;
    text = step.text;
    EXPECT_EQ(frame(), step.presents);
    check();
  }
  int lit = 0;
  for (int y = 0; y < 20; y++) lit += alpha(pixel(panel, 28, y)) > 128;
  EXPECT_GT(lit, 0) << "text drawn into a panel after its clear shows";

  x = 12;
  draw_panel();
  EXPECT_EQ(pixel(panel, x + 2, 4), kRed) << "read before the program turned to another target";
  kit_set_target(kBackBuffer);
}

// A panel the interface clears and leaves empty (nothing on it to show) is no change
// either, from the first frame it is drawn.
TEST_F(SdlFrame, APanelLeftEmptyIsNoChange) {
  int panel = kit_make_screen(40, 20, 1);
  auto frame = [&] {
    return presents_of([&] {
      kit_set_target(panel);
      kit_clear_target();
      kit_set_target(kBackBuffer);
      kit_draw(0, 0, panel, 1);
    });
  };
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(pixel(panel, 5, 5), 0u);
}

// Changes to a texture while the frame that draws it is being built: the frame keeps
// what was drawn when it was drawn.
TEST_F(SdlFrame, ChangesWithinAFrameKeepTheirOrder) {
  kit_clear_target();
  int picture = make_quadrants();
  kit_draw(0, 0, picture, 1);
  kit_release(picture);  // released after it was drawn: the frame still shows it
  EXPECT_EQ(pixel(kBackBuffer, 2, 2) | kBlack, kRed);
  kit_present();

  int panel = kit_make_screen(8, 8, 0);
  kit_clear_target();
  kit_set_target(panel);
  kit_draw_box(0, 0, 8, 8, kit_colour(255, 0, 0), 1, 1);
  kit_set_target(kBackBuffer);
  kit_draw(0, 0, panel, 1);
  kit_set_target(panel);
  kit_draw_box(0, 0, 8, 8, kit_colour(0, 255, 0), 1, 1);
  kit_set_target(kBackBuffer);
  kit_draw(10, 0, panel, 1);
  EXPECT_EQ(pixel(kBackBuffer, 4, 4) | kBlack, kRed);
  EXPECT_EQ(pixel(kBackBuffer, 14, 4) | kBlack, kGreen);
  int before = sdl_present_count();
  kit_present();
  EXPECT_EQ(sdl_present_count(), before + 1);
}

// Opaque pictures at full opacity are copied rather than blended; an off-screen made
// without alpha still carries what was drawn into it, so it stays blended.
TEST_F(SdlFrame, OnlyPicturesKnownOpaqueAreCopied) {
  const uint32_t grey = 0xFF808080;
  int opaque = make_image(1, 1, &grey);
  int screen = kit_make_screen(8, 8, 0);
  kit_set_target(screen);
  kit_clear_target();  // transparent, though made without alpha
  kit_draw_box(0, 0, 4, 8, kit_colour(255, 0, 0), 1, 1);
  kit_set_target(kBackBuffer);
  kit_draw_box(0, 0, 40, 20, kit_colour(0, 0, 255), 1, 1);
  kit_draw_stretched(0, 0, 8, 8, opaque, 0);
  kit_draw(10, 0, screen, 0);
  EXPECT_EQ(pixel(kBackBuffer, 4, 4), grey);
  EXPECT_EQ(pixel(kBackBuffer, 12, 4) | kBlack, kRed);
  EXPECT_EQ(pixel(kBackBuffer, 16, 4) | kBlack, kBlue);
}

// A movie drawn every loop period presents once for each new frame and never between.
TEST_F(SdlFrame, EachNewMovieFramePresentsOnce) {
  int movie = kit_load_image(tvk_media("good.mp4").c_str(), 0);
  ASSERT_NE(movie, -1);
  kit_movie_play(movie, 1, 0);
  char keys[256];
  uint64_t last = 0;
  int frames = 0;
  // A second of frames at least, and on until three new pictures came: a busy machine
  // may hold the movie's clock.
  for (int i = 0; i < 60 || (frames < 3 && i < 1200); i++) {
    kit_key_state(keys);
    int presents = presents_of([&] { kit_draw(0, 0, movie, 0); });
    double t;
    uint64_t stamp = 0;
    bool fresh = tvk_test_movie_shown(movie, &t, &stamp) && stamp != last;
    last = stamp;
    frames += fresh;
    EXPECT_EQ(presents, fresh ? 1 : 0) << "loop " << i;
    kit_wait_ms(16);
  }
  EXPECT_GE(frames, 3);
  kit_release(movie);
}

// The fade's cover, a black box blended over the whole window, darkens everything drawn
// before it and nothing drawn after it, as a layer of its own would; the draws beneath
// it are darkened themselves, so the cover adds no draw, and a closed cover leaves
// nothing beneath it to draw.
TEST_F(SdlFrame, TheCoverDarkensWhatIsBeneathItWithoutADrawOfItsOwn) {
  const uint32_t half_red = 0x80FF0000;  // straight alpha 128
  int translucent = make_image(1, 1, &half_red);
  int panel = kit_make_screen(40, 40, 1);
  kit_set_target(panel);
  kit_blend(kBlendPremultiplied, 128);
  kit_draw_box(0, 0, 40, 20, kit_colour(255, 255, 255), 1, 1);
  kit_blend(kBlendPremultiplied, 255);
  kit_draw_box(0, 20, 40, 40, kit_colour(0, 200, 100), 1, 1);
  kit_set_target(kBackBuffer);
  auto beneath = [&] {
    kit_draw_stretched(0, 0, 64, 64, sheet, 0);  // copied
    kit_draw_box(70, 0, 130, 60, kit_colour(100, 100, 100), 1, 1);
    kit_draw_stretched(70, 0, 130, 60, translucent, 1);  // blended
    kit_draw_box(140, 0, 200, 60, kit_colour(0, 0, 255), 1, 1);
    kit_blend(kBlendPremultiplied, 180);
    kit_draw_stretched(140, 0, 200, 60, translucent, 0);  // drawn opaque at 180
    kit_draw_box(0, 70, 100, 100, kit_colour(255, 255, 0), 1, 1);
    kit_blend(kBlendPremultiplied, 255);
    kit_draw(210, 10, panel, 1);
  };
  auto above = [&] { kit_draw_stretched(250, 150, 310, 210, sheet, 0); };
  std::vector<uint32_t> plain;
  {
    kit_clear_target();
    beneath();
    above();
    plain = grab(kBackBuffer, 0, 0, 320, 240);
  }
  struct Box {
    int x1, y1, x2, y2, opacity;
  };
  struct Case {
    const char* name;
    std::vector<Box> covers;
    double keep;      // of the colours drawn before the covers
    bool all_folded;  // every cover folded into the draws beneath it
  } const cases[] = {
      {"opacity 1", {{0, 0, 320, 240, 1}}, 254.0 / 255, true},
      {"opacity 77", {{0, 0, 320, 240, 77}}, 178.0 / 255, true},
      {"opacity 128", {{0, 0, 320, 240, 128}}, 127.0 / 255, true},
      {"opacity 254", {{0, 0, 320, 240, 254}}, 1.0 / 255, true},
      {"closed", {{0, 0, 320, 240, 255}}, 0, true},
      {"larger than the window", {{-20, -20, 400, 300, 128}}, 127.0 / 255, true},
      {"two covers", {{0, 0, 320, 240, 128}, {0, 0, 320, 240, 64}}, 127.0 / 255 * 191 / 255, true},
      {"short of the right edge", {{0, 0, 319, 240, 128}}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit_clear_target();
    beneath();
    for (const Box& b : c.covers) {
      kit_blend(kBlendPremultiplied, b.opacity);
      kit_draw_box(b.x1, b.y1, b.x2, b.y2, kit_colour(0, 0, 0), 1, 1);
    }
    kit_blend(kBlendPremultiplied, 255);
    above();
    int recorded = 0;
    sdl_frame_recorded(&recorded);
    std::vector<uint32_t> shown = grab(kBackBuffer, 0, 0, 320, 240);
    int covers = static_cast<int>(c.covers.size());
    if (c.all_folded) {
      EXPECT_EQ(sdl_frame_draws_made(), c.keep == 0 ? 1 : recorded - covers);
    } else {
      EXPECT_EQ(sdl_frame_draws_made(), recorded);
    }
    int wrong = 0;
    for (int y = 0; y < 240; y++) {
      for (int x = 0; x < 320; x++) {
        uint32_t p = plain[y * 320 + x];
        bool over = x >= 250 && x < 310 && y >= 150 && y < 210;
        double keep = over ? 1 : c.keep >= 0 ? c.keep : x < 319 ? 127.0 / 255 : 1;
        auto dim = [&](int v) { return static_cast<int>(std::lround(v * keep)); };
        uint32_t expected = kit_colour(dim(red(p)), dim(green(p)), dim(blue(p)));
        if (!close_rgb(shown[y * 320 + x], expected, 1) && wrong++ < 5) {
          ADD_FAILURE() << "at " << x << "," << y << std::hex << " got " << shown[y * 320 + x] << " expected "
                        << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    kit_present();
  }
}

// Which draws land texel for pixel, and so need no filtering: upright, mirrored or
// turned by quarter turns, on whole pixels, one texel to a pixel.
TEST_F(SdlFrame, DrawsThatLandTexelForPixelAreKnown) {
  int picture = kit_make_screen(1080, 810, 0);
  SDL_Texture* texture = nullptr;
  SDL_Rect rect;
  bool alpha = false;
  ASSERT_TRUE(sdl_image_source(picture, &texture, &rect, &alpha));
  struct Corners {
    SDL_FPoint at[4];  // top-left, top-right, bottom-right, bottom-left of the picture
  };
  // Centred in a 1440 x 810 window and turned clockwise, as a centred draw turns it.
  auto turned = [](double angle) {
    Corners c;
    const double local[4][2] = {{-540, -405}, {540, -405}, {540, 405}, {-540, 405}};
    for (int i = 0; i < 4; i++) {
      c.at[i].x = static_cast<float>(720 + local[i][0] * std::cos(angle) - local[i][1] * std::sin(angle));
      c.at[i].y = static_cast<float>(405 + local[i][0] * std::sin(angle) + local[i][1] * std::cos(angle));
    }
    return c;
  };
  struct Case {
    const char* name;
    Corners c;
    SDL_FPoint uv0, uv1;
    bool texel_for_pixel;
  } const cases[] = {
      {"upright", {{{180, 0}, {1260, 0}, {1260, 810}, {180, 810}}}, {0, 0}, {1, 1}, true},
      {"mirrored", {{{1260, 0}, {180, 0}, {180, 810}, {1260, 810}}}, {0, 0}, {1, 1}, true},
      {"upside down", {{{1260, 810}, {180, 810}, {180, 0}, {1260, 0}}}, {0, 0}, {1, 1}, true},
      {"a quarter turn", {{{1125, -135}, {1125, 945}, {315, 945}, {315, -135}}}, {0, 0}, {1, 1}, true},
      {"a quarter of it", {{{0, 0}, {540, 0}, {540, 405}, {0, 405}}}, {0.5f, 0.5f}, {1, 1}, true},
      {"off whole pixels by the slack of a single-precision fit",
       {{{179.99998f, -0.00002f}, {1260.00002f, -0.00002f}, {1260.00002f, 810.00002f}, {179.99998f, 810.00002f}}},
       {0, 0}, {1, 1}, true},
      {"half a pixel off", {{{180.5f, 0}, {1260.5f, 0}, {1260.5f, 810}, {180.5f, 810}}}, {0, 0}, {1, 1}, false},
      {"a pixel wider", {{{180, 0}, {1261, 0}, {1261, 810}, {180, 810}}}, {0, 0}, {1, 1}, false},
      {"twice as large", {{{0, 0}, {2160, 0}, {2160, 1620}, {0, 1620}}}, {0, 0}, {1, 1}, false},
      {"a quarter of it stretched", {{{0, 0}, {1080, 0}, {1080, 810}, {0, 810}}}, {0.5f, 0.5f}, {1, 1}, false},
      {"sheared", {{{180, 0}, {1260, 0}, {1261, 810}, {181, 810}}}, {0, 0}, {1, 1}, false},
      {"turned by the program's quarter-turn angle", turned(1.5708), {0, 0}, {1, 1}, true},
      {"turned by an eighth", turned(M_PI / 4), {0, 0}, {1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::SdlDraw d;
    memset(&d, 0, sizeof d);
    d.texture = texture;
    const SDL_FPoint uv[4] = {{c.uv0.x, c.uv0.y}, {c.uv1.x, c.uv0.y}, {c.uv1.x, c.uv1.y}, {c.uv0.x, c.uv1.y}};
    for (int i = 0; i < 4; i++) d.corners[i] = SDL_Vertex{c.c.at[i], SDL_Color{255, 255, 255, 255}, uv[i]};
    EXPECT_EQ(sdl_pixel_for_pixel(d), c.texel_for_pixel);
  }
  kit_release(picture);
}

// A picture loaded for the window keeps the pixels the window shows; drawn at its fit
// as the slideshow draws it, it lands texel for pixel and is sampled unfiltered. Drawn
// larger, it is filtered again. (The renderer's own drawing: on a software renderer a
// picture alone is copied instead, see below.)
TEST_F(SdlFrame, APictureAtItsFitLandsTexelForPixel) {
  sdl_test_renderer_software(0);
  std::vector<uint32_t> cells(800 * 600);
  for (size_t i = 0; i < cells.size(); i++) cells[i] = (i % 800) < 400 ? kWhite : kBlue;
  // Without an alpha channel: only an opaque picture keeps fewer pixels.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(cells.data(), 800, 600, 32, 800 * 4,
                                                      SDL_PIXELFORMAT_RGB888);
  std::string path = temp / "cells.png";
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  int picture = kit_picture_upload(kit_picture_load(path.c_str(), KitPictureRoom{320, 240, 1}), -1);
  ASSERT_GT(picture, 0);
  SDL_Texture* texture = nullptr;
  SDL_Rect rect;
  bool alpha = false;
  ASSERT_TRUE(sdl_image_source(picture, &texture, &rect, &alpha));
  EXPECT_EQ(rect.w, 320);
  EXPECT_EQ(rect.h, 240);
  float fit = static_cast<float>(std::min(320.0 / 800, 240.0 / 600));
  struct Case {
    const char* name;
    double zoom;
    bool texel_for_pixel;
  } const cases[] = {{"at its fit", 1.0, true}, {"zoomed", 1.1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit_clear_target();
    kit_draw_pivot(160, 120, 400, 300, static_cast<float>(c.zoom * fit), 0.0, picture, 0, 0, 0);
    int recorded = 0;
    const ::SdlDraw* draws = sdl_frame_recorded(&recorded);
    ASSERT_EQ(recorded, 1);
    EXPECT_EQ(sdl_pixel_for_pixel(draws[0]), c.texel_for_pixel);
    EXPECT_EQ(pixel(kBackBuffer, 100, 120) | kBlack, kWhite);
    EXPECT_EQ(pixel(kBackBuffer, 220, 120) | kBlack, kBlue);
    kit_present();
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(texture, &mode);
    EXPECT_EQ(mode, c.texel_for_pixel ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  kit_release(picture);
  sdl_test_renderer_software(-1);
}

// A frame that is one picture alone, drawn texel for pixel and upright over black,
// whole, at an opacity or under the fade's cover, is made on a software renderer's CPU
// and copied into the window: it shows what the renderer draws, within a level. Any
// other frame is drawn.
TEST_F(SdlFrame, APictureAloneIsCopiedAndShowsWhatTheRendererDraws) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  std::vector<uint32_t> noise(200 * 150), see_through(200 * 150);
  uint32_t state = 12345;
  for (size_t i = 0; i < noise.size(); i++) {
    state = state * 1664525u + 1013904223u;
    noise[i] = 0xFF000000u | (state >> 8);
    see_through[i] = (state & 0xFF000000u) | (state >> 8 & 0xFFFFFF);
  }
  const int opaque = make_image(200, 150, noise.data());
  const int translucent = make_image(200, 150, see_through.data());
  auto under_cover = [](int opacity) {
    kit_blend(kBlendPremultiplied, opacity);
    kit_draw_box(0, 0, 320, 240, kit_colour(0, 0, 0), 1, 1);
    kit_blend(kBlendPremultiplied, 255);
  };
  struct Case {
    const char* name;
    std::function<void()> draw;
    bool copied;
  } const cases[] = {
      {"as it is", [&] { kit_draw(60, 45, opaque, 0); }, true},
      {"under the cover at 1", [&] { kit_draw(60, 45, opaque, 0), under_cover(1); }, true},
      {"under the cover at 77", [&] { kit_draw(60, 45, opaque, 0), under_cover(77); }, true},
      {"under the cover at 254", [&] { kit_draw(60, 45, opaque, 0), under_cover(254); }, true},
      {"translucent under the cover", [&] { kit_draw(60, 45, translucent, 1), under_cover(128); }, true},
      {"at opacity 128",
       [&] {
         kit_blend(kBlendPremultiplied, 128);
         kit_draw(60, 45, translucent, 1);
         kit_blend(kBlendPremultiplied, 255);
       },
       true},
      {"past the edges", [&] { kit_draw(-50, 150, opaque, 0), under_cover(100); }, true},
      {"a panel wholly beneath it", [&] { kit_draw_box(70, 50, 90, 60, kWhite, 1, 1), kit_draw(60, 45, opaque, 0); },
       true},
      {"beside a panel", [&] { kit_draw_box(0, 0, 20, 20, kWhite, 1, 1), kit_draw(60, 45, opaque, 0); }, false},
      {"with a caption over it", [&] { kit_draw(60, 45, opaque, 0), kit_draw(0, 0, sheet, 1); }, false},
      {"mirrored", [&] { kit_draw_pivot(160, 120, 100, 75, 1.0, 0.0, opaque, 0, 1, 0); }, false},
      {"a quarter turn", [&] { kit_draw_pivot(160, 120, 100, 75, 1.0, 1.5708, opaque, 0, 0, 0); }, false},
      {"stretched", [&] { kit_draw_stretched(10, 10, 310, 235, opaque, 0); }, false},
      // A black window is copied too once pictures have been.
      {"cover closed", [&] { kit_draw(60, 45, opaque, 0), under_cover(255); }, true},
      {"nothing drawn", [] {}, true},
  };
  auto window_after = [&](bool software, const std::function<void()>& draw) {
    sdl_test_renderer_software(software ? 1 : 0);
    kit_set_target(kBackBuffer);
    kit_clear_target();
    draw();
    std::vector<uint32_t> shown = grab(kBackBuffer, 0, 0, 320, 240);
    kit_present();
    return shown;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> drawn = window_after(false, c.draw);
    const int before = sdl_picture_copies();
    const std::vector<uint32_t> copied = window_after(true, c.draw);
    EXPECT_EQ(sdl_picture_copies() - before, c.copied ? 1 : 0);
    expect_same_window(copied, drawn);
  }
  sdl_test_renderer_software(-1);
  kit_release(opaque);
  kit_release(translucent);
}

// The window-sized copy stays while pictures are copied, a black window between two
// included, and goes once frames have been drawn the usual way for ten seconds' worth
// (a movie plays, the menu stays up): a black window is then cleared again.
TEST_F(SdlFrame, TheCopyIsLetGoWhenFramesAreDrawnTheUsualWay) {
  if (!sdl_window_copy_ready()) GTEST_SKIP() << "the renderer cannot copy into the window";
  sdl_test_renderer_software(1);
  std::vector<uint32_t> grey(100 * 80, 0xFF808080u);
  const int picture = make_image(100, 80, grey.data());
  auto copied = [&](const std::function<void()>& draw) {
    const int before = sdl_picture_copies();
    presents_of(draw);
    return sdl_picture_copies() - before;
  };
  EXPECT_EQ(copied([&] { kit_draw(10, 10, picture, 0); }), 1);
  EXPECT_EQ(copied([] {}), 1) << "black between two pictures";
  for (int i = 0; i < 599; i++) {
    EXPECT_EQ(copied([&] { kit_draw_stretched(0, 0, 120 + i % 2, 90, picture, 0); }), 0);
  }
  EXPECT_EQ(copied([] {}), 1) << "let go too soon";
  for (int i = 0; i < 600; i++) copied([&] { kit_draw_stretched(0, 0, 120 + i % 2, 90, picture, 0); });
  EXPECT_EQ(copied([] {}), 0);
  EXPECT_EQ(copied([&] { kit_draw(10, 10, picture, 0); }), 1) << "made again for a picture";
  sdl_test_renderer_software(-1);
  kit_release(picture);
}

// Drawn larger than its pixels, a picture is filtered: where two colours meet, the
// pixels between them blend; also right after it was drawn texel for pixel, unfiltered.
TEST_F(SdlFrame, StretchedPicturesAreStillFiltered) {
  std::vector<uint32_t> halves(300 * 220);
  for (size_t i = 0; i < halves.size(); i++) halves[i] = i % 300 < 150 ? kRed : kGreen;
  int picture = make_image(300, 220, halves.data());
  ASSERT_GT(picture, 0);
  auto blended = [&](int y, int w) {
    std::vector<uint32_t> row = grab(kBackBuffer, 0, y, w, 1);
    int n = 0;
    for (uint32_t p : row) n += red(p) > 16 && red(p) < 240;
    return n;
  };
  kit_clear_target();
  kit_draw(0, 0, picture, 0);
  EXPECT_EQ(pixel(kBackBuffer, 149, 100) | kBlack, kRed);
  EXPECT_EQ(pixel(kBackBuffer, 150, 100) | kBlack, kGreen);
  EXPECT_EQ(blended(100, 300), 0);
  kit_present();
  kit_clear_target();
  kit_draw_stretched(-140, 0, 460, 220, picture, 0);  // twice as wide, the halves meeting at 160
  EXPECT_GE(blended(100, 320), 2);
  kit_present();
  kit_clear_target();
  kit_draw_stretched(0, 0, 64, 64, sheet, 0);  // 16 x 16 texels, red left of green
  EXPECT_GE(blended(10, 64), 2);
  EXPECT_EQ(pixel(kBackBuffer, 4, 10) | kBlack, kRed);
  EXPECT_EQ(pixel(kBackBuffer, 60, 10) | kBlack, kGreen);
  kit_release(picture);
}

}  // namespace

namespace {

// An opaque picture sets every pixel it covers: the clear leaves those pixels out and so
// do the draws beneath it that lie wholly under it. What shows is what the same draws
// give on an off-screen cleared whole, and nothing of the frame before shows through.
TEST_F(SdlFrame, TheClearAndTheDrawsBeneathLeaveOutThePixelsAPictureSets) {
  std::vector<uint32_t> cells(240 * 180);
  for (size_t i = 0; i < cells.size(); i++) cells[i] = (i / 240 + i % 240) % 3 ? kRed : kGreen;
  int picture = make_image(240, 180, cells.data());
  ASSERT_GT(picture, 0);
  int reference = kit_make_screen(320, 240, 0);
  ASSERT_GT(reference, 0);
  struct Case {
    const char* name;
    float x, y;           // where the picture's centre lands
    double scale, angle;  // the picture drawn last, over the panels
    bool panel_inside;    // a box beneath it, wholly under it
    bool panel_across;    // a box beneath it across its edge
    int cover;            // the fade's cover over all, 0: none
    int draws;            // made, the clear not counted
  } const cases[] = {
      {"texel for pixel", 160, 120, 1, 0, false, false, 0, 1},
      {"a panel beneath it", 160, 120, 1, 0, true, false, 0, 1},
      {"a panel across its edge", 160, 120, 1, 0, false, true, 0, 2},
      {"under the cover", 160, 120, 1, 0, true, true, 128, 2},
      {"off whole pixels", 160.3f, 120.6f, 1, 0, true, false, 0, 1},
      {"shrunk", 160, 120, 0.7, 0, true, false, 0, 1},
      {"a quarter turn", 160, 120, 1, 1.5708, true, false, 0, 1},
      {"filling the window", 160, 120, 1.5, 0, true, true, 0, 1},
      {"turned by an eighth", 160, 120, 0.5, M_PI / 4, true, false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto scene = [&] {
      kit_clear_target();
      if (c.panel_inside) kit_draw_box(100, 80, 140, 120, kit_colour(0, 0, 255), 1, 1);
      if (c.panel_across) kit_draw_box(10, 10, 120, 60, kit_colour(255, 255, 0), 1, 1);
      kit_draw_pivot(c.x, c.y, 120, 90, c.scale, c.angle, picture, 0, 0, 0);
      if (c.cover > 0) {
        kit_blend(kBlendPremultiplied, c.cover);
        kit_draw_box(0, 0, 320, 240, kit_colour(0, 0, 0), 1, 1);
        kit_blend(kBlendPremultiplied, 255);
      }
    };
    kit_set_target(reference);
    scene();
    std::vector<uint32_t> expected = grab(reference, 0, 0, 320, 240);
    for (int i = 0; i < 2; i++) {  // white in every buffer the window swaps
      kit_set_target(kBackBuffer);
      kit_clear_target();
      kit_draw_box(0, 0, 320, 240, kWhite, 1, 1);
      kit_present();
    }
    kit_set_target(kBackBuffer);
    scene();
    int recorded = 0;
    const ::SdlDraw* draws = sdl_frame_recorded(&recorded);
    ASSERT_GT(recorded, 0);
    int last = recorded - 1 - (c.cover > 0);
    ASSERT_EQ(draws[last].pass, kPassCopy);  // the picture is known opaque
    std::vector<uint32_t> shown = grab(kBackBuffer, 0, 0, 320, 240);
    EXPECT_EQ(sdl_frame_draws_made(), c.draws);
    expect_same_window(shown, expected);
    kit_present();
  }
  kit_release(reference);
  kit_release(picture);
}

}  // namespace
