// The window: displays, window modes and frame styles, and the window record.
#pragma once

constexpr int kWindowRecordSize = 1000;

// The window record "yx_save.dat": mode, width, height, x, y, then 980 bytes kept as read.
struct WindowRecord {
  unsigned char bytes[kWindowRecordSize];
};

extern WindowRecord window_record;
extern int window_record_read;
extern int window_mode;            // 0 window, 1 borderless maximised, 2 exclusive full screen
extern int applied_window_mode;
extern int window_framed;
extern int applied_window_framed;
extern int drop_enabled;
extern int primary_width;
extern int primary_height;
extern int client_width;
extern int client_height;
extern int window_width;
extern int window_height;

int init_window_and_kit();
void apply_window_mode(int drop);
void write_window_record();

// Field access of the record (little-endian 32-bit).
int window_record_field(const WindowRecord& r, int index);
void set_window_record_field(WindowRecord& r, int index, int value);
