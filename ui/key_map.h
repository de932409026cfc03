// Keyboard shortcuts: one action per frame, with a repeat delay instead of key edges.
#pragma once

extern int key_delay_ms;
extern int pending_command;   // left for the dispatcher
extern int rotation;          // quarter turns of movies and images, 0..3
extern int mirror;            // horizontal mirroring, 0/1
extern int debug_overlay_on;

void map_keys(const char keys[256]);
// A key counts as down when its byte is exactly 1.
bool any_key_down(const char keys[256]);
