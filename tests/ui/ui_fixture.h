// The interface on the scripted kit: sheet pictures with recognisable handles, the
// buttons laid out, and a pointer placed in panel units.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_loop.h"
#include "library/folder_commands.h"
#include "library/folders.h"
#include "playback/engine.h"
#include "tests/fake_kit/fake_kit.h"
#include "ui/buttons.h"
#include "ui/commands.h"
#include "ui/key_map.h"
#include "ui/menu.h"
#include "ui/pages.h"
#include "ui/sheet.h"
#include "ui/ui.h"

constexpr int kIconBase = 1000;
constexpr int kCellBase = 2000;
constexpr int kSmallBase = 3000;
constexpr int kBarFill = 4001, kBarBack = 4002, kSeekBar = 4003;
constexpr int kTopPanel = 5001, kBarPanel = 5002, kPagePanel = 5003;
constexpr int kLabelBase = 6000;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    use_layout(1400, 1080);  // ui_scale 1: panel units are client pixels
    for (int i = 0; i < kIconCount; i++) ui_icons[i] = kIconBase + i;
    for (int i = 0; i < kLargeCellCount; i++) large_cells[i] = kCellBase + i;
    for (int i = 0; i < kSmallDigitCount; i++) small_digits[i] = kSmallBase + i;
    bar_fill_image = kBarFill;
    bar_back_image = kBarBack;
    seek_bar_image = kSeekBar;
    seek_knob_image = large_cells[21];
    top_panel = kTopPanel;
    bar_panel = kBarPanel;
    page_panel = kPagePanel;
    for (int f = 0; f < kFolderSlots; f++) folder_label[f] = kLabelBase + f;
    init_buttons();
    frame_ms = 17;
    draw_this_frame = 1;
  }

  static void use_layout(int w, int h) {
    layout_cap_width = w;
    layout_cap_height = h;
    compute_layout(w, h);
  }

  // Client pixel of a panel point, for panels hanging from the top or standing on the bottom.
  static int client_x(int u) { return centre_x + static_cast<int>((u - 350) * ui_scale); }
  static int client_y_top(int v) { return static_cast<int>(v * ui_scale); }
  static int client_y_bar(int v) { return usable_height + static_cast<int>((v - 280) * ui_scale); }

  // At scale 1: the pointer on panel point (u, v) of the page or top panel, or of the bar.
  static void point_at(int u, int v, bool bar = false) {
    pointer_x = mouse_x = client_x(u);
    pointer_y = mouse_y = bar ? client_y_bar(v) : client_y_top(v);
  }

  // The page drawn once with the left button held at panel point (u, v): the command it gives.
  static int press_page(int page, int u, int v, bool bar = false) {
    menu_page = page;
    point_at(u, v, bar);
    left_held = 1;
    button_command = 0;
    draw_menu_page();
    return button_command;
  }

  // Draw calls with this picture since the last clear.
  static std::vector<FakeDraw> draws_of(int image) {
    std::vector<FakeDraw> out;
    for (const FakeDraw& d : fake.draws) {
      if (d.image == image) out.push_back(d);
    }
    return out;
  }
  static bool drawn(int image) { return !draws_of(image).empty(); }
};
