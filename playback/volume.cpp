#include "playback/volume.h"

int volume = 50;
int tag_volume = 0;
double volume_fade = 1.0;
int volume_fade_direction = -1;

void seek_media(int) {}
void step_volume_fade(int) {}
void apply_volume() {}
int applied_volume_level() { return 0; }
void compute_tag_volume() {}
