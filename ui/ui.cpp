#include "ui/ui.h"

#include "app/main_loop.h"
#include "display/fade.h"
#include "ui/key_map.h"

int left_held = 0;
int hold_ms = 0;
int menu_timer = 0;
int menu_page = 0;
int volume_flash_ms = 0;

int button_command = 0;
int button_row = 0;
int command_cooldown = 0;

int paused = 0;
int repeat_on = 0;
int movie_speed_index = 0;
int slideshow_paused = 0;

int always_on_top = 0;
int caption_mode = 0;
int image_time = 560;
int resume_on_start = 1;

void init_interface_sheet() {}
void init_buttons() {}

int ui_update() {
  left_held = mouse_left;
  fade_overlay(-1, 0, 0);
  // No menu yet: the pending command goes straight to the main loop.
  int command = pending_command;
  pending_command = 0;
  return command;
}

int frame_images[2] = {-1, -1};
