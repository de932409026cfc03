// Inner views of the movie and sound kit for the platform tests and benchmarks.
#pragma once

#include <cstdint>

// Mixes the next frames of every playing voice into out (stereo float), as the
// device would take them.
void tvk_mixer_mix(float* out, int frames);
// Keeps the device (or the silent sink) from taking samples, so a test mixes alone.
void tvk_mixer_hold(bool held);
// Called with every block mixed and the performance-counter stamp of the mix.
typedef void (*TvkMixTap)(const float* samples, int frames, uint64_t stamp);
void tvk_mixer_tap(TvkMixTap tap);
bool tvk_mixer_has_device();
// Decoded frames waiting in the voice of a movie or sound; -1 for no such handle.
int tvk_test_voice_frames(int handle);
// The shown frame's luma plane (w x h bytes into out, at most max): false when none.
bool tvk_test_movie_luma(int movie, uint8_t* out, int max, int* w, int* h);
// Media time (s) of the shown frame and the counter stamp when it became shown.
bool tvk_test_movie_shown(int movie, double* time, uint64_t* stamp);
// Lets the movie take the frame that is due, as a drawn frame would.
void tvk_test_movie_advance(int movie);
// Where the movie's last seek stands: 2 its frame is still being decoded, 1 decoded
// but not yet shown, 0 shown (or no seek). Takes nothing from the queue.
int tvk_test_movie_seek_state(int movie);
// Background loads wait before they start while held.
void tvk_test_hold_loads(bool held);
// Seconds without a read coming back after which a load is given up
// (kLoadStallSeconds unless set).
void tvk_test_load_stall_seconds(double seconds);
// Called on the reading thread before every open (at -1) and read the kit makes of a
// movie, sound or picture it loads, and every read of a movie or sound playing: what
// it waits stands for the device taking that long. Null: none.
typedef void (*TvkReadSeam)(int64_t at, int64_t size);
void tvk_test_read_seam(TvkReadSeam seam);
// Load threads still running, released ones included.
int tvk_test_loads_running();
// The file behind a movie or sound handle: once after_bytes more bytes have been read
// from it, every read fails with error. Below 0: reads work again. Unless file_answers,
// the file is taken to answer nothing more (a disk pulled out); with it, the file itself
// is asked again (a bad sector on a disk that answers).
void tvk_test_fail_reads(int handle, int64_t after_bytes, int error, bool file_answers = false);
// Seconds without a new frame or sound after which a playing movie ends.
void tvk_test_stall_seconds(double seconds);
// The movie has a YUV texture (made by a draw that is not copied).
bool tvk_test_movie_has_texture(int movie);
// The shown frame is one the window thread uploads without converting it.
bool tvk_test_movie_uploads_as_is(int movie);
// Bytes the movies' window copies hold in buffers of their own (not in textures).
int64_t tvk_test_copy_bytes();
// How often the movie's demuxer woke from waiting for room in its queues.
int tvk_test_movie_demux_wakes(int movie);
