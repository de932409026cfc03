// Brings the player up on the real kit for a benchmark, with its settings in a
// fresh folder of its own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/layout.h"
#include "app/startup.h"
#include "app/window.h"
#include "library/pending_scan.h"
#include "library/startup.h"
#include "platform/kit.h"

inline bool bench_start_player(const char* name) {
  static bool started = false;
  static bool ok = false;
  if (started) return ok;
  started = true;
  std::string home = std::string("/tmp/tasvile-") + name + "-" + std::to_string(getpid());
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  snprintf(settings_folder, sizeof settings_folder, "%s", home.c_str());
  if (init_window_and_kit() != 0) return false;
  layout_cap_width = client_width;
  layout_cap_height = client_height;
  init_ui_and_library();
  // The kit reads the start-up's folders: polled as the main loop polls them.
  while (folder_scan_pending()) {
    continue_folder_scan();
    kit_wait_ms(1);
  }
  compute_layout(window_width, window_height);
  ok = true;
  return ok;
}
