// The scripted kit: a virtual clock, scripted input and drops, recorded draw calls,
// fake images, and movies and sounds with scripted sizes, lengths and failures.
// Tests reach into `fake` to script the world and to read what the program did.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/kit.h"

struct FakeDraw {
  std::string op;       // "draw", "stretched", "quad", "pivot", "pivot_xy", "centred", "box", "text", "printf", "clear", "present"
  int image = -1;
  int target = kBackBuffer;
  int blend_mode = 0;
  int opacity = 255;
  double v[12] = {};    // the call's numbers in argument order
  std::string text;
};

struct FakeImage {
  std::string path;
  int w = 0, h = 0;
  int source = -1;      // a cut's sheet
  int x = 0, y = 0;     // a cut's place on its sheet
  int alpha = 0;        // an off-screen made with an alpha channel
  int load_frames = 0;  // polls of kit_async_state left before it is ready
  bool fail = false;    // the load fails when it completes
  bool screen = false;
};

// A picture file the fake kit can "load": its size, how many polls it takes, whether it fails.
struct FakeImageFile {
  int w = 64, h = 48;
  int load_frames = 0;
  bool fail = false;
};

struct FakeKit {
  // Clock: kit_now_ms reads it, kit_wait_ms advances it; it starts at fake_clock_start().
  int64_t now_ms = 100000;
  int64_t waited_ms = 0;      // asked for
  int oversleep_ms = 0;       // every wait takes this much longer than asked
  int input_after_ms = -1;    // a wait for input ends this long after it starts (-1 never)
  int input_waits = 0;        // waits for input made

  // Window and displays.
  std::vector<std::array<int, 5>> displays;  // left, top, width, height, primary
  bool start_fails = false;
  bool started = false;
  bool ended = false;
  int windowed = 1;
  int graphics_w = 0, graphics_h = 0;
  int window_w = 0, window_h = 0;          // client size
  int window_x = 0, window_y = 0;          // outer top-left
  bool resized = false, moved = false;
  int topmost = 0, borderless = 0, show_state = 0;
  int cursor_shown = -1;
  int drop_enabled = 0;
  int quit_requested = 0;
  int quit_after_polls = -1;               // the close request comes at this poll (0 = the next)
  std::string title, window_class;

  // Input: what the next kit_key_state / kit_mouse_* calls report.
  char keys[256] = {};
  int mouse_buttons = 0;
  int mouse_x = 0, mouse_y = 0;
  int wheel = 0;
  std::deque<std::string> drops;

  // Graphics.
  std::map<std::string, FakeImageFile> image_files;  // by path; others fail to load
  std::map<int, FakeImage> images;
  int next_handle = 1;
  int target = kBackBuffer;
  int blend_mode = 0, opacity = 255;
  int async = 0;
  std::vector<FakeDraw> draws;     // since the last clear_draws()
  int presents = 0;
  std::vector<int64_t> present_ms;  // the clock at each present
  bool present_changes = true;      // what kit_present answers: a new picture went up
  // Instead, kit_present answers whether the frame's draw calls differ from those of the
  // frame presented before it, as the real kit does.
  bool present_compares = false;
  std::vector<FakeDraw> last_presented;
  int clears = 0;
  int releases = 0;
  bool screens_fail = false;  // kit_make_screen answers -1
  // kit_load_ahead calls: the path ("" for none), "sound" or "picture or movie", and how
  // many frames had been presented then.
  struct LoadAhead {
    std::string path, kind;
    int presents;
  };
  std::vector<LoadAhead> loads_ahead;

  // Random numbers: a fixed seed makes runs repeatable.
  uint32_t seed = 12345;
};

extern FakeKit fake;

// Where the clock starts: 100000, or TASVILE_FAKE_CLOCK_START when set (to run the
// scenarios across the clock's wrap past INT_MAX).
int64_t fake_clock_start();
// Back to a fresh world (the program's globals are fresh per test process).
void fake_reset();
// Advances the virtual clock.
void fake_advance(int64_t ms);
// Draw calls recorded with this op since the last clear.
int fake_count_draws(const std::string& op);
void fake_clear_draws();
// Handle allocation shared with the media half of the fake kit.
int fake_new_handle();

// The media half (fake_media.cpp): movies and sounds. kit_load_image, kit_async_state,
// kit_image_size and kit_release ask it first about handles and paths it owns.
constexpr int kNotFakeMedia = -2;
int fake_media_load_image(const char* path);  // kNotFakeMedia when path is no fake movie
bool fake_media_owns(int handle);
int fake_media_async_state(int handle);
int fake_media_image_size(int handle, int* w, int* h);
int fake_media_release(int handle);
void fake_media_reset();
void fake_media_tick(int64_t ms);             // positions advance with the clock
// At each kit_key_state: an item that played since the last one, and was playing
// then, has presented something (as the real kit counts it); so has one that played
// out to its end, within a frame or not.
void fake_media_frame_passed();

// ---- scripted movies and sounds (fake_media.cpp) ----
// A movie or sound file the fake kit can load: registered by path.
struct FakeMediaFile {
  bool sound = false;
  int length_ms = 10000;  // a sound's length; a movie's is frames x frame_us
  int frames = 250;       // movie frame count; -1 unknown (the movie still ends at length_ms)
  int frame_us = 40000;
  int w = 640, h = 360;
  int load_polls = 1;     // polls of kit_async_state that answer "loading"
  bool fail = false;      // the load fails when it completes
  bool blank = false;     // plays its length without a picture or a sample to present
  int read_error_ms = -1; // playing reaches this point and its reads fail: it stops there
  bool damaged = false;   // and the file still answers (a bad sector), else its disk is gone
};

// A loaded movie or sound and what the program did with it.
struct FakeMediaObject {
  std::string path;
  FakeMediaFile file;
  int load_polls = 0;
  bool loaded = false;
  double pos_ms = 0;      // advances with fake_advance while playing, times speed
  bool playing = false;
  bool read_failed = false;  // what kit_media_read_error reports; a seek or a new start clears it
  double speed = 1.0;
  int volume = -1;        // last level given
  std::vector<int> volumes;
  int plays = 0, pauses = 0, stops = 0;
  int seek_frames = -1, seek_ms = -1;  // last seek targets
  bool moved = false;        // played on since the last kit_key_state
  bool was_playing = false;  // at the last kit_key_state
  bool presented = false;
};

struct FakeMediaWorld {
  std::map<std::string, FakeMediaFile> files;
  std::map<int, FakeMediaObject> objects;  // live handles
  std::vector<std::string> loads;          // every path a load was started for
};
extern FakeMediaWorld fake_av;

void fake_add_movie(const std::string& path, int length_ms, int w = 640, int h = 360,
                    int frame_us = 40000, int load_polls = 1);
void fake_add_sound(const std::string& path, int length_ms, int load_polls = 1);
FakeMediaObject* fake_media_find(int handle);
