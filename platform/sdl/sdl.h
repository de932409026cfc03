// What the files of the window kit share with one another (and the kit tests).
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "platform/kit_internal.h"

// ---- images and off-screens ----------------------------------------------
// One texture shared by a picture and all cuts of it; freed with the last user.
struct SdlTexture {
  SDL_Texture* texture = nullptr;
  int users = 0;
  bool may_have_alpha = true;  // false when every pixel is known to be opaque
};

// kKindImage and kKindScreen data: a rectangle of a shared texture.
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
void sdl_image_free(SdlImage* image);
// Resolves any drawable handle (image, off-screen, movie frame, pending load that
// then completes): false when there is nothing to draw.
bool sdl_image_source(int handle, SDL_Texture** texture, SDL_Rect* rect, bool* may_have_alpha);

// ---- drawing ---------------------------------------------------------------
// Texture rectangle rect drawn onto four corners (top-left, top-right,
// bottom-right, bottom-left) with the current blend mode and opacity. Without
// use_alpha the picture is drawn opaque, its alpha channel ignored.
void sdl_draw_texture(SDL_Texture* texture, const SDL_Rect& rect, const SDL_FPoint corners[4],
                      bool flip_x, bool flip_y, bool use_alpha, bool may_have_alpha);
void sdl_blend_reset();           // premultiplied, opacity 255, back buffer target
SDL_Texture* sdl_back_buffer();
void sdl_back_buffer_make(int w, int h);
void sdl_back_buffer_free();
void sdl_target_released(int handle);  // an off-screen that was the target is gone

// Reads pixels of a target (kBackBuffer or an off-screen) as 0xAARRGGBB
// (premultiplied as stored). For tests. 0, or -1.
int sdl_read_pixels(int target, int x, int y, int w, int h, uint32_t* out);

// ---- window and events -----------------------------------------------------
bool sdl_video_ready();            // the video subsystem, started on first use
void sdl_pump_events();
void sdl_handles_end();
void sdl_input_reset();
uint8_t sdl_scan_code(SDL_Scancode scancode);  // DirectInput scan code, 0 none
int sdl_max_texture_size();        // 0 before the renderer exists
extern std::atomic<bool> sdl_premultiply_images;  // read by loader threads
extern bool sdl_premultiply_glyphs;

// FFmpeg's messages limited to a few lines a second; at kit start, once.
void sdl_ffmpeg_log_limit();

// ---- fonts -----------------------------------------------------------------
void sdl_font_free(void* font);
void sdl_fonts_end();
