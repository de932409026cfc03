/*
 * Defines the interface's shared state with its start values, plus readers that check stored
 * settings before use.
 */
#include "ui/ui.h"

#include "state/setting_steps.h"

int left_held = 0;
int hold_ms = 0;
int hold_frames = 0;
int menu_timer = 0;
int menu_page = 0;
int volume_flash_ms = 0;
int folder_scroll = 0;

int button_command = 0;
int button_row = 0;
int command_cooldown = 0;

int paused = 0;
int repeat_on = 0;
int movie_speed_index = 0;
int slideshow_paused = 0;

int always_on_top = 0;
int caption_mode = 0;
// 560 x 15 ms: by default an image shows for 8.4 s.
int image_time = 560;
int resume_on_start = 1;

int repeat_on_used() { return repeat_on == 1 ? 1 : 0; }

int image_time_used() { return clamp_setting(image_time, 60, 1060); }
