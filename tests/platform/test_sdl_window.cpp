// The window: modes, frame, position, always on top, and the draw target kept
// across a present.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "tests/platform/test_sdl_fixture.h"

extern char** environ;

namespace {

// A private X server for the kit, and a window manager on it when one is asked for.
class XServer {
 public:
  // False when the programs are not installed. Other X servers on the machine may have
  // lost their lock files: a display number few take, and the server answering on it must
  // be this one.
  bool start(bool with_wm) {
    std::random_device random;
    for (int attempt = 0; attempt < 20 && server_ <= 0; attempt++) {
      std::string display = ":" + std::to_string(200 + random() % 30000);
      const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "1600x900x24", "-nolisten", "tcp", nullptr};
      if (posix_spawnp(&server_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
      bool ours = false;
      for (int i = 0; i < 200 && !ours && waitpid(server_, nullptr, WNOHANG) == 0; i++) {
        ours = answers(server_, display);
        if (!ours) usleep(50000);
      }
      if (ours) {
        setenv("DISPLAY", display.c_str(), 1);
      } else {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
        server_ = 0;
      }
    }
    if (server_ <= 0) return false;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!with_wm) return true;
    const char* wm[] = {"openbox", "--sm-disable", nullptr};
    if (posix_spawnp(&wm_, "openbox", nullptr, nullptr, const_cast<char**>(wm), environ) != 0) return false;
    // The manager is ready once it announces itself on the root window. Waited for on the
    // wall's time: on a busy machine each look alone may take a good part of a second.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (std::chrono::steady_clock::now() < end) {
      if (output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos) return true;
      usleep(50000);
    }
    return false;
  }
  ~XServer() {
    for (pid_t p : {wm_, server_}) {
      if (p <= 0) continue;
      kill(p, SIGTERM);
      waitpid(p, nullptr, 0);
    }
  }
  // Whether the socket of the display (its abstract name, which clients try first) is one
  // of the process's descriptors.
  static bool answers(pid_t server, const std::string& display) {
    std::ifstream sockets("/proc/net/unix");
    std::string line, name = "@/tmp/.X11-unix/X" + display.substr(1), inode;
    while (inode.empty() && std::getline(sockets, line)) {
      std::istringstream fields(line);
      std::string field[8];
      for (std::string& f : field) fields >> f;
      if (field[7] == name) inode = field[6];
    }
    if (inode.empty()) return false;
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(server) + "/fd", error)) {
      if (std::filesystem::read_symlink(fd.path(), error).string() == "socket:[" + inode + "]") return true;
    }
    return false;
  }
  static std::string output(const std::string& command) {
    std::string text;
    FILE* f = popen((command + " 2>/dev/null").c_str(), "r");
    if (!f) return text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, f)) text += buffer;
    pclose(f);
    return text;
  }

 private:
  pid_t server_ = 0, wm_ = 0;
};

// The offscreen driver has no frames and no stacking order: those are tried on a
// private X server, when one is installed.
class SdlOnX11 : public SdlKit {
 protected:
  void SetUp() override {
    if (!x.start(false)) GTEST_SKIP() << "no Xvfb";
    SdlKit::SetUp();
  }
  void TearDown() override {
    if (kit_started()) SdlKit::TearDown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  XServer x;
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
  int mw, mh;  // the draw screen bounds the window
  SDL_GetWindowMaximumSize(kit_window(), &mw, &mh);
  EXPECT_EQ(mw, 200);
  EXPECT_EQ(mh, 100);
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

TEST(SdlWindow, NoDisplayEndsTheStartWithOneLineAndNoFile) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("WAYLAND_DISPLAY");
  setenv("DISPLAY", "", 1);
  ChangeWindowMode(1);
  kit_graphics_mode(200, 100, 32, 60);
  EXPECT_EQ(kit_display_count(), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(kit_start(), -1);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("DISPLAY"), std::string::npos) << said;
  EXPECT_NE(said.find("DISPLAY=:0"), std::string::npos) << "how to start it: " << said;
  std::string settings = std::string(getenv("XDG_CONFIG_HOME")) + "/Vardelium/Tasvile";
  EXPECT_FALSE(std::filesystem::exists(settings + "/tasvile.lock"));
  EXPECT_EQ(kit_window(), nullptr);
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


// A framed window of 900 x 600 whose outer top-left is (100, 80), under a window manager.
class SdlUnderWm : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.start(true)) GTEST_SKIP() << "no Xvfb or no openbox";
    ChangeWindowMode(1);
    kit_graphics_mode(1600, 900, 32, 60);
    kit_window_resizable(1, 0);
    kit_window_title("Tasvile geometry");
    kit_window_resize(900, 600);
    kit_window_move(100, 80);
    ASSERT_EQ(kit_start(), 0) << SDL_GetError();
    settle_until(framed_at_start);
  }
  void TearDown() override {
    kit_end();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  struct Geometry {
    int x, y, w, h;
  };
  // The kit's own account: outer top-left and client size.
  static Geometry kit_geometry() {
    Geometry g{};
    kit_window_pos(&g.x, &g.y);
    kit_window_size(&g.w, &g.h);
    return g;
  }
  // The X server's account: the client's place less the frame the manager reports.
  static Geometry x_geometry() {
    std::string info = XServer::output("xwininfo -name 'Tasvile geometry'");
    std::string extents = XServer::output("xprop -name 'Tasvile geometry' _NET_FRAME_EXTENTS");
    Geometry g{};
    auto field = [&](const char* name) {
      size_t at = info.find(name);
      return at == std::string::npos ? -1 : atoi(info.c_str() + at + strlen(name));
    };
    g.x = field("Absolute upper-left X:");
    g.y = field("Absolute upper-left Y:");
    g.w = field("Width:");
    g.h = field("Height:");
    int left = 0, right = 0, top = 0, bottom = 0;
    size_t eq = extents.find('=');
    if (eq != std::string::npos) sscanf(extents.c_str() + eq + 1, "%d, %d, %d, %d", &left, &right, &top, &bottom);
    g.x -= left;
    g.y -= top;
    return g;
  }
  // Frames go by: the window manager answers and the kit reads its events, until what
  // is expected shows (a busy machine keeps the manager waiting) or 60 s have gone by;
  // the checks come after. Each look starts X clients, which a busy machine makes slow:
  // the bound is on the wall's time, not on the looks.
  template <typename F>
  static void settle_until(F expected) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < 30 || (!expected() && std::chrono::steady_clock::now() < end); i++) {
      kit_key_state(nullptr);
      kit_wait_ms(10);
    }
  }
  static bool framed_at_start() {
    for (Geometry g : {kit_geometry(), x_geometry()}) {
      if (std::abs(g.x - 100) > 2 || std::abs(g.y - 80) > 2 || g.w != 900 || g.h != 600) return false;
    }
    return true;
  }
  static void expect_framed_at_start(const char* after) {
    for (int x_account = 0; x_account < 2; x_account++) {
      Geometry g = x_account ? x_geometry() : kit_geometry();
      const char* whose = x_account ? ", by the X server" : ", by the kit";
      EXPECT_NEAR(g.x, 100, 2) << after << whose;
      EXPECT_NEAR(g.y, 80, 2) << after << whose;
      EXPECT_EQ(g.w, 900) << after << whose;
      EXPECT_EQ(g.h, 600) << after << whose;
    }
  }
  XServer x;
};

TEST_F(SdlUnderWm, MaximisedAndBackIsTheFormerFramedWindow) {
  expect_framed_at_start("at the start");
  for (int trip = 0; trip < 2; trip++) {
    kit_window_borderless(1);
    kit_window_show(kShowMaximise);
    settle_until([] {
      Geometry g = x_geometry();
      return g.x == 0 && g.y == 0 && g.w == 1600 && g.h == 900;
    });
    EXPECT_TRUE(flags() & SDL_WINDOW_BORDERLESS);
    Geometry full = x_geometry();
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    EXPECT_EQ(full.w, 1600);
    EXPECT_EQ(full.h, 900);
    kit_window_show(kShowRestore);
    kit_window_borderless(0);
    settle_until(framed_at_start);
    EXPECT_FALSE(flags() & SDL_WINDOW_BORDERLESS);
    expect_framed_at_start("back from maximised");
  }
}

TEST_F(SdlUnderWm, DroppingTheFrameKeepsTheOuterRectangle) {
  Geometry framed = x_geometry();
  for (int click = 0; click < 2; click++) {
    kit_window_borderless(1);
    settle_until([&] {
      Geometry g = x_geometry();
      return g.x == framed.x && g.y == framed.y && g.w > 900;
    });
    Geometry bare = x_geometry();
    EXPECT_EQ(bare.x, framed.x);
    EXPECT_EQ(bare.y, framed.y);
    EXPECT_GT(bare.w, 900) << "the client takes the frame's place";
    EXPECT_EQ(kit_geometry().x, bare.x);
    EXPECT_EQ(kit_geometry().y, bare.y);
    kit_window_borderless(0);
    settle_until(framed_at_start);
    expect_framed_at_start("framed again");
  }
}

}  // namespace
