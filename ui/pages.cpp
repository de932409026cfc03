/*
 * Builds the current menu page each frame. draw_menu_page points the kit at the page's off-screen
 * panel, updates its buttons, and then writes display values (image_index, anim) into those
 * buttons; the buttons show these values at their next update. show_menu_page then puts the panels
 * on the back buffer, scaled by ui_scale around centre_x.
 */
#include "ui/pages.h"

#include "app/layout.h"
#include "app/main_loop.h"
#include "display/placement.h"
#include "library/folder_commands.h"
#include "library/folders.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/volume.h"
#include "subtitles/subtitles.h"
#include "ui/buttons.h"
#include "ui/commands.h"
#include "ui/seek_bar.h"
#include "ui/sheet.h"
#include "ui/ui.h"

namespace {

void start_panel(int panel) {
  kit_set_target(panel);
  // Buttons update on frames that are not drawn as well, so the panel is cleared only on frames
  // that will show it.
  if (draw_this_frame) kit_clear_target();
}

template <int N>
void update_all(Button (&set)[N]) {
  for (Button& b : set) button_update(b);
}

void draw_control_view() {
  start_panel(bar_panel);
  update_all(bar_buttons);
  if (media_on) seek_bar_update();
  start_panel(top_panel);
  update_all(top_buttons);
  // This is set after the update, so the paused image appears from the next frame's update on.
  if (paused) bar_buttons[2].image_index = 1;
}

void draw_settings_page() {
  start_panel(page_panel);
  button_update(close_button);
  update_all(settings_buttons);
  button_update(topmost_button);
  button_update(image_mode_button);
  const bool item_plays = media_state == kMediaMoviePlaying || media_state == kMediaSoundPlaying;
  // Only -9..9 without 0 is drawn, which keeps 39 + tag_volume within cells 30..48 of the 50 large
  // cells.
  if (item_plays && tag_volume >= -9 && tag_volume <= 9 && tag_volume != 0 && draw_this_frame) {
    kit_draw(128, 465, large_cells[39 + tag_volume], 1);
  }
  button_update(page_up_button);
  button_update(page_down_button);
  button_update(caption_mode_button);
  button_update(images_only_button);
  if (subtitles_on == 0) settings_buttons[16].image_index = 1;
  if (repeat_on_used()) settings_buttons[17].image_index = 1;
  settings_buttons[6].anim = volume;
  // Maps 60..1060 onto 100..0, so the default 560 gives 50.
  settings_buttons[10].anim = 100 - (image_time_used() - 60) / 10;
  // For example, a zoom of 100 gives 50 and 180 gives 100.
  settings_buttons[14].anim = static_cast<int>((zoom_percent_used() - 20) / 1.6);
}

// An arm for deletion lapses after 1.5 s of the folder page being shown.
void draw_folder_page() {
  if (draw_this_frame) make_due_folder_labels();  // before the panel is the target
  start_panel(page_panel);
  button_update(close_button);
  update_all(folder_buttons);
  count_delete_arm(frame_ms);
}

void draw_subtitle_page() {
  start_panel(page_panel);
  button_update(close_button);
  update_all(subtitle_buttons);
  button_update(page_up_button);
  button_update(page_down_button);
  // For example, a size of 85 gives 100 and 25 gives 0.
  subtitle_buttons[2].anim = static_cast<int>((subtitle_font_size - 25) * 1.67);
  subtitle_buttons[6].anim = static_cast<int>((caption_alpha - 55) * 0.5);
  subtitle_buttons[10].anim = subtitle_lines * 10;
  subtitle_buttons[14].anim = static_cast<int>(subtitle_position * 5.6);
  subtitle_buttons[18].anim = subtitle_hold * 10;
}

}  // namespace

void draw_menu_page() {
  switch (menu_page) {
    case kPageControlBar: draw_control_view(); break;
    case kPageSettings: draw_settings_page(); break;
    case kPageFolders: draw_folder_page(); break;
    case kPageSubtitles: draw_subtitle_page(); break;
    case kPageInfo:
      if (draw_this_frame) make_due_folder_labels();
      start_panel(page_panel);
      draw_info_page();
      break;
    default: break;
  }
}

void show_menu_page() {
  if (!draw_this_frame) return;
  if (menu_page == kPageControlBar) {
    kit_draw_pivot(centre_x, 0, 350, 0, ui_scale, 0.0, top_panel, 1, 0, 0);
    // The bar panel pivots on its bottom centre (350, 280), so it sits on the bottom of the usable
    // height while the top panel hangs from y 0.
    kit_draw_pivot(centre_x, usable_height, 350, 280, ui_scale, 0.0, bar_panel, 1, 0, 0);
  } else {
    kit_draw_pivot(centre_x, 0, 350, 0, ui_scale, 0.0, page_panel, 1, 0, 0);
  }
}
