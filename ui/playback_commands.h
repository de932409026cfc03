// Commands that steer playback. Each takes the cooldown its command carries in the
// dispatcher's table, sets it first and then acts.
#pragma once

void pause_command(int cooldown);         // pause or resume
void double_click_command(int cooldown);  // pause toggle, then the window-mode switch
void seek_command(int cooldown);          // 5 s, 60 s and 600 s steps
void repeat_command(int cooldown);
void previous_item_command(int cooldown);
void next_item_command(int cooldown);
void speed_command(int cooldown);         // movie play rate up or down, wrapping
void slideshow_pause_command(int cooldown);
void next_image_command(int cooldown);
void previous_image_command(int cooldown);
