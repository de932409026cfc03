// A movie with an .srt file beside it, played frame by frame on the scripted kit:
// the engine, then the interface's subtitle step, as the main loop runs them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "library/extensions.h"
#include "library/folders.h"
#include "library/startup.h"
#include "playback/engine.h"
#include "platform/posix/posix.h"
#include "playback/volume.h"
#include "subtitles/subtitles.h"
#include "tests/common/full_hd.h"
#include "tests/fake_kit/fake_kit.h"
#include "tests/library/library_support.h"
#include "ui/ui.h"

struct SrtCue {
  int start_ms;  // as written in the file
  std::vector<std::string> lines;
  int end_ms = -1;  // -1: 900 ms after the start
};

// hh:mm:ss,mmm
inline std::string srt_time(int ms) {
  char s[32];
  snprintf(s, sizeof s, "%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  return s;
}

inline std::string srt_file(const std::vector<SrtCue>& cues) {
  std::string s;
  int n = 1;
  for (const SrtCue& cue : cues) {
    s += std::to_string(n++) + "\r\n" + srt_time(cue.start_ms) + " --> " + srt_time(cue.end_ms >= 0 ? cue.end_ms : cue.start_ms + 900) + "\r\n";
    for (const std::string& line : cue.lines) s += line + "\r\n";
    s += "\r\n";
  }
  return s;
}

// What one frame did to the subtitles.
struct SubtitleFrame {
  std::vector<std::string> emitted;  // texts rendered into line off-screens
  std::vector<double> line_y;        // y of each ring entry drawn, newest first
  int ring_clears = 0;               // off-screens of the ring cleared
};

class SubtitleScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    start_full_hd();
    ui_font = CreateFontToHandle(nullptr, 38, 9, kFontAntialiased, 0, -1, 0, -1);
    strcpy(extension_table[1], ".mp4");
    snprintf(state_path, sizeof state_path, "%s", tree.at("zt_save.dat").c_str());
    subtitle_render('E', subtitle_font_size);
  }

  // One in-order folder with the movie; true once it plays.
  bool start_movie(const std::vector<SrtCue>& cues, int length_ms = 60000) {
    tree.file("clips/clip.srt", srt_file(cues));
    std::string path = tree.at("clips/clip.mp4");
    fake_add_movie(path, length_ms);
    snprintf(folder_path[0], kPathSlot, "%s", tree.at("clips").c_str());
    strcpy(media_list[0][0], path.c_str());
    media_count[0] = 1;
    folder_mode[0] = 1;
    recount_library();
    for (int i = 0; i < 100 && media_state != kMediaMoviePlaying; i++) frame();
    return media_state == kMediaMoviePlaying;
  }

  SubtitleFrame frame() {
    // A disk that was held answers before each frame once it is let go.
    if (!disk_held) posix_test_wait_background();
    fake_clear_draws();
    fake_advance(17);
    char keys[256];
    kit_key_state(keys);
    playback_update(1.0, 0.0);
    subtitle_update();
    SubtitleFrame f;
    for (const FakeDraw& d : fake.draws) {
      bool ring = in_ring(d.op == "pivot_xy" ? d.image : d.target);
      if (d.op == "text" && ring) f.emitted.push_back(d.text);
      if (d.op == "pivot_xy" && ring) f.line_y.push_back(d.v[1]);
      if (d.op == "clear" && ring) f.ring_clears++;
    }
    return f;
  }

  // Frames until a text is emitted; its frame, or an empty one after max frames.
  SubtitleFrame run_until_emitted(const std::string& text, int max_frames = 2000) {
    for (int i = 0; i < max_frames; i++) {
      SubtitleFrame f = frame();
      for (const std::string& t : f.emitted) {
        if (t == text) return f;
      }
    }
    ADD_FAILURE() << text << " was never shown";
    return {};
  }

  static bool in_ring(int handle) {
    for (int screen : subtitle_screens) {
      if (screen == handle && screen >= 0) return true;
    }
    return false;
  }

  int movie_position() {
    FakeMediaObject* m = fake_media_find(media_handle);
    return m ? static_cast<int>(m->pos_ms) : -1;
  }

  // The kit's reading held back: files stay on their way until let go.
  void hold_disk() {
    disk_held = true;
    posix_test_disk_at_once(false);
    posix_test_hold_background(true);
  }
  void let_disk_go() {
    disk_held = false;
    posix_test_hold_background(false);
  }
  void TearDown() override {
    if (disk_held) let_disk_go();
  }

  TempTree tree;
  bool disk_held = false;
};
