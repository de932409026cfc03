#include "app/debug_overlay.h"

// Nothing to show yet: the overlay's text comes with its own change.
void draw_debug_overlay() {}
