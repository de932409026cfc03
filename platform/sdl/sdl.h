// What the files of the window kit share with one another (and the kit tests).
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/kit_internal.h"
#include "platform/sdl/picture.h"

// ---- images and off-screens ----------------------------------------------
// One texture shared by a picture and all cuts of it; freed with the last user.
struct SdlTexture {
  SDL_Texture* texture = nullptr;
  int users = 0;
  bool may_have_alpha = true;  // false when every pixel is known to be opaque
  // The picture's own size. A picture loaded in the background may keep fewer
  // pixels in its texture; source is then the file that has them all.
  int full_w = 0;
  int full_h = 0;
  std::string source;
  PictureFileId file;  // the file as it was read, which the sharper pixels must come from
  int sharper = -1;    // a background load of the same picture with more pixels
  // Loaded in the background from this file for this room, its pixels as a load of
  // the same file for the same room would make them (empty: made otherwise).
  std::string loaded_from;
  KitPictureRoom room;
  bool premultiplied = true;
  // An off-screen is made on its first use, as a target or a picture, cleared to
  // transparent (alpha) or black: many are never used, and making one costs its pages.
  bool unmade_screen = false;
  bool screen_alpha = false;
};

// kKindImage and kKindScreen data: a rectangle of a shared texture, in the
// picture's own pixels.
struct SdlImage {
  SdlTexture* shared = nullptr;
  SDL_Rect rect{};
};

// Row y of a 32-bit surface. The offset is taken in size_t: y * pitch passes
// INT_MAX in a picture of a few hundred megapixels.
inline uint32_t* sdl_row(SDL_Surface* s, size_t y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * static_cast<size_t>(s->pitch));
}

SdlImage* sdl_image_new(SDL_Texture* texture, bool may_have_alpha);
// The texture, an off-screen made now if it was not yet (null when that fails).
SDL_Texture* sdl_texture_made(SdlTexture* shared);
void sdl_image_free(SdlImage* image);
// Before a draw of a picture onto these corners (picture_sharpen.cpp): a picture
// that kept fewer pixels than the draw shows gets them from a background load.
void sdl_picture_drawn(int handle, const SDL_FPoint corners[4]);
// Resolves any drawable handle (image, off-screen, movie frame, pending load that
// then completes): false when there is nothing to draw.
bool sdl_image_source(int handle, SDL_Texture** texture, SDL_Rect* rect, bool* may_have_alpha);

// ---- drawing ---------------------------------------------------------------
// Texture rectangle rect drawn onto four corners (top-left, top-right,
// bottom-right, bottom-left) with the current blend mode and opacity. Without
// use_alpha the picture is drawn opaque, its alpha channel ignored.
void sdl_draw_texture(SDL_Texture* texture, const SDL_Rect& rect, const SDL_FPoint corners[4],
                      bool flip_x, bool flip_y, bool use_alpha, bool may_have_alpha);
void sdl_blend_reset();           // premultiplied, opacity 255, the window as target
SDL_Texture* sdl_target_texture();  // null: the window
void sdl_target_released(int handle);  // an off-screen that was the target is gone

// Reads pixels of a target (kBackBuffer, the window, or an off-screen) as
// 0xAARRGGBB (premultiplied as stored). For tests. 0, or -1.
int sdl_read_pixels(int target, int x, int y, int w, int h, uint32_t* out);

// One draw call with everything that decides its pixels: what the window's frame
// records and compares. Zero-filled before it is set, so records compare bytewise.
enum SdlPass : int32_t {
  kPassBlend,   // source-over on premultiplied colours
  kPassCopy,    // replaces what is there
  kPassOpaque,  // darkened by the opacity, then the colours added: alpha ignored
  kPassWindowCopy,  // a copy texture put 1:1 into the window (window_copy.cpp)
};
struct SdlDraw {
  SDL_Texture* texture;  // null: rects filled with colour
  uint64_t generation;   // the texture's generation when it was drawn
  int32_t pass;
  int32_t rect_count;
  SDL_Vertex corners[4];
  SDL_Rect rects[4];
  SDL_Color colour;
  int32_t spare;  // no padding: every byte is set
};
static_assert(sizeof(SdlDraw) == 2 * 8 + 2 * 4 + 4 * sizeof(SDL_Vertex) + 4 * sizeof(SDL_Rect) + 8);
void sdl_draw_run(const SdlDraw& d);  // on the renderer's current target
// True while an opaque picture is drawn as it is (full opacity): it then replaces
// what it covers.
bool sdl_draws_opaque_as_is();
// The draw's texels land one on each pixel (upright, mirrored or turned by quarter
// turns): it is sampled without filtering, which gives the same pixels for less.
bool sdl_pixel_for_pixel(const SdlDraw& d);
// Pixels the draw sets whatever lies beneath (drawn without blending, upright or
// turned by quarter turns): the pixels whose centres it surely covers, an empty rect
// when none. bounds: every pixel it may touch.
SDL_Rect sdl_draw_covers(const SdlDraw& d);
SDL_Rect sdl_draw_bounds(const SdlDraw& d);
// A draw made for the current target: recorded when it is the window, drawn at once
// into an off-screen (whose generation changes).
void sdl_draw_submit(const SdlDraw& d);

// ---- the window's frame (frame.cpp) ------------------------------------------
// Draws aimed at the window are recorded. At present the frame is cleared, replayed
// and presented, unless its list and every texture it uses are the same as those of
// the frame last presented and the window has had no event since: then the screen
// already shows this picture and nothing is drawn.
void sdl_frame_add(const SdlDraw& d);
void sdl_frame_clear();
bool sdl_frame_present();         // false: the screen already showed it
void sdl_frame_draw_now();        // the recorded draws onto the framebuffer, before a read
bool sdl_frame_uses(SDL_Texture* texture);
// Before texture changes while the frame draws it: what is recorded is drawn first.
void sdl_frame_texture_changing(SDL_Texture* texture);
void sdl_frame_window_changed();  // size, expose, visibility: the next present draws
void sdl_frame_reset();
int sdl_present_count();          // presents made since the kit started (test hook)
int sdl_window_clears();          // the window's clears before its draws, likewise
// Test hooks: the draws recorded for the frame being built, and how many draw calls
// the last drawing of the window's frame made.
const SdlDraw* sdl_frame_recorded(int* count);
int sdl_frame_draws_made();

// ---- off-screens (screens.cpp) -----------------------------------------------
// An off-screen cleared: the draws into it that follow are held back, and carried out
// at sdl_screen_settle only when they differ from those that made what it holds.
void sdl_screen_clear(SDL_Texture* target);
bool sdl_screen_hold(SDL_Texture* target, const SdlDraw& d);  // false: draw it now
void sdl_screen_settle();  // the program turns to another target, or presents
// The off-screen is about to be read or drawn: its held draws are carried out first.
void sdl_screen_needed(SDL_Texture* texture);
// The texture is about to change: held draws that make or use it are carried out first.
void sdl_screen_changing(SDL_Texture* texture);
void sdl_screen_dropped(SDL_Texture* texture);  // about to be destroyed
void sdl_screens_end();

// ---- texture generations (textures.cpp) --------------------------------------
// A number that changes whenever the texture's pixels may have changed; a texture
// first seen gets a new one, so a pointer used again never matches an old record.
uint64_t sdl_texture_generation(SDL_Texture* texture);
void sdl_textures_collect();      // destroys what waited for the frame to be cleared
void sdl_textures_end();

// ---- software renderers (renderer_kind.cpp, window_copy.cpp, movie_copy.cpp) ----
// The renderer draws on the CPU (asked of GL once per renderer).
bool sdl_renderer_is_software();
void sdl_renderer_kind_end();
void sdl_test_renderer_software(int on);  // tests: 1 or 0 as if detected, -1 detect again
// Copy textures (kit_copy_texture_new) go into the window by a GL blit: the renderer
// must be desktop GL with framebuffer objects.
bool sdl_window_copy_ready();
// The copy texture's top-left to.w x to.h onto the window at to.x, to.y, as they are;
// false when it cannot be done (the draw is then made the usual way).
bool sdl_window_copy(SDL_Texture* texture, const SDL_Rect& to);
// The record of such a copy: the texture's top-left to.w x to.h (of room_w x room_h) at to.
SdlDraw sdl_window_copy_draw(SDL_Texture* texture, const SDL_Rect& to, int room_w, int room_h);
void sdl_window_copy_forget(SDL_Texture* texture);  // the texture is being destroyed
int sdl_window_copies();  // copies made since the program started (test hook)
void sdl_window_copy_end();
// The window's whole frame when it is the one draw alone, a picture drawn texel for
// pixel, upright, over black (picture_copy.cpp), or, while pictures are copied, when
// it is black (alone null): made on the CPU and copied in. False: the frame is drawn
// the usual way, which sdl_picture_copy_unused is then told.
bool sdl_picture_copy(const SdlDraw* alone, int w, int h);
void sdl_picture_copy_unused();
int sdl_picture_copies();  // frames made so since the program started (test hook)
void sdl_picture_copy_end();
// A movie drawn onto these corners, copied when it can be (see movie_copy.cpp);
// false: draw it the usual way.
bool sdl_draw_movie_copy(void* movie, const SDL_FPoint corners[4], bool flip_x, bool flip_y);

// ---- window and events -----------------------------------------------------
bool sdl_video_ready();            // the video subsystem, started on first use
void sdl_pump_events();
void sdl_handles_end();
void sdl_input_reset();
void sdl_wake_start();             // the event kit_wake_window sends, made once
uint8_t sdl_scan_code(SDL_Scancode scancode);  // DirectInput scan code, 0 none
int sdl_max_texture_size();        // 0 before the renderer exists
extern std::atomic<bool> sdl_premultiply_images;  // read by loader threads
extern bool sdl_premultiply_glyphs;

// FFmpeg's messages limited to a few lines a file (see sdl_ffmpeg_log_new_file);
// at kit start, once.
void sdl_ffmpeg_log_limit();

// ---- fonts -----------------------------------------------------------------
void sdl_font_free(void* font);
void sdl_fonts_end();

// ---- frame trace (frame_trace.cpp) ------------------------------------------
// With TASVILE_FRAME_TRACE set: from the window's showing, each round of event handling
// writes the time since the last one. Otherwise nothing.
void sdl_frame_trace_start();
void sdl_frame_trace_round();
void sdl_frame_trace_end();
