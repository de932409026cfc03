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
void track_segment();
void segment_cut_step();
// Seeks a freshly set-up item to where it starts; returns the trace mark offset
// (1 resume point, 3 repeat start, 5 folder's resume seconds; 0 outside file).
int start_media_position();
