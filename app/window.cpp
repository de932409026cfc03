/*
 * Sets up the window and the kit at start-up and later switches window modes, keeping all state in
 * globals shared with the rest of the program. init_window_and_kit reads the window record from
 * settings_folder, so that folder must be set first. It then measures the displays, chooses the
 * graphics mode and window size from the record or the displays, starts the kit, and applies the
 * mode. apply_window_mode compares the wanted mode and frame with the last applied ones and
 * restyles only on a change. write_window_record stores mode, client size and position into the
 * same record, leaving its other bytes as read.
 */
#include "app/window.h"

#include <clocale>
#include <cstdio>

#include "app/startup.h"
#include "platform/kit.h"

WindowRecord window_record = {};
int window_record_read = 0;
int window_mode = 0;
// -1 matches no mode, so the first apply_window_mode always restyles.
int applied_window_mode = -1;
int window_framed = 1;
int applied_window_framed = 1;
int drop_enabled = 0;
// These values stand whenever no display reports itself as primary.
int primary_width = 1920;
int primary_height = 1080;
int client_width = 0;
int client_height = 0;
int window_width = 0;
int window_height = 0;

namespace {

// Each field is 4 bytes, so kY sits at bytes 16–19.
enum RecordField { kMode = 0, kWidth = 1, kHeight = 2, kX = 3, kY = 4 };

void record_path(char* out, int size) { snprintf(out, size, "%s/yx_save.dat", settings_folder); }

void read_window_record() {
  char path[2048 + 16];
  record_path(path, sizeof path);
  // On a failed read window_record_read stays 0 and init_window_and_kit uses measured defaults.
  if (kit_read_file(path, window_record.bytes, kWindowRecordSize) >= 0) window_record_read = 1;
}

void measure_displays() {
  int n = kit_display_count();
  int largest_w = 0, largest_h = 0, smallest_w = 0, smallest_h = 0;
  for (int i = 0; i < n; i++) {
    int left = 0, top = 0, w = 0, h = 0, primary = 0;
    if (kit_display_rect(i, &left, &top, &w, &h, &primary, nullptr) != 0) continue;
    if (primary == 1) {
      primary_width = w;
      primary_height = h;
    }
    if (w > largest_w) largest_w = w;
    if (h > largest_h) largest_h = h;
    if (i == 0 || w < smallest_w) smallest_w = w;
    if (i == 0 || h < smallest_h) smallest_h = h;
  }
  // For example, one 1920×1080 display gives a 1920×1080 client and a 1440×810 window; the client
  // is at least 720 each way.
  client_width = largest_w < 720 ? 720 : largest_w;
  client_height = largest_h < 720 ? 720 : largest_h;
  // Three quarters of the smallest display, so the default window fits on each one.
  window_width = static_cast<int>(smallest_w * 0.75);
  window_height = static_cast<int>(smallest_h * 0.75);
}

// Dropping is switched off while the window is restyled, and on again after.
void set_dropping(int drop, int on) {
  // Dropping is left untouched unless drop is 1.
  if (drop == 1) kit_drop_enable(on);
}

}  // namespace

int window_record_field(const WindowRecord& r, int index) {
  // The bytes 0x20 0x03 0x00 0x00 give 800.
  const unsigned char* p = r.bytes + 4 * index;
  return static_cast<int>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void set_window_record_field(WindowRecord& r, int index, int value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; i++) r.bytes[4 * index + i] = static_cast<unsigned char>(v >> (8 * i));
}

int init_window_and_kit() {
  read_window_record();
  setlocale(LC_ALL, "C.UTF-8");
  kit_text_code(kCodeUtf8);
  kit_log_file(0);
  kit_run_in_background(1);
  kit_use_directinput(0);
  char title[64];
  snprintf(title, sizeof title, "%s%s%d", "Tasvile", " v", 205);
  kit_window_title(title);
  kit_window_class("Tasvile");
  kit_window_icon(1002);
  measure_displays();

  if (window_record_read) {
    window_mode = window_record_field(window_record, kMode);
    if (window_mode < 2) ChangeWindowMode(1);
  } else {
    window_mode = 0;
    ChangeWindowMode(1);
  }
  // Modes 0 and 1 draw at the measured client size; mode 2 draws at the primary display's size.
  if (window_mode < 2) {
    kit_graphics_mode(client_width, client_height, 32, 60);
  } else {
    kit_graphics_mode(primary_width, primary_height, 32, 60);
  }
  kit_window_resizable(1, 0);
  if (window_mode < 2) {
    int w = window_record_field(window_record, kWidth);
    int h = window_record_field(window_record, kHeight);
    // A recorded size of 30 or less either way is ignored, and the position is restored only
    // together with a recorded size.
    if (window_record_read && w > 30 && h > 30) {
      window_width = w;
      window_height = h;
      kit_window_resize(w, h);
      kit_window_move(window_record_field(window_record, kX), window_record_field(window_record, kY));
    } else {
      kit_window_resize(window_width, window_height);
    }
  }
  kit_window_scale(1.0, -1.0);
  if (kit_start() < 0) return -1;

  kit_premultiplied_load(1);
  kit_premultiplied_glyphs(1);
  kit_keep_graphics_on_mode_change(0);
  kit_close_polled(0);
  kit_blend(kBlendPremultiplied, 255);
  kit_set_target(kBackBuffer);
  // Passing 1 records dropping as wanted, for later calls that pass -1.
  apply_window_mode(1);
  return 0;
}

void apply_window_mode(int drop) {
  // A negative drop reuses the last value given, as the main loop passes.
  if (drop >= 0) {
    drop_enabled = drop;
  } else {
    drop = drop_enabled;
  }
  if (window_mode == 2) {
    if (applied_window_mode == 2) return;
    ChangeWindowMode(0);
    kit_graphics_mode(primary_width, primary_height, 32, 60);
    applied_window_mode = 2;
    kit_show_cursor(1);
  } else if (window_mode == 1) {
    if (applied_window_mode == 1) return;
    set_dropping(drop, 0);
    applied_window_mode = 1;
    kit_window_borderless(1);
    kit_window_show(kShowMaximise);
    set_dropping(drop, 1);
    // Mode 1 resets the frame, so a later switch to mode 0 brings back a framed window.
    applied_window_framed = 1;
    window_framed = 1;
  } else if (window_mode == 0) {
    // In mode 0 a change of window_framed alone also restyles.
    if (applied_window_mode == 0 && window_framed == applied_window_framed) return;
    set_dropping(drop, 0);
    applied_window_mode = 0;
    if (window_framed) {
      kit_window_show(kShowRestore);
      kit_window_borderless(0);
    } else {
      kit_window_borderless(1);
    }
    set_dropping(drop, 1);
    applied_window_framed = window_framed;
  }
}

void write_window_record() {
  int x = 0, y = 0;
  kit_window_pos(&x, &y);
  set_window_record_field(window_record, kMode, window_mode);
  // client_width and client_height follow the window through relayout; init_window_and_kit reads
  // them back as the window size.
  set_window_record_field(window_record, kWidth, client_width);
  set_window_record_field(window_record, kHeight, client_height);
  set_window_record_field(window_record, kX, x);
  set_window_record_field(window_record, kY, y);
  char path[2048 + 16];
  record_path(path, sizeof path);
  kit_write_file(path, window_record.bytes, kWindowRecordSize);
}
