// The kit tests run headless, each with a settings folder of its own so that the
// single-copy lock of one test never stops another.
#include "tests/platform/test_sdl_fixture.h"

#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// As a global object, it is built before any test runs. setenv with overwrite 0 keeps drivers the
// caller chose, while XDG_CONFIG_HOME is always replaced by the new folder, where the kit keeps
// its lock and settings. The folder is removed at exit.
struct HeadlessEnvironment {
  std::string config;
  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/tasvile-kit-config-XXXXXX";
    // If mkdtemp fails, config stays empty, so XDG_CONFIG_HOME is left as it was and nothing is
    // removed.
    if (mkdtemp(pattern)) {
      config = pattern;
      setenv("XDG_CONFIG_HOME", pattern, 1);
    }
  }
  ~HeadlessEnvironment() {
    std::error_code ignored;
    if (!config.empty()) std::filesystem::remove_all(config, ignored);
  }
};

HeadlessEnvironment headless;

}  // namespace

TempFolder::TempFolder() {
  char pattern[] = "/tmp/tasvile-kit-test-XXXXXX";
  path = mkdtemp(pattern) ? pattern : "/tmp";
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Owner rights are added to the folder itself first, so a test that took them away does not
  // block remove_all. Errors are ignored.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

void write_bytes(const std::string& path, const std::string& bytes) {
  // Binary mode writes bytes such as "\r\n" unchanged.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// screen_w and screen_h may be changed by a derived fixture's constructor before this runs. Every
// test starts on the back buffer, cleared, blending premultiplied at full opacity.
void SdlKit::SetUp() {
  ChangeWindowMode(1);
  kit_graphics_mode(screen_w, screen_h, 32, 60);
  kit_window_resizable(1, 0);
  kit_window_resize(screen_w, screen_h);
  ASSERT_EQ(kit_start(), 0) << SDL_GetError();
  kit_blend(kBlendPremultiplied, 255);
  kit_set_target(kBackBuffer);
  kit_clear_target();
}

void SdlKit::TearDown() { kit_end(); }

uint32_t SdlKit::pixel(int target, int x, int y) {
  uint32_t p = 0;
  // If the read fails, the failure is recorded and 0 is returned.
  EXPECT_EQ(sdl_read_pixels(target, x, y, 1, 1, &p), 0);
  return p;
}

int SdlKit::make_image(int w, int h, const uint32_t* argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // Rows are copied one at a time because the surface's pitch can exceed w * 4.
  for (int y = 0; y < h; y++) memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, argb + y * w, w * 4);
  // The static serial gives each picture a different file name within one run.
  static int serial = 0;
  std::string path = temp / ("picture" + std::to_string(serial++) + ".png");
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  // The pixels go through a PNG file, so the picture comes back through the kit's own decoder.
  return kit_image_upload(kit_image_decode(path.c_str()), -1);
}

int SdlKit::make_quadrants() {
  uint32_t px[16 * 16];
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 16; x++) px[y * 16 + x] = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kWhite : kBlue);
  }
  return make_image(16, 16, px);
}
