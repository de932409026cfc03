// Movies and sounds of the scripted kit. None are scripted yet: every load fails.
#include "tests/fake_kit/fake_kit.h"

int fake_media_load_image(const char*) { return kNotFakeMedia; }
bool fake_media_owns(int) { return false; }
int fake_media_async_state(int) { return -1; }
int fake_media_image_size(int, int*, int*) { return -1; }
int fake_media_release(int) { return 0; }
void fake_media_reset() {}
void fake_media_tick(int64_t) {}

void kit_movie_play(int, int, int) {}
void kit_movie_pause(int, int) {}
int kit_movie_state(int) { return 0; }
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
