// The kit: every operation the program asks of the outside world.
//
// Handles are int, -1 meaning none. Load states: 1 loading, 0 ready, -1 failed.
// Volume levels are 0..255, meaning 50*log10(v/255) dB, 0 being silence.
// All narrow text is UTF-8.
//
// Three implementations stand behind this header: platform/posix (files, and files and
// folders read in the background, clock, settings folder, lock, shell), platform/sdl
// (window, input, graphics, fonts), platform/av (movies, sounds, background loading);
// tests/fake_kit replaces the clock, sdl and av parts with a scripted kit.
#pragma once

#include <cstdint>

// ---- text codes ---------------------------------------------------------
constexpr int kCodeUtf16Le = 1200;
constexpr int kCodeUtf8 = 65001;
constexpr int kCodeUtf32Le = 12000;  // wchar_t on Linux

// ---- window and process (sdl) -------------------------------------------
void kit_text_code(int code);
void kit_log_file(int on);
void kit_run_in_background(int on);
void kit_use_directinput(int on);
void kit_window_title(const char* title);
void kit_window_class(const char* name);
void kit_window_icon(int resource);
int kit_display_count();
// Full monitor rectangle of display i; primary is 1 for the primary display.
// refresh_hz may be null. Returns 0, or -1 for no such display.
int kit_display_rect(int i, int* left, int* top, int* width, int* height, int* primary,
                     int* refresh_hz);
// 1 window, 0 exclusive full screen.
int ChangeWindowMode(int windowed);
void kit_graphics_mode(int width, int height, int bits, int hz);
// Resizable by the user; stretch 0 shows the draw screen at 1:1, top-left.
void kit_window_resizable(int on, int stretch);
void kit_window_resize(int width, int height);
void kit_window_move(int x, int y);
void kit_window_scale(double x, double y);
// Starts the kit; below 0 when it cannot (another copy holds the settings lock).
int kit_start();
void kit_end();
void kit_premultiplied_load(int on);
void kit_premultiplied_glyphs(int on);
void kit_keep_graphics_on_mode_change(int keep);
void kit_close_polled(int automatic_close);
// 1 once after the close box (or the window manager's close) was used.
int kit_quit_requested(int clear);
int kit_main_window();
void kit_window_pos(int* x, int* y);    // outer top-left, screen coordinates
void kit_window_size(int* w, int* h);   // client size
void kit_show_cursor(int shown);
// What the window manager calls do on other systems.
void kit_window_topmost(int on);
void kit_window_borderless(int borderless);  // 1 pop-up without frame, 0 framed
constexpr int kShowMaximise = 3;
constexpr int kShowRestore = 9;
void kit_window_show(int how);

// ---- graphics (sdl) -----------------------------------------------------
// An image file, or a movie file whose current frame becomes the image.
int kit_load_image(const char* path, int reverse);
// A sub-rectangle sharing the source's pixels; survives the source's release.
int kit_image_cut(int x, int y, int w, int h, int source);
// A drawable off-screen; alpha 1 gives it an alpha channel.
int kit_make_screen(int w, int h, int alpha);
int kit_image_size(int handle, int* w, int* h);
// Stops and frees any handle (image, screen, movie, sound, font, reader). Never fails: 0.
int kit_release(int handle);
constexpr int kBackBuffer = -2;
void kit_set_target(int handle);
void kit_clear_target();
// 1 when a new picture went up, 0 when the screen already showed this one.
int kit_present();
constexpr int kBlendPremultiplied = 17;
void kit_blend(int mode, int opacity);
uint32_t kit_colour(int r, int g, int b);
void kit_draw(int x, int y, int image, int transparent);
// Left edge at x1, right at x2 (x1 > x2 mirrors), top at y1, bottom at y2.
void kit_draw_stretched(int x1, int y1, int x2, int y2, int image, int transparent);
// Image corners top-left, top-right, bottom-right, bottom-left onto four points.
void kit_draw_quad(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                   float y4, int image, int transparent);
// Drawn so that image point (cx, cy) lands on (x, y), scaled, turned clockwise by
// angle (radians), optionally mirrored.
void kit_draw_pivot(float x, float y, float cx, float cy, double scale, double angle,
                    int image, int transparent, int flip_x, int flip_y);
void kit_draw_pivot_xy(float x, float y, float cx, float cy, double scale_x, double scale_y,
                       double angle, int image, int transparent, int flip_x, int flip_y);
// Centred on (x, y).
void kit_draw_centred(int x, int y, double scale, double angle, int image, int transparent,
                      int flip_x, int flip_y);
void kit_draw_box(int x1, int y1, int x2, int y2, uint32_t colour, int filled, int thickness);

// ---- movies (av) --------------------------------------------------------
void kit_movie_play(int movie, int background, int loop);
void kit_movie_pause(int movie, int unused);
int kit_movie_state(int movie);        // above 0 while playing
int kit_movie_frames(int movie);       // -1 when not known
int kit_movie_frame_us(int movie);     // microseconds per frame
int kit_movie_seek_ms(int movie, int ms);
int kit_movie_seek_frame(int movie, int frame);
int kit_movie_tell(int movie);         // ms
// Milliseconds until the playing movie's next frame is due (0: due already); -1 when
// none is known (paused, ended, or the next frame not decoded yet).
int kit_movie_due_ms(int movie);
int kit_movie_speed(int movie, double rate);
int kit_movie_volume(int level, int movie);

// ---- sounds (av) --------------------------------------------------------
void kit_sound_storage(int mode);
int kit_sound_load(const char* path, int buffers, int unused);
int kit_sound_play(int sound, int background, int from_start);
int kit_sound_stop(int sound);         // keeps the position
int kit_sound_playing(int sound);      // 1 while playing
int kit_sound_tell(int sound);         // ms
int kit_sound_length(int sound);       // ms
int kit_sound_seek(int ms, int sound);
int kit_sound_volume(int level, int sound);

// ---- movies and sounds (av) ---------------------------------------------
// Whether the movie's or sound's last read failed, so that it stops where its reads
// stopped, short of its end: kReadsGone when the file or its device no longer answers
// (a disk pulled out, a share gone), kReadsFailedHere when the file still opens and
// reads elsewhere (a bad sector: it is damaged there). kReadsWork while its reads work,
// and when it ended at the end of its file, however short the file is. -1 for no movie
// or sound.
constexpr int kReadsWork = 0;
constexpr int kReadsGone = 1;
constexpr int kReadsFailedHere = 2;
int kit_media_read_error(int handle);

// ---- what a movie or sound presented (av) -------------------------------
// 1 once the movie or sound has presented something: it played on through a whole
// frame of the window (from one kit_key_state to the next) with a picture of it up, or
// after a sample of it was played; or it played out to its end by itself with a picture
// up or a sample played, within a frame or not. 0 while it has not; -1 for no movie or
// sound. One closed before a whole frame went by, or a sound that played out without a
// sample, has presented nothing.
int kit_media_presented(int handle);

// ---- background loading (av) --------------------------------------------
void kit_async_load(int on);
int kit_async_state(int handle);       // 1 loading, 0 ready, -1 failed
// Starts loading a file now that the next background load is about to ask for: that
// load, when it names the same path as a picture or movie (sound 0) or as a sound
// (sound 1), takes this one over; any other background load drops it, as does the
// next call (path null: just that).
void kit_load_ahead(const char* path, int sound);

// ---- fonts and text (sdl) -----------------------------------------------
constexpr int kFontAntialiased = 2;
constexpr int kFontEdged = 1;
// face null: the system's default face. edge: edge size in pixels, -1 none.
int CreateFontToHandle(const char* face, int size, int thickness, int type, int charset,
                       int edge, int italic, int handle);
int kit_font_size(int font);
int kit_text_extent(int* w, int* h, int* lines, int font, const char* text);
int kit_text_width(int font, const char* text);
void kit_text_draw_scaled(int x, int y, double scale_x, double scale_y, const char* text,
                          uint32_t colour, int font, uint32_t edge_colour);
void kit_text_printf(int x, int y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// ---- text conversion (posix) --------------------------------------------
// Converts a NUL-terminated text between codes; dst holds dst_size bytes.
// Returns the bytes written without the terminator, or -1 (dst then holds "").
int kit_convert_text(int from_code, const void* src, int to_code, void* dst, int dst_size);
int kit_wide_code();

// ---- file reader (posix) ------------------------------------------------
int kit_file_open(const char* path, int unused);  // -1 when it cannot be opened
void kit_file_encoding(int reader, int code);
// A line of at most max - 1 bytes (CR, LF, CR LF end it and are not stored);
// a longer line continues as the next. -1 at the end of the file.
int kit_file_gets(char* buffer, int max, int reader);
int kit_file_getc(int reader);          // -1 at the end
int kit_file_eof(int reader);
int kit_file_seek(int reader, long offset, int origin);
// A reader of the first max_bytes of a file that a thread of the kit reads: the handle
// at once (-1 when none can be made). kit_async_state gives 1 until the file's head is
// in, 0 from then on, -1 when the file could not be opened (the handle is then gone).
// The thread reads on a little ahead of the reader, which never waits on the disk: it
// reads only what kit_file_ready says has come. A release stops the reading.
int kit_file_load(const char* path, long max_bytes);
// Bytes of text the reader gives without waiting; INT_MAX once the whole file is in
// (and always for a reader of kit_file_open, which waits on its disk as it reads).
int kit_file_ready(int reader);

// ---- directory search (posix) -------------------------------------------
struct KitFindEntry {
  char name[260];
  int is_directory;
};
// Only * and ? are wildcards in the last path element; ASCII case is ignored.
int kit_find_first(const char* pattern, KitFindEntry* entry);  // -1 when nothing matches
int kit_find_next(int search, KitFindEntry* entry);            // 0, or below 0 at the end
void kit_find_close(int search);
// Every entry of a folder, "." and ".." included, from one reading of it, in the order
// a "folder/*" search yields them. The names stay valid until kit_find_close(search).
struct KitFolderEntry {
  const char* name;
  int is_directory;
};
// The search handle, or -1 when the folder cannot be read (entries none, count 0).
int kit_list_folder(const char* folder, const KitFolderEntry** entries, int* count);
// The search's own test of a name against the last element of a pattern.
int kit_name_matches(const char* pattern, const char* name);  // 1 or 0
// Which folder a path names, links followed: equal for two paths to the same folder.
struct KitFolderId {
  uint64_t device;
  uint64_t inode;
};
int kit_folder_id(const char* path, KitFolderId* id);  // 0, or -1 when it names no folder
// Folders read by a thread of the kit, so that a scan never waits on a disk. While the
// reads are in use, kit_list_folder and kit_folder_id answer from what they have read:
// a folder or identity not read yet is answered as none (-1), counted missing and read
// next. Each is read once, so a scan run again gets the same answers.
// kit_async_state: 1 while folders asked for are being read, 0 when all are in.
int kit_folder_reads();                   // the handle, -1 when none can be made
void kit_folder_reads_use(int reads);     // -1: none, the disk is asked
int kit_folder_reads_missing(int reads);  // answers given as none for want of a read

// ---- whole files, folders and the process (posix) -----------------------
// Up to max bytes of the file into buffer: bytes read, or -1 when it cannot be opened.
int kit_read_file(const char* path, void* buffer, int max);
// Written to a temporary file beside it, flushed and renamed over it: 0, or -1
// with the old file untouched.
int kit_write_file(const char* path, const void* data, int size);
int kit_make_folder(const char* path);            // 0 made or present
// The user's configuration folder (XDG): bytes written, -1 when unknown.
int kit_app_data_folder(char* out, int size);
// The folder of the running executable, links resolved, and the working folder, with no
// slash at the end (but "/" itself): bytes written, -1 when unknown or too long.
int kit_program_folder(char* out, int size);
int kit_working_folder(char* out, int size);
// Makes the executable's folder the working directory.
int kit_enter_program_folder();
// Opens a folder with the desktop's default action; never through a shell.
int kit_shell_open(const char* folder);

// ---- memory (posix) -----------------------------------------------------
// Zeroes a block of a fixed table. Its whole pages go back to the system and cost
// nothing until written again.
void kit_forget_memory(void* block, long bytes);

// ---- input and dropped files (sdl) --------------------------------------
// Fills 256 bytes by scan code (1 down) and handles the window's pending events.
int kit_key_state(char keys[256]);
int kit_mouse_buttons();                // bit 0 left, bit 1 right
// Client coordinates; both kPointerAway once the pointer has left the window with no
// button held, until it comes back.
constexpr int kPointerAway = -1;
int kit_mouse_pos(int* x, int* y);
int kit_mouse_wheel(int clear);         // whole notches since the last call
void kit_drop_enable(int on);
int kit_drop_count();
// Takes the oldest queued path (index -1) into a 260-byte buffer: 0 on success.
// A path of 260 bytes or more is refused whole: removed from the queue, -1.
int kit_drop_path(char* buffer, int index);
void kit_drop_clear();
// Waits up to ms, ending as soon as input or a window event comes (which it leaves
// for kit_key_state).
void kit_wait_input(int ms);

// ---- time and chance (posix) --------------------------------------------
int kit_now_ms();
// Milliseconds from one clock reading to a later one. The clock wraps past INT_MAX, so the
// difference is taken modulo 2^32 and stays right across the wrap.
inline int kit_ms_between(int earlier, int later) {
  return static_cast<int>(static_cast<unsigned>(later) - static_cast<unsigned>(earlier));
}
void kit_wait_ms(int ms);
int kit_random(int max);                // 0..max inclusive; 0 when max <= 0
