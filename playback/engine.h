// The playback engine: movies and sounds one after another (the media half of
// playback_update) and, after it, the slideshow of the folders' images.
#pragma once

#include <climits>

// Media states.
constexpr int kMediaFailed = -5;
constexpr int kMediaFailedPressed = -4;
constexpr int kMediaIdle = -3;
constexpr int kMediaChoose = -2;
constexpr int kMediaClassify = 0;
constexpr int kMediaMovieLoading = 1;
constexpr int kMediaSoundLoading = 2;
constexpr int kMediaMoviePlaying = 11;
constexpr int kMediaSoundPlaying = 12;

// The one background-load slot shared by the player and the slideshow.
constexpr int kLoadNone = 0;
constexpr int kLoadMovie = 1;
constexpr int kLoadSound = 2;
constexpr int kLoadImage = 3;

extern int frame_ms;          // ms between this frame's clock reading and the last one
extern int media_state;
extern int load_kind;
extern int media_handle;      // -1 none
extern int media_total_ms;
extern int play_ms;           // position as last polled
extern int poll_ms;           // the position is polled in frames where this is 0
extern int media_on;          // a movie or sound plays in this frame
extern int caption_timer;
extern int movie_width;
extern int movie_height;
extern int engine_trace[10];  // debug marks of the branches last taken
extern int engine_draw;       // the frame's draw flag, as the engine took it
extern double engine_scale;   // the main loop's scale factor and angle offset
extern double engine_angle;

void playback_update(double scale, double angle);

// What the resting loop asks before it sleeps through frames. Each answers the frame
// time from this frame's clock reading (frame_clock_ms) until its next timed change
// falls due: 0 when one is due now, kNoTimedChange when none is timed.
constexpr int kNoTimedChange = INT_MAX;
int frame_clock_ms();
// The shown picture's time and the early load of the next one, the playing sound's end
// and its segment cut.
int playback_next_change_ms();
// Until the playing sound's position, as the polls see it, reaches ms; 0 from when it
// should have until a poll sees it there.
int ms_until_position(int ms);
// Until the frame that polls the playing sound's position.
int ms_until_poll();
// A movie or sound plays in this frame, or its load is pending.
bool media_in_hand();
// Releases a playing movie or sound, or gives up its pending load (it reads no more),
// and goes idle; any other state is left alone.
void close_media();
// 1 holds the playing movie or sound where it is, 0 plays it on from there.
void hold_media(int hold);
// The playing movie at the rate of movie_speed_index (1.0, 1.5, 2.0).
void apply_movie_speed();
// The top panel shows the play time rather than the item's caption.
void show_play_time();
