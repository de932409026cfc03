// The window, the displays and the start and end of the kit.
#include <SDL_ttf.h>

#include <algorithm>
#include <clocale>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kit.h"
#include "platform/posix/posix.h"
#include "platform/sdl/font_faces.h"
#include "platform/sdl/sdl.h"

namespace {

struct Settings {
  int windowed = 0;  // the kit starts in full screen unless told otherwise
  int screen_w = 640, screen_h = 480;
  bool resizable = false;
  int client_w = 0, client_h = 0;  // 0: the draw-screen size
  bool placed = false;
  int x = 0, y = 0;                // outer top-left
  bool topmost = false;
  bool borderless = false;
  int cursor = 1;
  std::string title = "Tasvile";
};

Settings settings;
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
std::atomic<int> max_texture{0};  // read by loader threads
bool video_started = false;
bool video_failed = false;
// The frame last seen, kept to restore the outer rectangle when it comes back.
int border_left = 0, border_top = 0, border_right = 0, border_bottom = 0;

void read_borders() {
  int t = 0, l = 0, b = 0, r = 0;
  if (window && SDL_GetWindowBordersSize(window, &t, &l, &b, &r) == 0 && t + l + b + r > 0) {
    border_top = t;
    border_left = l;
    border_bottom = b;
    border_right = r;
  }
}

bool frame_shown() {
  return window && !(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS);
}

bool maximised() { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED); }

// The framed, unmaximised window's client rectangle in the coordinates SDL reads and
// sets, kept whenever the frame is dropped or the window maximised.
struct ClientRect {
  int x = 0, y = 0, w = 0, h = 0;
};
ClientRect framed_rect;
bool framed_rect_kept = false;

void keep_framed_rect() {
  if (!frame_shown() || maximised()) return;
  SDL_GetWindowPosition(window, &framed_rect.x, &framed_rect.y);
  SDL_GetWindowSize(window, &framed_rect.w, &framed_rect.h);
  framed_rect_kept = true;
}

// SDL turns a client position into the frame's with the frame extents the window
// manager last reported; after a change of style the new ones come with the next
// events. Without a window manager there are never any to wait for.
void await_borders(bool framed) {
  if (border_top + border_left + border_bottom + border_right == 0) return;
  Uint32 start = SDL_GetTicks();
  for (;;) {
    SDL_PumpEvents();
    int t = 0, l = 0, b = 0, r = 0;
    SDL_GetWindowBordersSize(window, &t, &l, &b, &r);
    if ((t + l + b + r > 0) == framed || SDL_GetTicks() - start > 250) return;
    SDL_Delay(5);
  }
}

void clamp_client(int* w, int* h) {
  *w = std::clamp(*w, 16, std::max(settings.screen_w, 16));
  *h = std::clamp(*h, 16, std::max(settings.screen_h, 16));
}

// Sets the client rectangle once, in SDL's own coordinates.
void place_client(int x, int y, int w, int h) {
  clamp_client(&w, &h);
  SDL_SetWindowSize(window, w, h);
  SDL_SetWindowPosition(window, x, y);
}

// Only GL renderers do the custom blending the kit relies on.
SDL_Renderer* make_renderer(SDL_Window* w) {
  const char* wanted[] = {"opengl", "opengles2"};
  for (const char* name : wanted) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); i++) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) != 0 || strcmp(info.name, name) != 0) continue;
      SDL_Renderer* r = SDL_CreateRenderer(w, i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
      if (r) return r;
    }
  }
  return nullptr;
}

// Under a UTF-8 locale X11 would label the window name with the locale's encoding,
// which tools that read the plain name cannot decode; an ASCII title is stored as
// plain text instead.
class PlainTitleLocale {
 public:
  PlainTitleLocale() {
    for (char c : settings.title) {
      if (static_cast<unsigned char>(c) >= 0x80) return;
    }
    const char* current = setlocale(LC_CTYPE, nullptr);
    if (!current) return;
    saved_ = current;
    setlocale(LC_CTYPE, "C");
  }
  ~PlainTitleLocale() {
    if (!saved_.empty()) setlocale(LC_CTYPE, saved_.c_str());
  }

 private:
  std::string saved_;
};

const char* env_text(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// The one line a user who started the player away from any desktop gets.
void say_no_display() {
  const char* x = env_text("DISPLAY");
  const char* wayland = env_text("WAYLAND_DISPLAY");
  if (!*x && !*wayland) {
    fprintf(stderr,
            "tasvile: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
            "start it from a desktop session, or name the display, e.g. DISPLAY=:0 tasvile\n");
  } else {
    fprintf(stderr,
            "tasvile: cannot open the display (DISPLAY=\"%s\", WAYLAND_DISPLAY=\"%s\"); "
            "start it from a desktop session, or name a running display, e.g. DISPLAY=:0 tasvile\n",
            x, wayland);
  }
}

void apply_fullscreen() {
  if (!window) return;
  if (settings.windowed) {
    SDL_SetWindowFullscreen(window, 0);
    return;
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    mode.w = settings.screen_w;
    mode.h = settings.screen_h;
    SDL_SetWindowDisplayMode(window, &mode);
  }
  SDL_Rect primary;
  if (SDL_GetDisplayBounds(0, &primary) == 0) SDL_SetWindowPosition(window, primary.x, primary.y);
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
}

}  // namespace

// Where no display answers SDL falls back to drivers that show nothing; the kit takes
// those only when they are asked for by name, as headless runs do.
bool sdl_video_ready() {
  if (video_started) return true;
  if (video_failed) return false;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  bool named = asked && *asked;
  if (!named && !*env_text("DISPLAY") && !*env_text("WAYLAND_DISPLAY")) {
    video_failed = true;
    return false;
  }
  // A busy X server now and then turns a connection away that it takes a moment later.
  constexpr int kVideoTries = 3;
  for (int tries = 1;; tries++) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      const char* driver = SDL_GetCurrentVideoDriver();
      bool shows_nothing = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
      if (!shows_nothing || named) break;
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (tries == kVideoTries) {
      video_failed = true;
      return false;
    }
    SDL_Delay(250);
  }
  video_started = true;
  return true;
}

int sdl_max_texture_size() { return max_texture; }

SDL_Renderer* kit_renderer() { return renderer; }
SDL_Window* kit_window() { return window; }
bool kit_started() { return renderer != nullptr; }

// Windows-only settings: nothing to do on this system.
void kit_text_code(int) {}
void kit_log_file(int) {}
void kit_use_directinput(int) {}
void kit_window_icon(int) {}
void kit_window_scale(double, double) {}
void kit_keep_graphics_on_mode_change(int) {}
void kit_close_polled(int) {}

void kit_run_in_background(int on) {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, on ? "0" : "1");
}

void kit_window_title(const char* title) {
  settings.title = title ? title : "";
  if (!window) return;
  PlainTitleLocale plain;
  SDL_SetWindowTitle(window, settings.title.c_str());
}

// The class becomes the X11 and Wayland window class.
void kit_window_class(const char* name) {
  if (!name || !*name) return;
  setenv("SDL_VIDEO_X11_WMCLASS", name, 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", name, 1);
  SDL_SetHint(SDL_HINT_APP_NAME, name);
}

int kit_display_count() {
  if (!sdl_video_ready()) return 0;
  return std::max(SDL_GetNumVideoDisplays(), 0);
}

int kit_display_rect(int i, int* left, int* top, int* width, int* height, int* primary,
                     int* refresh_hz) {
  SDL_Rect b;
  if (!sdl_video_ready() || i < 0 || SDL_GetDisplayBounds(i, &b) != 0) return -1;
  if (left) *left = b.x;
  if (top) *top = b.y;
  if (width) *width = b.w;
  if (height) *height = b.h;
  if (primary) *primary = i == 0 ? 1 : 0;
  if (refresh_hz) {
    SDL_DisplayMode mode;
    *refresh_hz = SDL_GetDesktopDisplayMode(i, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  }
  return 0;
}

int ChangeWindowMode(int windowed) {
  settings.windowed = windowed ? 1 : 0;
  apply_fullscreen();
  return 0;
}

void kit_graphics_mode(int width, int height, int, int) {
  if (width <= 0 || height <= 0) return;
  settings.screen_w = width;
  settings.screen_h = height;
  if (!window) return;
  SDL_SetWindowMaximumSize(window, width, height);
  sdl_frame_window_changed();
  if (!settings.windowed) apply_fullscreen();
}

void kit_window_resizable(int on, int) {
  settings.resizable = on != 0;
  if (window) SDL_SetWindowResizable(window, on ? SDL_TRUE : SDL_FALSE);
}

void kit_window_resize(int width, int height) {
  settings.client_w = width;
  settings.client_h = height;
  if (!window) return;
  clamp_client(&width, &height);
  SDL_SetWindowSize(window, width, height);
}

void kit_window_move(int x, int y) {
  settings.placed = true;
  settings.x = x;
  settings.y = y;
  if (!window) return;
  read_borders();
  bool framed = frame_shown();
  SDL_SetWindowPosition(window, x + (framed ? border_left : 0), y + (framed ? border_top : 0));
}

int kit_start() {
  if (renderer) return 0;
  posix_bound_malloc_arenas();
  if (!sdl_video_ready()) {
    say_no_display();
    return -1;
  }
  if (kit_lock_acquire() != 0) return -1;
  sdl_font_lists_warm();  // fontconfig reads its setup while the window is made
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (settings.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  int w = settings.client_w > 0 ? settings.client_w : settings.screen_w;
  int h = settings.client_h > 0 ? settings.client_h : settings.screen_h;
  clamp_client(&w, &h);
  if (!settings.windowed) {
    w = settings.screen_w;
    h = settings.screen_h;
  }
  int x = settings.placed ? settings.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  int y = settings.placed ? settings.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  {
    PlainTitleLocale plain;
    window = SDL_CreateWindow(settings.title.c_str(), x, y, w, h, flags);
  }
  renderer = window ? make_renderer(window) : nullptr;
  if (!renderer) {
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    kit_lock_release();
    return -1;
  }
  SDL_RendererInfo info;
  max_texture = SDL_GetRendererInfo(renderer, &info) == 0
                    ? std::min(info.max_texture_width, info.max_texture_height)
                    : 0;
  SDL_SetWindowMinimumSize(window, 16, 16);
  SDL_SetWindowMaximumSize(window, settings.screen_w, settings.screen_h);
  sdl_blend_reset();
  sdl_frame_reset();
  sdl_input_reset();
  sdl_wake_start();
  SDL_StopTextInput();  // keys only: no input method in the way
  sdl_ffmpeg_log_limit();
  TTF_Init();
  SDL_ShowCursor(settings.cursor ? SDL_ENABLE : SDL_DISABLE);
  if (!settings.windowed) apply_fullscreen();
  SDL_ShowWindow(window);
  sdl_pump_events();
  sdl_frame_trace_start();
  if (settings.placed && settings.windowed) kit_window_move(settings.x, settings.y);
  return 0;
}

void kit_end() {
  if (!renderer) return;
  sdl_frame_trace_end();
  sdl_handles_end();
  sdl_fonts_end();
  sdl_frame_reset();
  sdl_textures_end();
  SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  SDL_DestroyWindow(window);
  window = nullptr;
  TTF_Quit();
  sdl_input_reset();
  kit_lock_release();
}

int kit_main_window() { return window ? static_cast<int>(SDL_GetWindowID(window)) : 0; }

void kit_window_pos(int* x, int* y) {
  int wx = settings.x, wy = settings.y;
  if (window) {
    SDL_GetWindowPosition(window, &wx, &wy);
    read_borders();
    if (frame_shown()) {
      wx -= border_left;
      wy -= border_top;
    }
  }
  if (x) *x = wx;
  if (y) *y = wy;
}

// A minimised window has no client area.
void kit_window_size(int* w, int* h) {
  int cw = settings.client_w, ch = settings.client_h;
  if (window) {
    SDL_GetWindowSize(window, &cw, &ch);
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) cw = ch = 0;
  }
  if (w) *w = cw;
  if (h) *h = ch;
}

void kit_show_cursor(int shown) {
  settings.cursor = shown ? 1 : 0;
  if (window) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void kit_window_topmost(int on) {
  settings.topmost = on != 0;
  if (window) SDL_SetWindowAlwaysOnTop(window, on ? SDL_TRUE : SDL_FALSE);
}

// The outer rectangle stays where it was: without the frame the client area takes
// the frame's place. With the frame back, the window takes again the exact place and
// size it had before the frame was dropped or the window maximised.
void kit_window_borderless(int borderless) {
  settings.borderless = borderless != 0;
  if (!window || frame_shown() == !settings.borderless) return;
  if (settings.borderless) {
    keep_framed_rect();
    read_borders();
    int x, y, w, h;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    SDL_SetWindowBordered(window, SDL_FALSE);
    await_borders(false);
    if (maximised()) return;
    place_client(x - border_left, y - border_top, w + border_left + border_right,
                 h + border_top + border_bottom);
  } else {
    SDL_SetWindowBordered(window, SDL_TRUE);
    await_borders(true);
    // Nothing kept (the frame went while the window manager had it maximised): the
    // window manager places it.
    if (maximised() || !framed_rect_kept) return;
    place_client(framed_rect.x, framed_rect.y, framed_rect.w, framed_rect.h);
  }
}

void kit_window_show(int how) {
  if (!window) return;
  if (how == kShowMaximise) {
    keep_framed_rect();
    SDL_MaximizeWindow(window);
  }
  if (how == kShowRestore) SDL_RestoreWindow(window);
}
