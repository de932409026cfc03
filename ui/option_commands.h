// Commands that move between the menu pages, scroll the folder page and change the
// options of the settings pages. Each sets the cooldown it is given first.
#pragma once

void show_settings_command(int cooldown);
void show_folders_command(int cooldown);
void scroll_folders_command(int cooldown);
void close_page_command(int cooldown);
void other_page_command(int cooldown);
void show_info_command(int cooldown);
// A press on page 4 that gave no command: back to page 0, the frame's command 58.
void page_four_click(int cooldown);

void volume_command(int cooldown);
void image_time_command(int cooldown);
void zoom_command(int cooldown);
void subtitle_setting_command(int cooldown);  // font, alpha, position, lines, hold
void subtitles_command(int cooldown);
void switch_command(int cooldown);            // resume on start, always on top
void mode_cycle_command(int cooldown);        // image, frame, fit and caption modes
