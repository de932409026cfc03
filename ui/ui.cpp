#include "ui/ui.h"

#include "app/main_loop.h"
#include "display/fade.h"
#include "display/placement.h"
#include "playback/engine.h"
#include "subtitles/subtitles.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"
#include "ui/key_map.h"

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
int image_time = 560;
int resume_on_start = 1;

int ui_update() {
  if (mouse_left == 1) {
    left_held = 1;
    hold_ms += frame_ms;
  } else {
    left_held = 0;
    hold_ms = 0;
  }
  button_command = 0;
  subtitle_update();
  fade_overlay(-1, 0, 0);
  draw_corner_movie();
  if (pending_command >= 0) {
    button_command = pending_command;
    command_cooldown = 0;
    pending_command = kNoPendingCommand;
  }
  return dispatch_command();
}
