// The menu pages: which buttons each page draws into which off-screen, and the
// values the page feeds into its buttons for the next frame.
#pragma once

// Draws (and so hit-tests) the page menu_page into its off-screens.
void draw_menu_page();
// Puts the page's off-screens on the back buffer.
void show_menu_page();
void draw_info_page();
