// Keys, mouse, wheel, dropped files and the close request, all from the window's
// events, which are handled whenever the program reads the keys.
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>

#include "platform/kit.h"
#include "platform/sdl/sdl.h"

namespace {

constexpr int kMaxQueuedDrops = 256;

uint8_t keys_down[256];
// Pressed since the last read, with every key held at that press: a quick tap shows
// for one read, and so does the chord it was part of, even when the modifier is let
// go first (a tool's Ctrl+Q releases Ctrl before Q).
uint8_t keys_tapped[256];
int buttons_down = 0;
int buttons_tapped = 0;
int buttons_seen = 0;
int mouse_x = 0, mouse_y = 0;
double wheel = 0;          // notches, the part of a notch kept for later
int quit = 0;
bool drops_on = false;
std::deque<std::string> drops;
// The event the kit's threads wake a waiting window thread with; 0 before it is made.
std::atomic<Uint32> wake_event{0};

int button_bit(Uint8 button) {
  if (button == SDL_BUTTON_LEFT) return 1;
  if (button == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

void handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      uint8_t code = sdl_scan_code(e.key.keysym.scancode);
      if (!code) break;
      keys_down[code] = e.type == SDL_KEYDOWN;
      if (e.type == SDL_KEYDOWN) {
        for (int i = 0; i < 256; i++) keys_tapped[i] |= keys_down[i];
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      buttons_down |= button_bit(e.button.button);
      buttons_tapped |= button_bit(e.button.button);
      mouse_x = e.button.x;
      mouse_y = e.button.y;
      break;
    case SDL_MOUSEBUTTONUP:
      buttons_down &= ~button_bit(e.button.button);
      mouse_x = e.button.x;
      mouse_y = e.button.y;
      break;
    case SDL_MOUSEMOTION:
      mouse_x = e.motion.x;
      mouse_y = e.motion.y;
      break;
    case SDL_MOUSEWHEEL:
      wheel += e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0);
      break;
    case SDL_DROPFILE:
      if (drops_on && e.drop.file && drops.size() < kMaxQueuedDrops) drops.emplace_back(e.drop.file);
      SDL_free(e.drop.file);
      break;
    case SDL_DROPTEXT:
      SDL_free(e.drop.file);
      break;
    case SDL_QUIT:
      quit = 1;
      break;
    case SDL_WINDOWEVENT:
      // Any of them may have left the window's pixels to be drawn again.
      sdl_frame_window_changed();
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = 1;
      // A pointer gone elsewhere rests where no band or button is. While a button is held
      // the motion events go on past the edge, so a drag keeps its real place.
      if (e.window.event == SDL_WINDOWEVENT_LEAVE && buttons_down == 0) {
        mouse_x = kPointerAway;
        mouse_y = kPointerAway;
      }
      // Keys released while another window had the focus never report it.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) memset(keys_down, 0, sizeof keys_down);
      break;
    default:
      break;
  }
}

}  // namespace

void sdl_pump_events() {
  if (!kit_started()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

void sdl_input_reset() {
  memset(keys_down, 0, sizeof keys_down);
  memset(keys_tapped, 0, sizeof keys_tapped);
  buttons_down = buttons_tapped = buttons_seen = 0;
  wheel = 0;
  quit = 0;
  drops.clear();
}

int kit_wait_input(int ms) {
  if (ms <= 0) return 0;
  if (!kit_started()) {
    kit_wait_ms(ms);
    return 0;
  }
  return SDL_WaitEventTimeout(nullptr, ms) == 1 ? 1 : 0;
}

void sdl_wake_start() {
  if (wake_event != 0) return;
  const Uint32 type = SDL_RegisterEvents(1);
  if (type != static_cast<Uint32>(-1)) wake_event = type;
}

void kit_wake_window() {
  const Uint32 type = wake_event;
  if (type == 0) return;
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  SDL_PushEvent(&e);
}

int kit_key_state(char keys[256]) {
  tvk_pump();
  sdl_pump_events();
  sdl_frame_trace_round();
  for (int i = 0; i < 256; i++) {
    if (keys) keys[i] = static_cast<char>(keys_down[i] | keys_tapped[i]);
    keys_tapped[i] = 0;
  }
  buttons_seen = buttons_down | buttons_tapped;
  buttons_tapped = 0;
  return 0;
}

int kit_quit_requested(int clear) {
  int q = quit;
  if (clear) quit = 0;
  return q;
}

int kit_mouse_buttons() { return buttons_seen; }

int kit_mouse_pos(int* x, int* y) {
  if (x) *x = mouse_x;
  if (y) *y = mouse_y;
  return 0;
}

int kit_mouse_wheel(int clear) {
  int whole = static_cast<int>(std::trunc(wheel));
  if (clear) wheel -= whole;
  return whole;
}

void kit_drop_enable(int on) {
  drops_on = on != 0;
  if (sdl_video_ready()) SDL_EventState(SDL_DROPFILE, drops_on ? SDL_ENABLE : SDL_DISABLE);
}

int kit_drop_count() { return static_cast<int>(drops.size()); }

// A path that does not fit a 260-byte slot whole is refused, never cut.
int kit_drop_path(char* buffer, int index) {
  size_t i = index < 0 ? 0 : static_cast<size_t>(index);
  if (i >= drops.size()) return -1;
  std::string path = drops[i];
  drops.erase(drops.begin() + static_cast<long>(i));
  if (path.size() >= 260 || !buffer) {
    if (buffer) buffer[0] = 0;
    return -1;
  }
  memcpy(buffer, path.c_str(), path.size() + 1);
  return 0;
}

void kit_drop_clear() { drops.clear(); }
