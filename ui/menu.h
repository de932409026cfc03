// The per-frame interface: the pointer as the interface sees it this frame, and the
// auto-hiding menu.
#pragma once

extern int pointer_x;       // client pixels, copied once per frame; every hit test uses these
extern int pointer_y;
extern int last_pointer_x;  // the previous frame's copies
extern int last_pointer_y;

// Keep and wake rules: sets menu_timer to 500 when the pointer or a flash keeps
// the menu shown; stores the pointer as the last one.
void update_menu_visibility();
