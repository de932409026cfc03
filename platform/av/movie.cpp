// Movies, sounds and background loading: first cut that only opens images.
#include "platform/kit.h"
#include "platform/kit_internal.h"

static int g_async = 0;

int kit_load_image(const char* path, int) {
  if (!path || !kit_is_image_file(path)) return -1;
  SDL_Surface* s = kit_image_decode(path);
  if (!s) return -1;
  return kit_image_upload(s, -1);
}
void kit_movie_play(int, int, int) {}
void kit_movie_pause(int, int) {}
int kit_movie_state(int) { return -1; }
int kit_movie_frames(int) { return -1; }
int kit_movie_frame_us(int) { return -1; }
int kit_movie_seek_ms(int, int) { return -1; }
int kit_movie_seek_frame(int, int) { return -1; }
int kit_movie_tell(int) { return -1; }
int kit_movie_speed(int, double) { return -1; }
int kit_movie_volume(int, int) { return -1; }
void kit_sound_storage(int) {}
int kit_sound_load(const char*, int, int) { return -1; }
int kit_sound_play(int, int, int) { return -1; }
int kit_sound_stop(int) { return -1; }
int kit_sound_playing(int) { return 0; }
int kit_sound_tell(int) { return -1; }
int kit_sound_length(int) { return -1; }
int kit_sound_seek(int, int) { return -1; }
int kit_sound_volume(int, int) { return -1; }
void kit_async_load(int on) { g_async = on; }
int kit_async_state(int handle) { return kit_handle_find(handle) ? 0 : -1; }
bool av_movie_texture(void*, SDL_Texture**, int*, int*) { return false; }
void av_release(KitKind, void*) {}
void av_finish_pending(int) {}
void av_pump() {}
