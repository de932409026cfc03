// A fresh scripted kit and the layout of a 1920 x 1080 window, as most scenario
// tests start.
#pragma once

#include "app/layout.h"
#include "tests/fake_kit/fake_kit.h"

inline void start_full_hd() {
  fake_reset();
  layout_cap_width = 1920;
  layout_cap_height = 1080;
  compute_layout(1920, 1080);
}
