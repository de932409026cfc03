// Long files cut into segments, and where an item starts.
#pragma once

constexpr int kSegmentIntervalCount = 9;
extern const int kSegmentIntervals[kSegmentIntervalCount];  // seconds; index 0 is off

extern int segment_number;
extern int segment_second;
extern int segment_settle;
extern int segment_cut;            // 1 while a cut fades out
extern int repeat_start_seconds;
extern int resume_pending;         // the stored resume point is taken up by the next choose

void reset_segment_tracking();
// Repeat plays the item again from its start.
void forget_repeat_start();
// Once per position poll of a playing item.
void track_segment();
// The position (ms) of the playing item's next segment boundary, where a cut may come;
// INT_MAX when it is not cut into segments.
int next_segment_cut_ms();
// Each frame of a cut under way: fades out, and closes the item once black on a
// poll frame. 1 when it closed the item.
int segment_cut_step();
// Starts a freshly set-up item (media state 11 or 12) where it should start.
void start_media_position();
// A position just read from the playing item: play_ms, and a folder item's resume seconds.
void note_play_position(int ms);
// seconds x 1000, saturated.
int seconds_to_ms(int seconds);
