/*
 * Serves the kit's clock, window, graphics, text and input calls from the single `fake` record, so
 * tests script the world by setting its fields and check the program by reading back what the
 * calls stored. Time moves only through fake_advance, which also steps the media half's play
 * positions. Each draw call appends a FakeDraw, and kit_present can compare a frame's entries with
 * the frame before. Handles come from one counter shared by images, screens, cuts, fonts and
 * media, and calls on a handle try the POSIX layer or the media half before the image map.
 */
#include "tests/fake_kit/fake_kit.h"

#include "platform/posix/posix.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>

// The one world every kit call here reads or writes; fake_reset replaces it with a fresh FakeKit
// holding the header's defaults.
FakeKit fake;

// Reseeded by fake_reset, so each scenario draws the same sequence from kit_random.
static std::mt19937 fake_rng(12345);

// An unset or empty variable gives 100000; otherwise strtoll reads it as base 10, so text with no
// leading digits gives 0.
int64_t fake_clock_start() {
  const char* start = getenv("TASVILE_FAKE_CLOCK_START");
  return start && *start ? strtoll(start, nullptr, 10) : 100000;
}

// The clock is set after the struct is replaced because FakeKit{} carries its own 100000 default,
// not the environment's start.
void fake_reset() {
  fake = FakeKit{};
  fake.now_ms = fake_clock_start();
  fake_rng.seed(fake.seed);
  fake_media_reset();
  // The files and folders the kit reads in the background are read at once, as from a
  // disk that never waits: a scan is carried out in the frame that asks for it. Tests
  // of a sleeping disk turn this off and hold the kit's reading.
  posix_test_disk_at_once(true);
}

// Moving the media half by the same amount keeps play positions in step with kit_now_ms.
void fake_advance(int64_t ms) {
  fake.now_ms += ms;
  fake_media_tick(ms);
}

// Post-increment: the first handle after a reset is 1, and no two objects of any kind share one.
int fake_new_handle() { return fake.next_handle++; }

// Counts every matching entry still in draws, including "clear" and "present" records.
int fake_count_draws(const std::string& op) {
  int n = 0;
  for (const FakeDraw& d : fake.draws) n += d.op == op;
  return n;
}

void fake_clear_draws() { fake.draws.clear(); }

// ---- time and chance ----
int kit_now_ms() { return static_cast<int>(fake.now_ms); }
// waited_ms keeps what was asked, while the clock moves by that plus oversleep_ms; a zero or
// negative wait changes nothing.
void kit_wait_ms(int ms) {
  if (ms <= 0) return;
  fake.waited_ms += ms;
  fake_advance(ms + fake.oversleep_ms);
}
int kit_wait_input(int ms) {
  if (ms <= 0) return 0;
  fake.waited_ms += ms;
  fake.input_waits++;
  // A playing item that stops by itself is news the kit wakes the window for.
  int64_t until = fake.input_after_ms;
  const int64_t stop = fake_media_ms_until_stop();
  if (stop >= 0 && (until < 0 || stop < until)) until = stop;
  // The wait ends early only when a scripted input or a media stop falls strictly inside it: with
  // input_after_ms -1, a sound ending in 30 ms and a 100 ms wait, the clock moves 30 plus
  // oversleep_ms and 1 is returned; a stop at exactly 100 counts as a full wait and returns 0.
  const bool early = until >= 0 && until < ms;
  fake_advance((early ? until : ms) + fake.oversleep_ms);
  return early ? 1 : 0;
}
// The result runs from 0 to max inclusive: max 3 takes the generator's value modulo 4.
int kit_random(int max) {
  if (max <= 0) return 0;
  return static_cast<int>(fake_rng() % (static_cast<uint32_t>(max) + 1));
}

// ---- window and process ----
void kit_text_code(int) {}
void kit_log_file(int) {}
void kit_run_in_background(int) {}
void kit_use_directinput(int) {}
void kit_window_title(const char* t) { fake.title = t; }
void kit_window_class(const char* n) { fake.window_class = n; }
void kit_window_icon(int) {}
int kit_display_count() { return static_cast<int>(fake.displays.size()); }
// Each display is an array of left, top, width, height and primary; the refresh rate is optional
// and always 60 when asked for.
int kit_display_rect(int i, int* l, int* t, int* w, int* h, int* p, int* hz) {
  if (i < 0 || i >= kit_display_count()) return -1;
  const auto& d = fake.displays[i];
  *l = d[0]; *t = d[1]; *w = d[2]; *h = d[3]; *p = d[4];
  if (hz) *hz = 60;
  return 0;
}
int ChangeWindowMode(int windowed) { fake.windowed = windowed; return 0; }
void kit_graphics_mode(int w, int h, int, int) { fake.graphics_w = w; fake.graphics_h = h; }
void kit_window_resizable(int, int) {}
void kit_window_resize(int w, int h) { fake.window_w = w; fake.window_h = h; fake.resized = true; }
void kit_window_move(int x, int y) { fake.window_x = x; fake.window_y = y; fake.moved = true; }
void kit_window_scale(double, double) {}
// start_fails lets a test see how the program handles a kit that will not start; started stays
// false then.
int kit_start() {
  if (fake.start_fails) return -1;
  fake.started = true;
  return 0;
}
void kit_end() { fake.ended = true; }
void kit_premultiplied_load(int) {}
void kit_premultiplied_glyphs(int) {}
void kit_keep_graphics_on_mode_change(int) {}
void kit_close_polled(int) {}
// quit_after_polls counts down once per poll: at 2 the third poll reports the close, and the
// post-decrement leaves it at -1 so it never fires again; quit_requested is cleared on reading, so
// each request is seen once.
int kit_quit_requested(int) {
  if (fake.quit_after_polls >= 0 && fake.quit_after_polls-- == 0) fake.quit_requested = 1;
  int q = fake.quit_requested;
  fake.quit_requested = 0;
  return q;
}
int kit_main_window() { return 1; }
void kit_window_pos(int* x, int* y) { *x = fake.window_x; *y = fake.window_y; }
void kit_window_size(int* w, int* h) { *w = fake.window_w; *h = fake.window_h; }
void kit_show_cursor(int shown) { fake.cursor_shown = shown; }
void kit_window_topmost(int on) { fake.topmost = on; }
void kit_window_borderless(int b) { fake.borderless = b; }
void kit_window_show(int how) { fake.show_state = how; }

// ---- graphics ----
static FakeDraw& record(const char* op, int image) {
  // record copies the current target, blend mode and opacity into the entry; the returned
  // reference lives only until the next push_back, so callers fill v and text at once.
  FakeDraw d;
  d.op = op;
  d.image = image;
  d.target = fake.target;
  d.blend_mode = fake.blend_mode;
  d.opacity = fake.opacity;
  fake.draws.push_back(d);
  return fake.draws.back();
}

// Registered movie paths go to the media half first; kNotFakeMedia means the path is none of its
// movies.
int kit_load_image(const char* path, int) {
  int m = fake_media_load_image(path);
  if (m != kNotFakeMedia) return m;
  auto it = fake.image_files.find(path);
  // A synchronous load of an unregistered path fails at once, while an asynchronous one still gets
  // a handle that reports -1 when polled.
  if (it == fake.image_files.end() && !fake.async) return -1;
  FakeImage img;
  img.path = path;
  if (it != fake.image_files.end()) {
    img.w = it->second.w;
    img.h = it->second.h;
    // Polls to wait are counted only in async mode; a synchronous load is ready on return.
    img.load_frames = fake.async ? it->second.load_frames : 0;
    img.fail = it->second.fail;
  } else {
    img.fail = true;
  }
  if (img.fail && !fake.async) return -1;
  int h = fake_new_handle();
  fake.images[h] = img;
  return h;
}
int kit_image_cut(int x, int y, int w, int h, int source) {
  auto from = fake.images.find(source);
  if (from == fake.images.end()) return -1;
  // A sheet still loading is waited for: one whose load fails is gone.
  if (from->second.fail && !from->second.screen) {
    fake.images.erase(from);
    return -1;
  }
  // Cutting from a sheet waits for it, so the sheet is ready from here on.
  from->second.load_frames = 0;
  FakeImage img;
  img.w = w; img.h = h; img.source = source;
  img.x = x; img.y = y;
  int handle = fake_new_handle();
  fake.images[handle] = img;
  return handle;
}
int kit_make_screen(int w, int h, int alpha) {
  if (fake.screens_fail) return -1;
  FakeImage img;
  img.w = w; img.h = h; img.screen = true;
  img.alpha = alpha;
  int handle = fake_new_handle();
  fake.images[handle] = img;
  return handle;
}
int kit_image_size(int handle, int* w, int* h) {
  if (fake_media_owns(handle)) return fake_media_image_size(handle, w, h);
  auto it = fake.images.find(handle);
  if (it == fake.images.end()) return -1;
  *w = it->second.w; *h = it->second.h;
  return 0;
}
int kit_release(int handle) {
  // Readers and searches are the real POSIX ones.
  if (posix_handle_release(handle)) return 0;
  // Only releases the POSIX layer does not take are counted.
  fake.releases++;
  if (fake_media_owns(handle)) return fake_media_release(handle);
  fake.images.erase(handle);
  return 0;
}
void kit_set_target(int handle) { fake.target = handle; }
void kit_clear_target() {
  fake.clears++;
  record("clear", -1);
}
// All twelve slots of v are compared, so unused slots stay zero in both entries.
static bool same_draw(const FakeDraw& a, const FakeDraw& b) {
  return a.op == b.op && a.image == b.image && a.target == b.target && a.blend_mode == b.blend_mode &&
         a.opacity == b.opacity && std::equal(std::begin(a.v), std::end(a.v), std::begin(b.v)) && a.text == b.text;
}

// The draw calls since the previous present: the frame this present shows.
static std::vector<FakeDraw> presented_frame() {
  // Walks back to just after the latest "present" record, or to the start of draws when there is
  // none since the last clear.
  auto from = fake.draws.end();
  while (from != fake.draws.begin() && std::prev(from)->op != "present") --from;
  return std::vector<FakeDraw>(from, fake.draws.end());
}

int kit_present() {
  fake.presents++;
  fake.present_ms.push_back(fake.now_ms);
  if (fake.present_compares) {
    // The frame is taken before the new "present" is recorded; otherwise the scan would stop at
    // that record and the frame would always be empty.
    std::vector<FakeDraw> frame = presented_frame();
    const bool changed = !std::equal(frame.begin(), frame.end(), fake.last_presented.begin(),
                                     fake.last_presented.end(), same_draw);
    fake.last_presented = std::move(frame);
    record("present", -1);
    fake.pictures_shown += changed;
    return changed ? 1 : 0;
  }
  record("present", -1);
  // Without comparing, every present reports the scripted present_changes answer.
  fake.pictures_shown += fake.present_changes;
  return fake.present_changes ? 1 : 0;
}
void kit_blend(int mode, int opacity) { fake.blend_mode = mode; fake.opacity = opacity; }
uint32_t kit_colour(int r, int g, int b) {
  // Packs an opaque ARGB value: (255, 128, 0) gives 0xffff8000; each channel keeps only its low 8
  // bits.
  return 0xff000000u | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}
void kit_draw(int x, int y, int image, int) {
  // v holds the call's numbers in argument order: x and y here, and the corners, pivots, scales,
  // angles and flips in the calls below.
  FakeDraw& d = record("draw", image);
  d.v[0] = x; d.v[1] = y;
}
void kit_draw_stretched(int x1, int y1, int x2, int y2, int image, int) {
  FakeDraw& d = record("stretched", image);
  d.v[0] = x1; d.v[1] = y1; d.v[2] = x2; d.v[3] = y2;
}
void kit_draw_quad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                   int image, int) {
  FakeDraw& d = record("quad", image);
  float v[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  for (int i = 0; i < 8; i++) d.v[i] = v[i];
}
void kit_draw_pivot(float x, float y, float cx, float cy, double scale, double angle, int image,
                    int, int fx, int fy) {
  FakeDraw& d = record("pivot", image);
  double v[8] = {x, y, cx, cy, scale, angle, double(fx), double(fy)};
  for (int i = 0; i < 8; i++) d.v[i] = v[i];
}
void kit_draw_pivot_xy(float x, float y, float cx, float cy, double sx, double sy, double angle,
                       int image, int, int fx, int fy) {
  FakeDraw& d = record("pivot_xy", image);
  double v[9] = {x, y, cx, cy, sx, sy, angle, double(fx), double(fy)};
  for (int i = 0; i < 9; i++) d.v[i] = v[i];
}
void kit_draw_centred(int x, int y, double scale, double angle, int image, int, int fx, int fy) {
  FakeDraw& d = record("centred", image);
  double v[6] = {double(x), double(y), scale, angle, double(fx), double(fy)};
  for (int i = 0; i < 6; i++) d.v[i] = v[i];
}
void kit_draw_box(int x1, int y1, int x2, int y2, uint32_t colour, int filled, int thickness) {
  FakeDraw& d = record("box", -1);
  // A 32-bit colour is held exactly in a double, so tests can compare it as a whole number.
  double v[7] = {double(x1), double(y1), double(x2), double(y2), double(colour), double(filled),
                 double(thickness)};
  for (int i = 0; i < 7; i++) d.v[i] = v[i];
}

// ---- background loading of images (movies and sounds: fake_media.cpp) ----
void kit_async_load(int on) { fake.async = on; }
void kit_load_ahead(const char* path, int sound) {
  // Logs the request with the number of presents made so far, so tests can tell which frame asked
  // for it.
  fake.loads_ahead.push_back({path ? path : "", sound ? "sound" : "picture or movie", fake.presents, fake.started});
}
int kit_async_state(int handle) {
  // Files and folders read in the background are the real posix kit's.
  if (int posix = posix_async_state(handle); posix != kNotPosixLoad) return posix;
  if (fake_media_owns(handle)) return fake_media_async_state(handle);
  auto it = fake.images.find(handle);
  if (it == fake.images.end()) return -1;
  // A file with load_frames 2 answers 1, 1 and then 0, or -1 with the image erased if it is set to
  // fail.
  if (it->second.load_frames > 0) {
    it->second.load_frames--;
    return 1;
  }
  if (it->second.fail) {
    fake.images.erase(it);
    return -1;
  }
  return 0;
}

// ---- fonts and text: 1 pixel per byte wide, the font size high ----
static std::map<int, int> font_sizes;
// Fonts take a handle from the shared counter, so a font handle never matches an image handle.
int CreateFontToHandle(const char*, int size, int, int, int, int, int, int) {
  int h = fake_new_handle();
  font_sizes[h] = size;
  return h;
}
int kit_font_size(int font) { return font_sizes.count(font) ? font_sizes[font] : -1; }
int kit_text_width(int font, const char* text) {
  // Width is bytes times half the font size: "abc" at size 20 gives 30; an unknown font's size of
  // -1 halves to 0 and gives 0.
  return static_cast<int>(std::string(text).size()) * (kit_font_size(font) / 2);
}
int kit_text_extent(int* w, int* h, int* lines, int font, const char* text) {
  *w = kit_text_width(font, text);
  *h = kit_font_size(font);
  *lines = 1;
  return 0;
}
void kit_text_draw_scaled(int x, int y, double sx, double sy, const char* text, uint32_t,
                          int font, uint32_t) {
  FakeDraw& d = record("text", font);
  d.v[0] = x; d.v[1] = y; d.v[2] = sx; d.v[3] = sy;
  d.text = text;
}
void kit_text_printf(int x, int y, uint32_t, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  // vsnprintf truncates the formatted text to 511 bytes plus its terminator.
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  FakeDraw& d = record("printf", -1);
  d.v[0] = x; d.v[1] = y;
  d.text = buffer;
}

// ---- input and drops ----
int kit_key_state(char keys[256]) {
  // Each key poll counts as a frame boundary for movies and sounds, so kit_media_presented changes
  // only across polls.
  fake_media_frame_passed();
  for (int i = 0; i < 256; i++) keys[i] = fake.keys[i];
  return 0;
}
int kit_mouse_buttons() { return fake.mouse_buttons; }
int kit_mouse_pos(int* x, int* y) {
  *x = fake.mouse_x; *y = fake.mouse_y;
  return 0;
}
int kit_mouse_wheel(int) {
  // The wheel is reported once and then cleared, as movement consumed since the last read.
  int w = fake.wheel;
  fake.wheel = 0;
  return w;
}
void kit_drop_enable(int on) { fake.drop_enabled = on; }
int kit_drop_count() { return static_cast<int>(fake.drops.size()); }
int kit_drop_path(char* buffer, int) {
  if (fake.drops.empty()) return -1;
  std::string p = fake.drops.front();
  // A path of 260 bytes or more is dropped from the queue and reported as -1, so the next call
  // moves on to the following drop.
  if (p.size() >= 260) {
    fake.drops.pop_front();
    return -1;
  }
  p.copy(buffer, p.size());
  buffer[p.size()] = 0;
  fake.drops.pop_front();
  return 0;
}
void kit_drop_clear() { fake.drops.clear(); }
