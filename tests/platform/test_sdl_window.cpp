// The window: modes, frame, position, always on top, and the draw target kept
// across a present.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/platform/test_sdl_fixture.h"

extern char** environ;

namespace {

// The offscreen driver has no frames and no stacking order: those are tried on a
// private X server, when one is installed.
class SdlOnX11 : public SdlKit {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                          "-nolisten", "tcp", nullptr};
    if (posix_spawnp(&server, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      server = 0;
      close(fds[0]);
      close(fds[1]);
      GTEST_SKIP() << "no Xvfb";
    }
    close(fds[1]);
    char number[16] = {};
    ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    ASSERT_GT(n, 0);
    setenv("DISPLAY", (":" + std::string(number, strcspn(number, "\n"))).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SdlKit::SetUp();
  }
  void TearDown() override {
    if (kit_started()) SdlKit::TearDown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }
  pid_t server = 0;
};

Uint32 flags() { return SDL_GetWindowFlags(kit_window()); }

TEST(SdlWindow, SettingsBeforeTheStartShapeTheWindow) {
  ChangeWindowMode(1);
  kit_graphics_mode(200, 100, 32, 60);
  kit_window_resizable(1, 0);
  kit_window_resize(120, 80);
  kit_window_move(30, 40);
  kit_window_title("Tasvile v205");
  int w, h;
  kit_window_size(&w, &h);
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 80);
  EXPECT_EQ(kit_main_window(), 0);
  ASSERT_EQ(kit_start(), 0);
  kit_window_size(&w, &h);
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 80);
  int x, y;
  kit_window_pos(&x, &y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  EXPECT_STREQ(SDL_GetWindowTitle(kit_window()), "Tasvile v205");
  EXPECT_TRUE(flags() & SDL_WINDOW_RESIZABLE);
  EXPECT_FALSE(flags() & SDL_WINDOW_FULLSCREEN);
  int bw, bh;
  SDL_QueryTexture(sdl_back_buffer(), nullptr, nullptr, &bw, &bh);
  EXPECT_EQ(bw, 200);
  EXPECT_EQ(bh, 100);
  kit_end();
  EXPECT_EQ(kit_window(), nullptr);
  EXPECT_EQ(kit_start(), 0);  // the lock was given back at the end
  kit_end();
}

TEST(SdlWindow, ExclusiveFullScreenAtThePrimarySize) {
  int l, t, w, h, primary;
  ASSERT_EQ(kit_display_rect(0, &l, &t, &w, &h, &primary, nullptr), 0);
  ChangeWindowMode(0);
  kit_graphics_mode(w, h, 32, 60);
  ASSERT_EQ(kit_start(), 0);
  EXPECT_TRUE(flags() & SDL_WINDOW_FULLSCREEN);
  int cw, ch;
  kit_window_size(&cw, &ch);
  EXPECT_EQ(cw, w);
  EXPECT_EQ(ch, h);
  ChangeWindowMode(1);
  EXPECT_FALSE(flags() & SDL_WINDOW_FULLSCREEN);
  kit_end();
}

TEST_F(SdlOnX11, FrameAndTopmost) {
  kit_window_borderless(1);
  EXPECT_TRUE(flags() & SDL_WINDOW_BORDERLESS);
  int w, h;
  kit_window_size(&w, &h);
  EXPECT_EQ(w, 64);
  kit_window_borderless(0);
  EXPECT_FALSE(flags() & SDL_WINDOW_BORDERLESS);
  kit_window_size(&w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  kit_window_topmost(1);
  EXPECT_TRUE(flags() & SDL_WINDOW_ALWAYS_ON_TOP);
  kit_window_topmost(0);
  EXPECT_FALSE(flags() & SDL_WINDOW_ALWAYS_ON_TOP);
  kit_window_move(7, 9);
  int x, y;
  kit_window_pos(&x, &y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 9);
}

TEST_F(SdlKit, PresentKeepsTheDrawTarget) {
  int screen = kit_make_screen(8, 8, 1);
  kit_set_target(screen);
  kit_present();
  kit_draw_box(0, 0, 8, 8, kit_colour(255, 0, 0), 1, 1);
  EXPECT_EQ(pixel(screen, 2, 2), 0xFFFF0000u);
  EXPECT_EQ(pixel(kBackBuffer, 2, 2), 0xFF000000u);
  // Releasing the target falls back to the back buffer.
  kit_release(screen);
  kit_draw_box(0, 0, 8, 8, kit_colour(0, 255, 0), 1, 1);
  EXPECT_EQ(pixel(kBackBuffer, 2, 2), 0xFF00FF00u);
}

}  // namespace
