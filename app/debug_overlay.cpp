#include "app/debug_overlay.h"

#include "app/main_loop.h"
#include "app/startup.h"
#include "display/placement.h"
#include "library/extensions.h"
#include "library/folders.h"
#include "platform/kit.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/segments.h"
#include "playback/slideshow.h"
#include "playback/volume.h"
#include "state/state_file.h"
#include "subtitles/subtitles.h"
#include "ui/ui.h"

int overlay_state_sample = 0;
int overlay_sample_frames = 0;

namespace {

// The sample changes at most once every 11 overlay frames, so a state that lasts a
// frame or two can still be read.
void sample_media_state() {
  overlay_sample_frames++;
  if (overlay_sample_frames > 10 && media_state != overlay_state_sample) {
    overlay_state_sample = media_state;
    overlay_sample_frames = 0;
  }
}

bool item_in_table() {
  return current_folder >= 0 && current_folder < kFolderCount && current_index >= 0 &&
         current_index < kListMax;
}

}  // namespace

void draw_debug_overlay() {
  sample_media_state();
  if (!draw_this_frame) return;
  const uint32_t c = text_colour;
  bool known = item_in_table();
  int f = known ? current_folder : 0;
  int movie_time = media_state == kMediaMoviePlaying ? kit_movie_tell(media_handle) : -1;
  int name_kind = known ? classify_media_name(media_list[f][current_index]) : 0;
  kit_text_printf(20, 20, c, "MVt(%d)", play_ms);
  kit_text_printf(140, 20, c, "MVst(%d)", media_state);
  kit_text_printf(220, 20, c, "...%d", overlay_state_sample);
  kit_text_printf(20, 45, c, "bbst(%d)", segment_cut);
  kit_text_printf(140, 45, c, "bbrep_t(%d)", repeat_start_seconds);
  kit_text_printf(20, 70, c, "bbFt[ZTAR](%d)", folder_resume_seconds[f]);
  kit_text_printf(170, 70, c, "bbFo[ZTAR](%d)", folder_interval[f]);
  kit_text_printf(20, 95, c, "ZTAR(%d) ZTAN(%d)", current_folder, current_index);
  kit_text_printf(20, 120, c, "FADEvol(%.3f)", volume_fade);
  kit_text_printf(20, 145, c, "T(%d) tagV(%d)", movie_time, tag_volume);
  kit_text_printf(20, 170, c, "ASYN(%d) RVV[2](%d)", load_kind, resume_ms);
  kit_text_printf(20, 195, c, "x(%d) (y%d) r(%.3f)", movie_width, movie_height, movie_fit);
  kit_text_printf(20, 220, c, "総M(%d) 総I(%d) ExtCheck(%d)", total_media, total_images, name_kind);
  kit_text_printf(20, 245, c, "GJ有(%d) GJp(%d) GJt(%d)", subtitles_found, next_cue,
                  subtitle_idle_frames);
  kit_text_printf(20, 270, c, "MVH(%d)", media_handle);
  kit_text_printf(170, 270, c, "IMH(%d)", image_handle);
  kit_text_printf(20, 295, c, "IMtop(%d) ZTo(%d) 外on(%d)", image_mode, app_state, external_state);
  kit_text_printf(20, 320, c, "dbg...");
  for (int i = 0; i < 10; i++) kit_text_printf(80 + 21 * i, 320, c, "%d,", engine_trace[i]);
}
