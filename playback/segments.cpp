#include "playback/segments.h"

const int kSegmentIntervals[kSegmentIntervalCount] = {99999, 60, 120, 180, 300, 600, 1200, 1800, 3600};

int segment_number = -2;
int segment_second = -2;
int segment_settle = 30;
int segment_cut = 0;
int repeat_start_seconds = 0;
int resume_pending = 0;

void reset_segment_tracking() {
  segment_number = -2;
  segment_second = -2;
  segment_settle = 30;
  segment_cut = 0;
}
void track_segment() {}
void segment_cut_step() {}
int start_media_position() { return 0; }
