// Whole frames of the playback engine on the scripted kit, with a folder table
// filled in directly.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "app/layout.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "display/captions.h"
#include "display/fade.h"
#include "display/placement.h"
#include "library/extensions.h"
#include "library/folders.h"
#include "library/startup.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/segments.h"
#include "playback/slideshow.h"
#include "playback/volume.h"
#include "state/state_file.h"
#include "tests/common/full_hd.h"
#include "tests/fake_kit/fake_kit.h"
#include "ui/ui.h"

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_full_hd();
    ui_font = CreateFontToHandle(nullptr, 38, 9, kFontAntialiased, 0, -1, 0, -1);
    strcpy(extension_table[1], ".mp4");
    strcpy(extension_table[11], ".mp3");
    snprintf(state_path, sizeof state_path, "/tmp/tasvile_playback_%d.dat", static_cast<int>(getpid()));
    remove(state_path);
  }
  void TearDown() override { remove(state_path); }

  // One frame as the main loop runs it: the kit's frame start (kit_key_state), the
  // engine, then the interface's fade step.
  void frame(int ms = 17) {
    fake_advance(ms);
    char keys[256];
    kit_key_state(keys);
    playback_update(1.0, 0.0);
    fade_overlay(-1, 0, 0);
  }
  void run_ms(int ms) {
    for (int t = 0; t < ms; t += 17) frame();
  }
  // Frames until done() holds; false when it did not within max_ms.
  bool run_until(const std::function<bool()>& done, int max_ms) {
    for (int t = 0; t < max_ms; t += 17) {
      frame();
      if (done()) return true;
    }
    return false;
  }
  void press_and_release() {
    left_held = 1;
    frame();
    left_held = 0;
    frame();
  }

  // Folder f with media files (movie or sound by extension) and pictures.
  void add_media(int f, int mode, const std::string& name, int length_ms) {
    std::string path = "/media/f" + std::to_string(f) + "/" + name;
    if (name.find(".mp3") != std::string::npos) {
      fake_add_sound(path, length_ms);
    } else {
      fake_add_movie(path, length_ms);
    }
    snprintf(folder_path[f], kPathSlot, "/media/f%d", f);
    strcpy(media_list[f][media_count[f]++], path.c_str());
    folder_mode[f] = mode;
    recount_library();
  }
  void add_image(int f, const std::string& name, FakeImageFile file = {}) {
    std::string path = "/media/f" + std::to_string(f) + "/" + name;
    fake.image_files[path] = file;
    snprintf(folder_path[f], kPathSlot, "/media/f%d", f);
    strcpy(image_list[f][image_count[f]++], path.c_str());
    if (folder_mode[f] == 0) folder_mode[f] = 1;
    recount_library();
  }

  // The media object now playing, or null.
  FakeMediaObject* playing() { return media_handle >= 0 ? fake_media_find(media_handle) : nullptr; }
  std::string playing_path() {
    FakeMediaObject* m = playing();
    return m ? m->path : "";
  }
  bool is_playing() const {
    return media_state == kMediaMoviePlaying || media_state == kMediaSoundPlaying;
  }

  // The resume path the state file holds now ("" when there is no file).
  std::string stored_resume_path() {
    static unsigned char bytes[kSaveRecordSize];
    if (kit_read_file(state_path, bytes, kSaveRecordSize) != kSaveRecordSize) return "";
    return std::string(reinterpret_cast<const char*>(bytes + 7112));
  }
};
