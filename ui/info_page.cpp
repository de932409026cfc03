/*
 * Draws the info page from top to bottom: the current item's folder label, number and caption, the
 * play time and length, then the movie's size, the image part or placeholders. Pictures are drawn
 * only when draw_this_frame is set. The three slideshow buttons are updated whenever the image
 * part runs, so they are hit-tested in every such frame.
 */
#include "app/main_loop.h"
#include "display/digits.h"
#include "display/placement.h"
#include "library/folders.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/slideshow.h"
#include "ui/buttons.h"
#include "ui/pages.h"
#include "ui/sheet.h"

namespace {

// Stands in for a label, a number or the image part that is not available.
void draw_placeholder(int y) {
  if (draw_this_frame) kit_draw_pivot(350, y, 70, 0, 1.0, 0.0, ui_icons[58], 1, 0, 0);
}

void draw_label(int folder, int y) {
  // A folder outside the table passes -1 as the picture.
  const int label = folder >= 0 && folder < kFolderCount ? folder_label[folder] : -1;
  if (draw_this_frame) kit_draw_pivot(350, y, 65, 0, 1.0, 0.0, label, 1, 0, 0);
}

// Turns a zero-based index into the shown number, so 0 shows as 1; negatives and the largest int
// stay unchanged.
int plus_one(int v) { return v < 0 || v == 0x7fffffff ? v : v + 1; }

void draw_item_part() {
  if (!media_on) {
    draw_placeholder(158);
    draw_placeholder(218);
    draw_placeholder(278);
    return;
  }
  // When external_state is 1 or more, placeholders replace the label and number, but the caption
  // is still drawn.
  if (external_state < 1) {
    draw_label(current_folder, 202);
    draw_number_large(350, 262, plus_one(current_index), 1, -1);
  } else {
    draw_placeholder(158);
    draw_placeholder(218);
  }
  if (draw_this_frame) kit_draw_pivot(350, 340, 310, 0, 1.0, 0.0, caption_handle, 1, 0, 0);
}

// The image caption is squeezed to 620 units when wider, never cut.
void draw_image_part() {
  int folder = 0, index = 0;
  // Splits the slideshow's global image index into a folder and an index within it.
  map_image_index(image_global_index, &folder, &index);
  draw_label(folder, 602);
  draw_number_large(350, 662, plus_one(index), 1, -1);
  if (draw_this_frame) {
    // Only the width is scaled: a 1240-unit caption gets 0.5, and anything under 620 gets 1.0.
    const double s = image_caption_width < 620 ? 1.0 : static_cast<double>(620.0f / image_caption_width);
    kit_draw_pivot_xy(350, 738, 769, 0, s, 1.0, 0.0, image_caption_handle, 1, 0, 0);
  }
  button_update(slideshow_pause_button);
  button_update(image_next_button);
  button_update(image_prev_button);
}

}  // namespace

void draw_info_page() {
  draw_item_part();
  draw_time_mmss(402, play_ms);
  draw_time_mmss(472, media_total_ms);
  // The movie's size shows only while a movie plays and the image mode in use is 0.
  if (media_state == kMediaMoviePlaying && image_mode_used() == 0) {
    draw_number_large(350, 642, movie_width, 1, -1);
    draw_number_large(350, 722, movie_height, 1, -1);
  } else if (total_images > 0) {
    draw_image_part();
  } else {
    draw_placeholder(600);
    draw_placeholder(678);
  }
}
