// Frames of the main loop on the scripted kit.
#pragma once

#include <gtest/gtest.h>

#include "app/layout.h"
#include "app/main_loop.h"
#include "app/window.h"
#include "tests/fake_kit/fake_kit.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    fake.displays.push_back({0, 0, 1920, 1080, 1});
    fake.window_w = 1280;
    fake.window_h = 720;
    ASSERT_EQ(init_window_and_kit(), 0);
    layout_cap_width = client_width;
    layout_cap_height = client_height;
    compute_layout(1280, 720);
  }

  // One frame whose own work takes work_ms of the clock before it paces.
  int frame(int work_ms = 0) {
    fake_advance(work_ms);
    return run_frame();
  }

  void frames(int n) {
    for (int i = 0; i < n; i++) frame();
  }
};
