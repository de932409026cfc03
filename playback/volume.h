// Seeking, the volume fade and the volume tags of a name.
#pragma once

extern int volume;                 // 0..100 in steps of 5
extern int tag_volume;             // -9..9
extern double volume_fade;         // 0..1
extern int volume_fade_direction;  // 1 in, 0 out, -1 idle

void seek_media(int ms);
// From where the playing item is now, step_ms on (or back when negative); the point
// before the seek becomes the folder's resume point.
void seek_by(int step_ms);
// volume moved by delta inside 0..100, heard at once.
void step_volume(int delta);
// arg >= 0 sets the direction (and starts from silence when not 0); -1 steps.
void step_volume_fade(int arg);
void apply_volume();
int applied_volume_level();
void compute_tag_volume();
