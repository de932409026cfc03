// The per-frame interface and the settings its commands change.
#pragma once

// Per-frame interface.
extern int left_held;        // 1 while the left button is down in this frame
extern int hold_ms;          // ms the left button has been down
extern int hold_frames;      // frames the left button has been down
extern int menu_timer;       // the menu shows while at least 1
extern int menu_page;        // 0 control bar, 1 settings, 2 folders, 3 subtitles, 4 info
extern int volume_flash_ms;
extern int folder_scroll;    // which five folder rows page 2 shows, 0..4

// Dispatcher.
extern int button_command;
extern int button_row;
extern int command_cooldown;

// Playback commands.
extern int paused;
extern int repeat_on;
int repeat_on_used();          // a stored value other than 0 or 1 acts as 0
extern int movie_speed_index;  // play rate 1.0 + 0.5 x index
extern int slideshow_paused;

// Option commands (stored in the state file).
extern int always_on_top;
extern int caption_mode;
extern int image_time;         // an image shows image_time x 15 ms
int image_time_used();         // held to 60..1060
extern int resume_on_start;

int ui_update();
// Frame time until the menu hides or its top panel changes by itself (the volume bar,
// the caption, the play time); as playback_next_change_ms.
int ui_next_change_ms();
