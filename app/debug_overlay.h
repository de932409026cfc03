// The debug overlay: the engine's state drawn over the picture while it is switched on.
#pragma once

void draw_debug_overlay();
