// Keys by DirectInput scan code, mouse, wheel, drops and the close request, fed
// through the window's event queue.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/test_av_media.h"
#include "tests/platform/test_sdl_fixture.h"
#include "ui/commands.h"
#include "ui/key_map.h"

namespace {

// Builds a key event tagged with the main window's id and only queues it; nothing changes until a
// kit read drains SDL's queue, which is why each test calls keys_down or kit_key_state before
// checking.
void push_key(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.windowID = kit_main_window();
  SDL_PushEvent(&e);
}

// Unlike key and window events, mouse button events carry no window id here, only the button, its
// state and the position.
void push_button(Uint8 button, bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void push_motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

void push_window_event(SDL_WindowEventID event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.windowID = kit_main_window();
  SDL_PushEvent(&e);
}

// preciseY holds the full fraction while y holds only the truncated whole part, so 0.5 queues y 0
// and the leftover can only come from preciseY.
void push_wheel(float y, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = y;
  e.wheel.y = static_cast<Sint32>(y);
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

void push_drop(const std::string& path) {
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  // SDL_PushEvent returns 1 when the event was queued, and the copy then travels with the event;
  // on any other result it is freed here so it does not leak.
  e.drop.file = SDL_strdup(path.c_str());
  if (SDL_PushEvent(&e) != 1) SDL_free(e.drop.file);
}

// Reading the key state also takes in every queued event, so the tests call this before asking for
// mouse, wheel, drop or quit state; the result lists pressed codes in ascending order, empty when
// none.
std::vector<int> keys_down() {
  char keys[256];
  kit_key_state(keys);
  std::vector<int> down;
  for (int i = 0; i < 256; i++) {
    if (keys[i]) down.push_back(i);
  }
  return down;
}

TEST_F(SdlKit, KeysMapToDirectInputScanCodes) {
  const std::pair<SDL_Scancode, int> cases[] = {
      {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_Q, 0x10},        {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_0, 0x0B},      {SDL_SCANCODE_RETURN, 0x1C},   {SDL_SCANCODE_KP_ENTER, 0x9C},
      {SDL_SCANCODE_SPACE, 0x39},  {SDL_SCANCODE_LCTRL, 0x1D},    {SDL_SCANCODE_RCTRL, 0x9D},
      {SDL_SCANCODE_LALT, 0x38},   {SDL_SCANCODE_RALT, 0xB8},     {SDL_SCANCODE_UP, 0xC8},
      {SDL_SCANCODE_LEFT, 0xCB},   {SDL_SCANCODE_RIGHT, 0xCD},    {SDL_SCANCODE_DOWN, 0xD0},
      {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_KP_PLUS, 0x4E},
      {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_F1, 0x3B},     {SDL_SCANCODE_F12, 0x58},
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_DELETE, 0xD3},   {SDL_SCANCODE_LSHIFT, 0x2A},
  };
  // Each key alone must show exactly its one code on the first read, again on a second read while
  // held, and nothing after its release.
  for (auto [code, dik] : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(code));
    push_key(code, true);
    EXPECT_EQ(keys_down(), std::vector<int>{dik});
    EXPECT_EQ(keys_down(), std::vector<int>{dik});  // held
    push_key(code, false);
    EXPECT_EQ(keys_down(), std::vector<int>{});
  }
}

// A press and release queued before a single read still show for that read and are gone on the
// next; the mouse button behaves the same, and stays set across two queries until the next key
// read.
TEST_F(SdlKit, AQuickTapShowsForOneRead) {
  push_key(SDL_SCANCODE_SPACE, true);
  push_key(SDL_SCANCODE_SPACE, false);
  EXPECT_EQ(keys_down(), std::vector<int>{0x39});
  EXPECT_EQ(keys_down(), std::vector<int>{});
  push_button(SDL_BUTTON_LEFT, true, 5, 6);
  push_button(SDL_BUTTON_LEFT, false, 5, 6);
  keys_down();
  EXPECT_EQ(kit_mouse_buttons(), 1);
  EXPECT_EQ(kit_mouse_buttons(), 1);  // read twice in a frame
  keys_down();
  EXPECT_EQ(kit_mouse_buttons(), 0);
}

// Taps whose press and release fall between two readings of the keys, put through
// the key map as each frame does: each acts once. Steps are the events before each
// reading; "C+" presses Ctrl, "Q-" lets Q go.
TEST_F(SdlKit, ATapBetweenTwoReadsActsOnce) {
  const std::pair<const char*, SDL_Scancode> names[] = {
      {"C", SDL_SCANCODE_LCTRL}, {"Q", SDL_SCANCODE_Q}, {"S", SDL_SCANCODE_SPACE},
      {"P", SDL_SCANCODE_PAGEUP}, {"R", SDL_SCANCODE_RIGHT}};
  // Steps are split into three-character chunks like "Q+ "; i + 1 < size keeps the sign inside the
  // string when the last chunk has no trailing space. For "C+ Q-", i=0 presses Ctrl, i=3 releases
  // Q, and i=6 ends the loop.
  auto push = [&](const std::string& step) {
    for (size_t i = 0; i + 1 < step.size(); i += 3) {
      for (auto [name, code] : names) {
        if (step[i] == name[0]) push_key(code, step[i + 1] == '+');
      }
    }
  };
  struct Case {
    std::vector<std::string> steps;
    int command;  // what the key map leaves, kNoPendingCommand for nothing
  } cases[] = {
      {{"C+ Q+ Q- C-"}, kCmdQuit},
      {{"C+ Q+ C- Q-"}, kCmdQuit},
      // Ctrl seen down, then Q pressed and Ctrl let go before the next reading.
      {{"C+", "Q+ C- Q-"}, kCmdQuit},
      {{"C+", "Q+ C-", "Q-"}, kCmdQuit},
      {{"S+ S-"}, kCmdPause},
      {{"P+ P-"}, kCmdNextItem},
      {{"C+", "C- R+ R-"}, kCmdSeekForward},  // Ctrl let go before Right was pressed
      {{"C+", "C-", "Q+ Q-"}, kNoPendingCommand},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& s : c.steps) trace += "[" + s + "] ";
    SCOPED_TRACE(trace);
    // Both globals are reset so no earlier case leaves a delay or command behind. map_keys runs
    // only while nothing is pending, so the first command a case produces is the one compared.
    key_delay_ms = 0;
    pending_command = kNoPendingCommand;
    char keys[256];
    for (const std::string& step : c.steps) {
      push(step);
      kit_key_state(keys);
      if (pending_command == kNoPendingCommand) map_keys(keys);
    }
    EXPECT_EQ(pending_command, c.command);
    // One more read after the last step: every key in every case has been released, so none may
    // still show down.
    kit_key_state(keys);
    EXPECT_FALSE(any_key_down(keys)) << "a key still shows down after its release";
  }
}

// Right alone reads 2 and left with right reads 3. After right is released and middle pressed, the
// value is 1, so middle adds nothing to it.
TEST_F(SdlKit, MouseButtonsAndPosition) {
  push_button(SDL_BUTTON_RIGHT, true, 12, 34);
  keys_down();
  EXPECT_EQ(kit_mouse_buttons(), 2);
  int x, y;
  kit_mouse_pos(&x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  push_button(SDL_BUTTON_LEFT, true, 13, 35);
  keys_down();
  EXPECT_EQ(kit_mouse_buttons(), 3);
  push_button(SDL_BUTTON_RIGHT, false, 13, 35);
  push_button(SDL_BUTTON_MIDDLE, true, 13, 35);
  keys_down();
  EXPECT_EQ(kit_mouse_buttons(), 1);
}

// Leaving the window through a band must not leave the pointer standing in it.
TEST_F(SdlKit, APointerThatLeftTheWindowIsAway) {
  // kPointerAway is the value both coordinates take while the pointer is outside the window.
  const int away = kPointerAway;
  struct Step {
    const char* what;
    std::function<void()> events;
    int x, y;
  } steps[] = {
      {"in the top band", [] { push_motion(600, 3); }, 600, 3},
      {"gone", [] { push_window_event(SDL_WINDOWEVENT_LEAVE); }, away, away},
      {"still gone", [] {}, away, away},
      {"back", [] { push_window_event(SDL_WINDOWEVENT_ENTER); push_motion(610, 400); }, 610, 400},
      {"left with the button held", [] {
         // Leaving with the left button held does not mark the pointer away; motion keeps being
         // reported past the edge until the button is released, and only the next leave sends it
         // away.
         push_button(SDL_BUTTON_LEFT, true, 610, 670);
         push_motion(612, 674);
         push_window_event(SDL_WINDOWEVENT_LEAVE);
       }, 612, 674},
      {"dragged past the edge", [] { push_motion(615, 690); }, 615, 690},
      {"released out there", [] { push_button(SDL_BUTTON_LEFT, false, 615, 690); }, 615, 690},
      {"then gone", [] { push_window_event(SDL_WINDOWEVENT_LEAVE); }, away, away},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.events();
    keys_down();
    int x = 0, y = 0;
    kit_mouse_pos(&x, &y);
    EXPECT_EQ(x, s.x);
    EXPECT_EQ(y, s.y);
  }
}

// Each step pushes notches, reads with clear passed to kit_mouse_wheel, and expects want. Traced:
// 0.5 reads 0, +0.25 makes 0.75 and reads 0, +0.5 makes 1.25 and reads 1 with 0.25 kept. Later,
// 0.25 minus 2 gives -1.75, which reads -1 and keeps -0.75.
TEST_F(SdlKit, WheelKeepsTheRemainder) {
  struct Step {
    float notches;
    bool flipped;
    int clear;
    int want;
  } steps[] = {
      {0.5f, false, 1, 0},  {0.25f, false, 1, 0}, {0.5f, false, 1, 1},    // 1.25: one, 0.25 kept
      {0.0f, false, 1, 0},  {1.0f, false, 0, 1},  {0.0f, false, 1, 1},    // without clearing it stays
      {0.0f, false, 1, 0},  {-2.0f, false, 1, -1},                        // -1.75: -0.75 kept
      {1.0f, true, 1, -1},  {-0.25f, false, 1, -1}, {0.0f, false, 1, 0},  // flipped counts down
  };
  for (const Step& s : steps) {
    // Zero-notch steps push nothing and only read what is left.
    if (s.notches != 0) push_wheel(s.notches, s.flipped);
    keys_down();
    EXPECT_EQ(kit_mouse_wheel(s.clear), s.want);
  }
}

TEST_F(SdlKit, DropsAreQueuedOldestFirstAndLongPathsRefused) {
  // A drop arriving while drops are off is discarded, not held until they are turned on.
  push_drop("/ignored/while/off");
  keys_down();
  EXPECT_EQ(kit_drop_count(), 0);
  kit_drop_enable(1);
  // The 260-byte path buffer fits 259 characters and the terminator, so 259 is the longest
  // accepted.
  const std::string fits = "/" + std::string(258, 'a');   // 259 bytes
  const std::string too_long = "/" + std::string(259, 'b');  // 260 bytes
  push_drop("/media/first.mp4");
  push_drop(too_long);
  push_drop(fits);
  push_drop("/media/last");
  keys_down();
  // The too-long path still counts as queued; reading it returns -1 and removes it, so two reads
  // drop the count from 4 to 2.
  EXPECT_EQ(kit_drop_count(), 4);
  char path[260];
  EXPECT_EQ(kit_drop_path(path, -1), 0);
  EXPECT_STREQ(path, "/media/first.mp4");
  EXPECT_EQ(kit_drop_path(path, -1), -1);
  EXPECT_EQ(kit_drop_count(), 2);
  EXPECT_EQ(kit_drop_path(path, -1), 0);
  EXPECT_EQ(std::string(path), fits);
  // Clearing empties the queue, so the last path is never read.
  kit_drop_clear();
  EXPECT_EQ(kit_drop_count(), 0);
  EXPECT_EQ(kit_drop_path(path, -1), -1);
  kit_drop_enable(0);
  push_drop("/off/again");
  keys_down();
  EXPECT_EQ(kit_drop_count(), 0);
}

TEST_F(SdlKit, CloseRequestIsReportedOnce) {
  // A nonzero argument takes the request away once reported, 0 only looks: the request shows for
  // the 0 call and the first 1 call, then is gone.
  EXPECT_EQ(kit_quit_requested(1), 0);
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  keys_down();
  EXPECT_EQ(kit_quit_requested(0), 1);
  EXPECT_EQ(kit_quit_requested(1), 1);
  EXPECT_EQ(kit_quit_requested(1), 0);
}

}  // namespace

// A wait for input also ends for news from the kit's own threads, which no timer of the
// program foretells: a background load finished, a sound played out. Without the news
// each wait would run its whole length (0).
TEST_F(SdlKit, AWaitForInputEndsForTheKitsNews) {
  // Long enough that a wait ended by its timeout, not by news, fails the assertion rather than
  // passing quietly.
  constexpr int kLongWaitMs = 30000;
  char keys[256];
  // Draining first means an event left from startup cannot end the first wait in place of the
  // load's news.
  kit_key_state(keys);  // the window's own events so far
  // Asynchronous loading is turned on only around this one load; the loop expects state 1 while it
  // runs and 0 once it has finished.
  kit_async_load(1);
  const int picture = kit_load_image(tvk_media("cells.jpg").c_str(), 0);
  kit_async_load(0);
  while (kit_async_state(picture) == 1) {
    ASSERT_EQ(kit_wait_input(kLongWaitMs), 1) << "the load's end woke no one";
    // Each wake is followed by a key read so the next wait blocks on fresh news rather than
    // returning at once.
    kit_key_state(keys);
  }
  EXPECT_EQ(kit_async_state(picture), 0);
  kit_release(picture);
  const int sound = kit_sound_load(tvk_media("cut.wav").c_str(), 3, -1);
  // A failed sound load returns -1 and would leave nothing to wait for, so the test stops here.
  ASSERT_NE(sound, -1);
  kit_sound_play(sound, 1, 0);
  while (kit_sound_playing(sound)) {
    ASSERT_EQ(kit_wait_input(kLongWaitMs), 1) << "the sound's end woke no one";
    kit_key_state(keys);
  }
  kit_release(sound);
}
