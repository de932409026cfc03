// Drawing on the real renderer: premultiplied blending, the draw forms, cuts,
// off-screens and how pictures are prepared when they are loaded.
#include <SDL_image.h>

#include <cmath>
#include <filesystem>

#include "tests/platform/test_sdl_fixture.h"

namespace {

class SdlDraw : public SdlKit {
 protected:
  void SetUp() override {
    SdlKit::SetUp();
    // make_quadrants also writes the sheet as a PNG into the fixture's temp folder; the tests
    // below read the sheet as 16 x 16 pixels of four 8 x 8 quadrants: red top left, green top
    // right, blue bottom right, white bottom left.
    sheet = make_quadrants();
    ASSERT_GT(sheet, 0);
  }
  // Quadrant colour seen at (x, y): the pixel must be one of the four, exactly.
  uint32_t at(int x, int y) { return pixel(kBackBuffer, x, y) | 0xFF000000u; }
  // Holds -1 until SetUp has made the sheet.
  int sheet = -1;
};

// Allows two levels of difference per channel, since blended values land a step either side of the
// worked numbers.
int near(int a, int b) { return std::abs(a - b) <= 2; }

TEST_F(SdlKit, RendererIsGl) {
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(kit_renderer(), &info), 0);
  std::string name = info.name;
  // Either name is accepted, so the kit is drawing through OpenGL in one of its two forms.
  EXPECT_TRUE(name == "opengl" || name == "opengles2") << name;
}

// Source-over on premultiplied colours; the opacity scales colour and alpha alike.
TEST_F(SdlKit, PremultipliedBlendingWithOpacity) {
  // Premultiplied, this is about 0x80800000. Over blue at opacity 255: red 128 and blue 255 × (1 −
  // 128/255) = 127. At opacity 128, colour and alpha both halve to 64, so blue keeps 191. Drawn
  // opaque, red 128 or 64 replaces the blue entirely.
  const uint32_t half_red = 0x80FF0000;  // straight alpha 128
  int image = make_image(1, 1, &half_red);
  ASSERT_GT(image, 0);
  struct Case {
    int opacity, transparent;
    int r, b;  // over a blue ground
  } cases[] = {
      {255, 1, 128, 127}, {128, 1, 64, 191}, {0, 1, 0, 255},
      // Drawn opaque, the picture's alpha is ignored: its premultiplied colour covers.
      {255, 0, 128, 0},   {128, 0, 64, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << " transparent " << c.transparent);
    // The blue ground is drawn at full opacity first, because the previous case left its own
    // opacity set, which would dim the ground.
    kit_blend(kBlendPremultiplied, 255);
    kit_draw_box(0, 0, 8, 8, kit_colour(0, 0, 255), 1, 1);
    kit_blend(kBlendPremultiplied, c.opacity);
    kit_draw_stretched(0, 0, 8, 8, image, c.transparent);
    uint32_t p = pixel(kBackBuffer, 4, 4);
    EXPECT_TRUE(near(red(p), c.r)) << red(p);
    EXPECT_TRUE(near(blue(p), c.b)) << blue(p);
    // Neither the picture nor the ground has green, so any green would mean a wrong blend.
    EXPECT_EQ(green(p), 0);
  }
}

// An off-screen takes its pages only once it is drawn into or drawn: most of those the
// start-up makes (pages, subtitle lines) wait for a use that may never come.
TEST_F(SdlKit, OffScreensAreMadeOnTheirFirstUse) {
  // Looks inside the handle's object to see whether its shared texture exists yet; an unknown
  // handle counts as not made.
  auto made = [](int screen) {
    KitObject* o = kit_handle_find(screen);
    return o && static_cast<SdlImage*>(o->data)->shared->texture != nullptr;
  };
  struct Case {
    const char* use;
    int alpha;
    void (*first_use)(int screen);
    bool makes;
    // Only the cases that draw or target the off-screen check this colour. A transparent
    // off-screen leaves the blue showing; one without alpha covers it with black.
    uint32_t drawn;  // what it draws over blue once used, 0: not drawn here
  } cases[] = {
      {"its size asked", 1, [](int s) { int w, h; kit_image_size(s, &w, &h); }, false, 0},
      {"a cut made of it", 1, [](int s) { kit_release(kit_image_cut(0, 0, 4, 4, s)); }, false, 0},
      {"the target", 1, [](int s) { kit_set_target(s); kit_set_target(kBackBuffer); }, true, 0x0000FF},
      {"drawn, with alpha", 1, [](int s) { kit_draw(0, 0, s, 1); }, true, 0x0000FF},
      {"drawn, without alpha", 0, [](int s) { kit_draw(0, 0, s, 0); }, true, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    int screen = kit_make_screen(8, 8, c.alpha);
    ASSERT_GT(screen, 0);
    int w = 0, h = 0;
    ASSERT_EQ(kit_image_size(screen, &w, &h), 0);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    EXPECT_FALSE(made(screen)) << "made with no use";
    // Every case starts on the window with the blue ground, which the drawn colours are read
    // against.
    kit_set_target(kBackBuffer);
    kit_draw_box(0, 0, 8, 8, kit_colour(0, 0, 255), 1, 1);
    c.first_use(screen);
    EXPECT_EQ(made(screen), c.makes);
    if (c.drawn) {
      EXPECT_EQ(pixel(kBackBuffer, 3, 3) & 0xFFFFFF, c.drawn);
    }
    EXPECT_EQ(kit_release(screen), 0);
  }
}

// Wider than the largest texture it could never be made: none is given.
TEST_F(SdlKit, AnOffScreenLargerThanATextureIsRefused) {
  int limit = sdl_max_texture_size();
  ASSERT_GT(limit, 0);
  // Exceeding the limit in either dimension is refused, while a width of exactly the limit is
  // accepted.
  EXPECT_EQ(kit_make_screen(limit + 1, 8, 1), -1);
  EXPECT_EQ(kit_make_screen(8, limit + 1, 1), -1);
  int screen = kit_make_screen(limit, 8, 1);
  EXPECT_GT(screen, 0);
  EXPECT_EQ(kit_release(screen), 0);
}

TEST_F(SdlKit, OffScreensStartTransparentAndKeepAlpha) {
  int screen = kit_make_screen(8, 8, 1);
  ASSERT_GT(screen, 0);
  // A fresh off-screen reads as fully transparent, 0 in every channel.
  EXPECT_EQ(pixel(screen, 3, 3), 0u);
  kit_set_target(screen);
  kit_blend(kBlendPremultiplied, 128);
  kit_draw_box(0, 0, 4, 4, kit_colour(255, 255, 255), 1, 1);
  // Opacity goes back to 255 before the off-screen is drawn; otherwise that draw would be halved
  // as well.
  kit_blend(kBlendPremultiplied, 255);
  uint32_t p = pixel(screen, 1, 1);
  EXPECT_TRUE(near(alpha(p), 128) && near(red(p), 128)) << std::hex << p;
  EXPECT_EQ(pixel(screen, 6, 1), 0u);
  kit_set_target(kBackBuffer);
  kit_draw_box(0, 0, 8, 8, kit_colour(0, 0, 255), 1, 1);
  kit_draw(0, 0, screen, 1);
  p = pixel(kBackBuffer, 1, 1);  // half-covering white over blue
  // White at half coverage over blue gives red and green ≈ 128, and blue 128 + 127 = 255.
  EXPECT_TRUE(near(red(p), 128) && near(green(p), 128) && blue(p) == 255) << std::hex << p;
  EXPECT_EQ(pixel(kBackBuffer, 6, 1) & 0xFFFFFF, 0x0000FFu);
  // The box filled only rows 0 to 3, so a copy flipped vertically would show white at row 6.
  EXPECT_EQ(pixel(kBackBuffer, 1, 6) & 0xFFFFFF, 0x0000FFu);  // not turned upside down
  kit_set_target(screen);
  // Clearing an off-screen returns it to transparent rather than the window's black.
  kit_clear_target();
  EXPECT_EQ(pixel(screen, 1, 1), 0u);
  EXPECT_EQ(kit_release(screen), 0);
}

TEST_F(SdlDraw, DrawForms) {
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<Probe> probes;
  } cases[] = {
      {"plain", [&] { kit_draw(10, 10, sheet, 1); },
       {{12, 12, kRed}, {22, 12, kGreen}, {22, 22, kBlue}, {12, 22, kWhite}, {27, 12, 0xFF000000}}},
      {"stretched", [&] { kit_draw_stretched(10, 10, 42, 42, sheet, 1); },
       {{16, 16, kRed}, {36, 16, kGreen}, {36, 36, kBlue}, {16, 36, kWhite}}},
      {"stretched mirrored", [&] { kit_draw_stretched(42, 10, 10, 42, sheet, 1); },
       {{16, 16, kGreen}, {36, 16, kRed}, {36, 36, kWhite}, {16, 36, kBlue}}},
      {"quad a quarter turn clockwise",
       [&] { kit_draw_quad(42, 10, 42, 42, 10, 42, 10, 10, sheet, 1); },
       {{36, 16, kRed}, {36, 36, kGreen}, {16, 36, kBlue}, {16, 16, kWhite}}},
      {"pivot turned clockwise", [&] { kit_draw_pivot(32, 32, 8, 8, 2.0, M_PI / 2, sheet, 1, 0, 0); },
       {{40, 24, kRed}, {40, 40, kGreen}, {24, 40, kBlue}, {24, 24, kWhite}, {50, 32, 0xFF000000}}},
      {"pivot flipped", [&] { kit_draw_pivot(32, 32, 8, 8, 1.0, 0.0, sheet, 1, 1, 0); },
       {{28, 28, kGreen}, {36, 28, kRed}, {36, 36, kWhite}, {28, 36, kBlue}}},
      {"pivot flipped both ways", [&] { kit_draw_pivot(32, 32, 8, 8, 1.0, 0.0, sheet, 1, 1, 1); },
       {{28, 28, kBlue}, {36, 28, kWhite}, {36, 36, kRed}, {28, 36, kGreen}}},
      {"pivot point lands on the position",
       [&] { kit_draw_pivot_xy(30, 20, 16, 0, 2.0, 1.0, 0.0, sheet, 1, 0, 0); },
       {{0, 22, kRed}, {4, 22, kRed}, {26, 22, kGreen}, {26, 32, kBlue}, {31, 22, 0xFF000000}}},
      {"centred", [&] { kit_draw_centred(32, 32, 1.0, 0.0, sheet, 1, 0, 0); },
       {{28, 28, kRed}, {36, 28, kGreen}, {36, 36, kBlue}, {28, 36, kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit_set_target(kBackBuffer);
    kit_clear_target();
    // The window is cleared before each case, so every probe sees only this case's draw; at() adds
    // opaque alpha, so a cleared pixel reads 0xFF000000.
    c.draw();
    for (const Probe& p : c.probes) {
      // Example: in "pivot point lands on the position", the sheet's top-right corner (16, 0) is
      // placed at (30, 20) at 2 × 1 scale. The picture spans x −2 to 30 and y 20 to 36, so x = 0
      // and 4 are red, 26 is green, and 31 is outside.
      EXPECT_EQ(at(p.x, p.y), p.colour) << "at " << p.x << "," << p.y << std::hex << " got " << at(p.x, p.y);
    }
  }
}

// The interface sheet loads in the background; cutting it waits for it.
TEST_F(SdlDraw, CutsOfASheetStillLoadingWaitForIt) {
  std::string path;
  // The last directory entry is kept; the assert below checks that it is the fixture's PNG.
  for (const auto& e : std::filesystem::directory_iterator(temp.path)) path = e.path();
  ASSERT_NE(path.find(".png"), std::string::npos);  // the quadrants the fixture wrote
  // Background loading is on only for this one load, so the cut that follows has to wait for it;
  // later loads are synchronous again.
  kit_async_load(1);
  int loading = kit_load_image(path.c_str(), 0);
  kit_async_load(0);
  // The 8, 8 cut is the blue quadrant. Releasing the loading handle before the draw shows the cut
  // does not depend on it.
  int cut = kit_image_cut(8, 8, 8, 8, loading);
  ASSERT_GT(cut, 0);
  EXPECT_EQ(kit_release(loading), 0);
  kit_draw(0, 0, cut, 1);
  EXPECT_EQ(at(4, 4), kBlue);
  kit_async_load(1);
  int missing = kit_load_image((temp / "none.png").c_str(), 0);
  kit_async_load(0);
  // Whatever handle the background load of a missing file returns, cutting it gives -1.
  EXPECT_EQ(kit_image_cut(0, 0, 8, 8, missing), -1);
}

TEST_F(SdlDraw, CutsSurviveTheSheet) {
  int cut = kit_image_cut(8, 0, 8, 8, sheet);
  // The cut starts at 12, 12 on a 16 × 16 sheet, so only 4 × 4 pixels of the blue quadrant remain.
  int corner = kit_image_cut(12, 12, 8, 8, sheet);  // clipped to the sheet
  ASSERT_GT(cut, 0);
  ASSERT_GT(corner, 0);
  // This rectangle lies wholly outside the sheet, so no cut is made.
  EXPECT_EQ(kit_image_cut(20, 20, 4, 4, sheet), -1);
  EXPECT_EQ(kit_release(sheet), 0);
  EXPECT_EQ(kit_image_size(sheet, nullptr, nullptr), -1);
  int w = 0, h = 0;
  EXPECT_EQ(kit_image_size(cut, &w, &h), 0);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
  EXPECT_EQ(kit_image_size(corner, &w, &h), 0);
  EXPECT_EQ(w, 4);
  kit_draw(0, 0, cut, 1);
  kit_draw(20, 0, corner, 1);
  EXPECT_EQ(at(1, 1), kGreen);
  EXPECT_EQ(at(6, 6), kGreen);
  // The green cut is 8 pixels wide, drawn at x = 0, so x = 9 stays black.
  EXPECT_EQ(at(9, 4), 0xFF000000u);
  EXPECT_EQ(at(22, 2), kBlue);
  EXPECT_EQ(kit_release(cut), 0);
  // Releasing one cut leaves the other cut drawable.
  kit_draw(20, 0, corner, 1);
  EXPECT_EQ(at(22, 2), kBlue);
  EXPECT_EQ(kit_release(cut), 0);
  // A second release of the same cut, and a release of a handle never given out, both still return
  // 0.
  EXPECT_EQ(kit_release(12345), 0);
}

// Pure black becomes transparent only in pictures without an alpha channel.
TEST_F(SdlKit, BlackIsTransparentWithoutAlphaChannel) {
  struct Case {
    const char* file;
    bool has_alpha;
  } cases[] = {{"p.bmp", false}, {"p.jpg", false}, {"p.png", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = temp / c.file;
    // The left half is black and the right half is grey 200. BMP and JPG are saved as 24-bit RGB,
    // so their files carry no alpha channel.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, 16, 8, 32, c.has_alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    SDL_Rect right{8, 0, 8, 8};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 200, 200, 200, 255));
    SDL_Surface* rgb = c.has_alpha ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    if (std::string(c.file).ends_with(".bmp")) SDL_SaveBMP(rgb, path.c_str());
    if (std::string(c.file).ends_with(".png")) IMG_SavePNG(rgb, path.c_str());
    if (std::string(c.file).ends_with(".jpg")) IMG_SaveJPG(rgb, path.c_str(), 100);
    if (rgb != s) SDL_FreeSurface(rgb);
    SDL_FreeSurface(s);
    ASSERT_TRUE(kit_is_image_file(path.c_str()));
    SDL_Surface* decoded = kit_image_decode(path.c_str());
    ASSERT_NE(decoded, nullptr);
    // Index 2 lies in the black left half of row 0 and index 12 in the grey right half. Only the
    // files without alpha turn black into 0.
    uint32_t left = static_cast<uint32_t*>(decoded->pixels)[2];
    uint32_t grey = static_cast<uint32_t*>(decoded->pixels)[12];
    EXPECT_EQ(left, c.has_alpha ? 0xFF000000u : 0u) << std::hex << left;
    EXPECT_EQ(alpha(grey), 255);
    int image = kit_image_upload(decoded, -1);
    ASSERT_GT(image, 0);
    kit_draw_box(0, 0, 16, 8, kit_colour(0, 0, 255), 1, 1);
    kit_draw(0, 0, image, 1);
    // Drawn over blue, black that became transparent shows blue; the PNG's opaque black covers it.
    EXPECT_EQ(pixel(kBackBuffer, 2, 2) & 0xFFFFFF, c.has_alpha ? 0u : 0x0000FFu);
    kit_release(image);
  }
  // The file has a .png name but its bytes are not a picture, so both the check and the decode
  // reject it.
  write_bytes(temp / "not.png", "not a picture");
  EXPECT_FALSE(kit_is_image_file((temp / "not.png").c_str()));
  EXPECT_EQ(kit_image_decode((temp / "not.png").c_str()), nullptr);
}

// A background load reserves its handle first; the upload fills that same handle.
TEST_F(SdlKit, UploadFillsAReservedHandle) {
  const uint32_t grey = 0xFF808080;
  int reserved = kit_handle_add(kKindPending, nullptr);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, grey);
  // The upload fills the handle reserved as pending, turning its kind to an image instead of
  // giving a new handle.
  EXPECT_EQ(kit_image_upload(s, reserved), reserved);
  ASSERT_NE(kit_handle_find(reserved), nullptr);
  EXPECT_EQ(kit_handle_find(reserved)->kind, kKindImage);
  int w = 0, h = 0;
  EXPECT_EQ(kit_image_size(reserved, &w, &h), 0);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // Drawn without transparency, the grey reads back exactly.
  kit_draw(0, 0, reserved, 0);
  EXPECT_EQ(pixel(kBackBuffer, 1, 1), grey);
  EXPECT_EQ(kit_image_upload(nullptr, -1), -1);
  EXPECT_EQ(kit_release(reserved), 0);
  EXPECT_EQ(kit_handle_find(reserved), nullptr);
}

TEST_F(SdlKit, PicturesLargerThanATextureAreScaledDown) {
  int limit = sdl_max_texture_size();
  ASSERT_GT(limit, 0);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, limit + 100, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xFF808080);
  std::string path = temp / "wide.png";
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  // The picture is 100 pixels wider than a texture allows, and is only 2 pixels tall.
  int image = kit_image_upload(kit_image_decode(path.c_str()), -1);
  ASSERT_GT(image, 0);
  int w = 0, h = 0;
  kit_image_size(image, &w, &h);
  EXPECT_LE(w, limit);
  // Scaling to fit the limit may round the width down by one pixel. The height, 2 × limit / (limit
  // + 100), may round to 1.
  EXPECT_GE(w, limit - 1);
  EXPECT_GE(h, 1);
}

TEST_F(SdlKit, BoxesFilledAndOutlined) {
  // The box spans x 4 to 19 with a 2-pixel outline: pixels 4, 5 and 19 are white, 6 is inside and
  // 20 is outside.
  kit_draw_box(4, 4, 20, 20, kit_colour(255, 255, 255), 0, 2);
  EXPECT_EQ(pixel(kBackBuffer, 4, 4) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pixel(kBackBuffer, 5, 12) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pixel(kBackBuffer, 19, 19) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pixel(kBackBuffer, 6, 12) & 0xFFFFFF, 0u);
  EXPECT_EQ(pixel(kBackBuffer, 20, 20) & 0xFFFFFF, 0u);
  kit_blend(kBlendPremultiplied, 102);
  kit_draw_box(30, 30, 40, 40, kit_colour(255, 0, 0), 1, 1);
  // Opaque red at opacity 102 over black reads as red ≈ 102.
  EXPECT_TRUE(near(red(pixel(kBackBuffer, 35, 35)), 102));
  // kit_colour packs the three channels with opaque alpha on top.
  EXPECT_EQ(kit_colour(1, 2, 3), 0xFF010203u);
}

TEST_F(SdlKit, WindowSizeStaysWithinTheDrawScreen) {
  int w = 0, h = 0;
  kit_window_size(&w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  kit_window_resize(40, 30);
  kit_window_size(&w, &h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
  // Sizes beyond the draw screen are capped at 64 × 64, and the 2 × 2 request below rises to a 16
  // × 16 floor.
  kit_window_resize(5000, 5000);
  kit_window_size(&w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  kit_window_resize(2, 2);
  kit_window_size(&w, &h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  EXPECT_GT(kit_main_window(), 0);
  EXPECT_GE(kit_display_count(), 1);
  int l, t, dw, dh, primary;
  EXPECT_EQ(kit_display_rect(0, &l, &t, &dw, &dh, &primary, nullptr), 0);
  EXPECT_EQ(primary, 1);
  EXPECT_GT(dw, 0);
  // A display index that does not exist is refused with -1.
  EXPECT_EQ(kit_display_rect(99, &l, &t, &dw, &dh, &primary, nullptr), -1);
}

}  // namespace
