// The subtitle lines: each rendered once into an off-screen of a ring of ten, drawn
// stacked from the bottom and slid up by one shared offset that decays per frame.
#include <algorithm>

#include "app/layout.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "platform/kit.h"
#include "subtitles/subtitles.h"

namespace {

constexpr int kThickness = 9;
constexpr int kEdge = 2;
constexpr int kPositionStep = 54;  // design units per step of subtitle_position

void start(int size) {
  if (subtitle_font != -1) kit_release(subtitle_font);
  subtitle_font = CreateFontToHandle(nullptr, subtitle_font_size_used(size), kThickness,
                                     kFontEdged, 0, kEdge, 0, -1);
  subtitle_font_px = kit_font_size(subtitle_font);
  subtitle_line_height = static_cast<int>(subtitle_font_px * 1.25);
  for (int& screen : subtitle_screens) {
    if (screen != -1) kit_release(screen);
    screen = kit_make_screen(kSubtitleScreenWidth, std::max(subtitle_font_px + 4, 1), 1);
  }
}

// A ring entry that was never made cannot be drawn into, nor can any after it.
void clear_lines() {
  for (int screen : subtitle_screens) {
    if (screen < 0) break;
    kit_set_target(screen);
    kit_clear_target();
  }
  kit_set_target(kBackBuffer);
  subtitle_scroll = 0.0;
  subtitle_next_line = 0;
}

void emit_line(int n) {
  int w = subtitle_line_widths[n];
  if (w > 0) {
    std::rotate(subtitle_screens, subtitle_screens + kSubtitleRing - 1,
                subtitle_screens + kSubtitleRing);
    int screen = subtitle_screens[0];
    if (screen >= 0) {
      kit_set_target(screen);
      kit_clear_target();
      kit_blend(kBlendPremultiplied, caption_alpha_used());
      int x = w <= kSubtitleTextWidth ? (kSubtitleTextWidth - w) / 2 : 0;
      double h = w <= kSubtitleTextWidth ? 1.0 : double(kSubtitleTextWidth) / w;
      kit_text_draw_scaled(x, 0, h, 1.0, cue_text[subtitle_cue][n], text_colour, subtitle_font,
                           shadow_colour);
      kit_blend(kBlendPremultiplied, 255);
    }
    subtitle_scroll += subtitle_line_height;
  }
  kit_set_target(kBackBuffer);
  subtitle_next_line = subtitle_next_line >= kCueLines - 1 ? 0 : subtitle_next_line + 1;
  subtitle_idle_frames = 0;
}

void queue_cue(int cue) {
  subtitle_next_line = 0;
  subtitle_cue = std::clamp(cue, 0, kCueTextCount - 1);
  for (int n = 0; n < kCueLines; n++) {
    const char* text = cue_text[subtitle_cue][n];
    subtitle_line_widths[n] = text[0] ? std::max(kit_text_width(subtitle_font, text), 0) : 0;
  }
  emit_line(0);
}

void draw_lines() {
  double hs = std::min(ui_scale, usable_width / double(kSubtitleTextWidth));
  int shown = subtitle_lines_used();
  double lift = kPositionStep * subtitle_position_used();
  for (int i = 0; i < shown; i++) {
    double y = (subtitle_scroll - lift - double(i) * subtitle_line_height) * ui_scale + usable_height;
    kit_draw_pivot_xy(static_cast<float>(centre_x), static_cast<float>(static_cast<int>(y)),
                      kSubtitleTextWidth / 2.0f, static_cast<float>(subtitle_font_px), hs, ui_scale,
                      0.0, subtitle_screens[i], 1, 0, 0);
  }
}

// Fast while a line waits for its turn or the offset is above a line's height;
// otherwise a slow step that settles at -font_px / 3.
void decay_offset() {
  double fp = subtitle_font_px;
  double& s = subtitle_scroll;
  int next = subtitle_next_line;
  bool waiting = (next == 1 && subtitle_line_widths[1] > 0) || (next == 2 && subtitle_line_widths[2] > 0);
  if (waiting || s > fp) {
    s -= fp * 0.1 + 0.1;
  } else {
    s -= fp / 30 + s * 0.1;
  }
}

void step() {
  if ((subtitle_next_line == 1 || subtitle_next_line == 2) && subtitle_scroll <= 0) {
    emit_line(subtitle_next_line);
  }
  if (draw_this_frame) draw_lines();
  decay_offset();
}

}  // namespace

void subtitle_render(int operation, int value) {
  switch (operation) {
    case 'E':
      start(value);
      break;
    case 'F':
      clear_lines();
      break;
    case 'G':
      queue_cue(value);
      break;
    case '+':
      step();
      break;
    default:
      break;
  }
}
