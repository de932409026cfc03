// What the kit's parts share with one another; the program never includes this.
//
// platform/sdl owns the handle table, images, off-screens, drawing and fonts.
// platform/av owns movies, sounds, background loading and kit_load_image (which
// decides image or movie and whether the load runs in the background).
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

// ---- handle table (sdl) --------------------------------------------------
enum KitKind {
  kKindFree = 0,
  kKindImage,    // a texture, or a cut of one (shares its pixels)
  kKindScreen,   // an off-screen render target
  kKindMovie,    // av: the current frame is the image
  kKindSound,    // av
  kKindFont,     // sdl
  kKindPending,  // av: a background load not polled ready yet
};

struct KitObject {
  KitKind kind = kKindFree;
  void* data = nullptr;
};

int kit_handle_add(KitKind kind, void* data);   // a new handle (never -1, -2)
KitObject* kit_handle_find(int handle);         // null when no such handle
void kit_handle_set(int handle, KitKind kind, void* data);
void kit_handle_remove(int handle);

SDL_Renderer* kit_renderer();                   // null before kit_start
SDL_Window* kit_window();
bool kit_started();
// Any thread: ends a kit_wait_input of the window thread, for news no timer foretells.
void kit_wake_window();

// ---- texture changes (sdl) ----------------------------------------------
// Window thread. A texture's pixels are about to change (an upload, a draw into it);
// called for every change after the texture was first drawn, so that a frame that
// drew it is drawn again.
void kit_texture_changing(SDL_Texture* texture);
// Destroys a texture now, or once the window's frame being built no longer draws it.
void kit_texture_destroy(SDL_Texture* texture);
// An ARGB8888 texture that the window takes 1:1 by a plain copy (window_copy.cpp), one
// that can be locked whole or one updated in bands; null where the renderer cannot copy.
SDL_Texture* kit_copy_texture_new(int w, int h, bool locked_whole);

// ---- load watch (av) ------------------------------------------------------
// How a load's reads go, seen from the thread that gives it up. A load is waited for
// as long as its reads come back, however slowly; only one none of whose reads came
// back for kLoadStallSeconds is given up. Every open and read of a load asks first,
// so that a load given up or released reads no more.
struct KitLoadWatch {
  std::atomic<bool> cancel{false};  // released or given up
  std::atomic<uint64_t> moved{0};   // stamp: the load began, or a read came back
};
// The load is to read no more: cancelled, or no read came back for the stall limit.
// False for null.
bool kit_load_given_up(const KitLoadWatch* w);
// Before an open (at -1) or a read of size bytes at offset at: false when the load
// is given up. w may be null (a read outside any load): always true.
bool kit_load_may_read(const KitLoadWatch* w, int64_t at, int64_t size);
// The open or read came back, whatever it brought.
void kit_load_moved(KitLoadWatch* w);
// The bytes the next read of a load asks for (at most most): at the rate the last read
// brought last_bytes in last_seconds, a read that comes back well within the stall
// limit. The limit counts bytes coming back, not whole reads, so a slow link is read a
// little at a time.
int64_t kit_load_read_size(int64_t last_bytes, double last_seconds, int64_t most);

// ---- images (sdl) --------------------------------------------------------
// By content, not by name: a regular file holding PNG, JPEG, BMP, TIFF, GIF or WebP.
bool kit_is_image_file(const char* path);
// What a picture is decoded for: the area it is shown in and how far past showing
// whole in it pictures were last drawn (1 or more). An empty room keeps every pixel.
struct KitPictureRoom {
  int w = 0;
  int h = 0;
  double zoom = 1;
};
// Which file a picture was read from, as it was then: where it lives, its size and
// when it was last written. Unknown (size -1) when it changed while it was read.
struct PictureFileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t modified_ns = 0;
};
// A decoded picture on its way to a texture.
struct KitPicture;
// Safe on any thread: its size checked from the header first (over the pixel cap
// it is decoded scaled down where the format allows, else refused), decoded no
// larger than the room needs, premultiplied (pure black made transparent when the
// picture has no alpha), scaled down to the largest texture and turned upright.
// Null on failure.
// Its reads go through watch when it is a load's (null: none).
KitPicture* kit_picture_load(const char* path, const KitPictureRoom& room, KitLoadWatch* watch = nullptr);
void kit_picture_free(KitPicture* picture);
// Window thread: uploads and frees the picture. Fills handle when it is not -1 (a
// pending one), else makes a new one. Returns the handle or -1. A picture that kept
// fewer pixels than it has reports its own size all the same, and is decoded again
// with more when it is drawn larger than its pixels.
int kit_picture_upload(KitPicture* picture, int handle);
// Window thread: the room of a picture loaded in the background now: the window.
KitPictureRoom kit_picture_room();
// A picture loaded again while it is still held needs no decoding: the same file,
// unchanged, read for the same room, gives the same pixels. Window thread: a hold on
// a picture held by some handle that was loaded from path for room, and the file it
// was read from; null when there is none.
struct KitPictureHeld;
KitPictureHeld* kit_picture_hold(const char* path, const KitPictureRoom& room, PictureFileId* file);
// Any thread: the file open at fd is file, unchanged since it was read.
bool kit_picture_file_is(int fd, const PictureFileId& file);
// Window thread: the held picture takes the handle (a pending one), sharing its
// pixels; or the hold is let go. Either ends the hold.
void kit_picture_hold_take(KitPictureHeld* held, int handle);
void kit_picture_hold_free(KitPictureHeld* held);
// The same as a surface with every pixel (for tests and tools), and its upload.
SDL_Surface* kit_image_decode(const char* path);
int kit_image_upload(SDL_Surface* surface, int handle);

// A new file is being loaded: FFmpeg's messages get a fresh allowance of a few
// lines, and the count of those left out for the last one is given.
void sdl_ffmpeg_log_new_file();

// ---- movies, sounds and pending loads (av) -------------------------------
// Window thread. The texture of a movie's newest frame, uploaded if it changed.
bool tvk_movie_texture(void* movie, SDL_Texture** texture, int* w, int* h);
// Window thread. The movie's size, once it has a frame to show (nothing is uploaded).
bool tvk_movie_size(void* movie, int* w, int* h);
// Window thread. The movie's newest frame as the window copies it on a software
// renderer: made once into the w x h pixels covered by the quad it is drawn onto,
// filtered where it is scaled, in the top-left of a copy texture. Upright, the frame's
// columns run along the window's rows; turned (by a quarter), down its columns. Mirror
// runs the frame's columns the other way along them, upside down its rows. With keep
// set only the picture the texture holds will do (the frame being built draws it).
// False when it cannot be made.
struct KitMovieCopy {
  int w = 0, h = 0;
  bool mirror = false;
  bool upside_down = false;
  bool turned = false;
  SDL_Texture* texture = nullptr;  // out
  int room_w = 0, room_h = 0;      // out: the texture's size
};
bool tvk_movie_copy(void* movie, KitMovieCopy* copy, bool keep);
SDL_Texture* tvk_movie_copy_texture(void* movie);  // the copy texture so far, or null
// Stops and frees a movie, sound or pending load; called by kit_release. A load
// still running is not waited for: its thread frees what it made.
void tvk_release(KitKind kind, void* data);
// A call on a pending handle waits for its load: afterwards the handle holds the
// loaded object, or is free when the load failed.
void tvk_finish_pending(int handle);
// Window thread: a picture loaded in the background, whatever kit_async_load says.
int tvk_load_picture_in_background(const char* path);
// The end of the kit: waits a short while for loads still running (released ones
// included) and abandons the rest; returns how many were abandoned.
int tvk_end_loads();
// Window thread, once a frame from kit_key_state: lets movies upload and sounds mix.
void tvk_pump();
