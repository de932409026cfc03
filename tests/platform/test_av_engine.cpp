// The playback engine on the real kit: files as they come, frames as the main loop
// runs them (the kit's frame start, the engine, a present, a wait).
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/startup.h"
#include "library/extensions.h"
#include "library/folders.h"
#include "library/startup.h"
#include "playback/engine.h"
#include "playback/picking.h"
#include "playback/trace.h"
#include "tests/platform/test_av_media.h"
#include "tests/platform/test_sdl_fixture.h"
#include "ui/ui.h"

namespace {

class AvEngine : public SdlKit {
 protected:
  AvEngine() {
    screen_w = 320;
    screen_h = 240;
  }
  void SetUp() override {
    SdlKit::SetUp();
    layout_cap_width = screen_w;
    layout_cap_height = screen_h;
    compute_layout(screen_w, screen_h);
    ui_font = CreateFontToHandle(nullptr, 38, 9, kFontAntialiased, 0, -1, 0, -1);
    snprintf(extension_table[1], sizeof extension_table[1], ".wmv");
    snprintf(extension_table[11], sizeof extension_table[11], ".wav");
    snprintf(state_path, sizeof state_path, "%s", (temp / "zt_save.dat").c_str());
  }
  // Folder 0, in order, holding the files in this order.
  void in_order(std::initializer_list<const char*> names) {
    snprintf(folder_path[0], kPathSlot, "%s", tvk_media_dir().c_str());
    media_count[0] = 0;
    for (const char* name : names) snprintf(media_list[0][media_count[0]++], kPathSlot, "%s", tvk_media(name).c_str());
    folder_mode[0] = 1;
    recount_library();
  }
  void only_file(const char* name) { in_order({name}); }
  void frame() {
    char keys[256];
    kit_key_state(keys);
    int before = media_state;
    playback_update(1.0, 0.0);
    if (media_state == kMediaClassify && before != kMediaClassify) tries++;
    kit_present();
    kit_wait_ms(16);
    kit_clear_target();
  }
  // Frames for about ms of real time.
  void run_ms(int ms) {
    for (int end = tvk_now() + ms; tvk_now() < end;) frame();
  }
  // Frames until done() holds; false after 60 s, which a machine many times over busy
  // needs for five short items loaded and played in turn under the sanitizers.
  template <typename F>
  bool run_until(F done) {
    for (int end = tvk_now() + 60000; !done();) {
      if (tvk_now() >= end) return false;
      frame();
    }
    return true;
  }
  int tries = 0;  // items chosen and loaded
};

}  // namespace

// A clip cut short as an interrupted download leaves it loads, yet its length is not
// known and it ends before a frame goes by: a failure, tried once until a press. The
// whole clip and a sound play and end as ever, and the next try follows at once.
TEST_F(AvEngine, ACutClipAloneInItsFolderHaltsAfterItsOneTry) {
  Alarm alarm(120);
  only_file("cut.wmv");
  ASSERT_TRUE(run_until([&] { return media_state == kMediaFailed; })) << tries << " tries";
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(engine_trace[kTraceLoad], kLoadPolledFailedInOrder);
  run_ms(2000);
  EXPECT_EQ(media_state, kMediaFailed);
  EXPECT_EQ(tries, 1);
  left_held = 1;
  frame();
  left_held = 0;
  ASSERT_TRUE(run_until([&] { return tries == 2 && media_state == kMediaFailed; })) << tries << " tries";
}

TEST_F(AvEngine, WholeFilesPlayAndEndAsBefore) {
  Alarm alarm(120);
  auto playing = [] { return media_state == kMediaMoviePlaying || media_state == kMediaSoundPlaying; };
  for (const char* name : {"good.wmv", "good.wav"}) {
    SCOPED_TRACE(name);
    only_file(name);
    ASSERT_TRUE(run_until(playing));
    ASSERT_TRUE(run_until([&] { return !playing(); }));
    EXPECT_EQ(media_state, kMediaIdle);
    EXPECT_EQ(engine_trace[kTraceLoad], kLoadPolledDone);
    ASSERT_TRUE(run_until(playing));  // tried again at once
    close_media();
  }
}

// However short, an item that shows its picture or plays its sound has played: each
// ends as at its natural end and the folder goes on to the next with no click.
TEST_F(AvEngine, ShortItemsPlayInTurnWithoutAHalt) {
  Alarm alarm(120);
  in_order({"one.mp4", "one_sound.mp4", "short.mp4", "short.wav", "good.mp4"});
  std::vector<int> started;
  int ended_playing = 0;
  auto playing = [] { return media_state == kMediaMoviePlaying || media_state == kMediaSoundPlaying; };
  bool was_playing = false;
  ASSERT_TRUE(run_until([&] {
    if (playing() && !was_playing) started.push_back(current_index);
    if (!playing() && was_playing && media_state != kMediaFailed) ended_playing++;
    was_playing = playing();
    return media_state == kMediaFailed || started.size() == 6;
  })) << started.size() << " started";
  EXPECT_NE(media_state, kMediaFailed) << "halted on item " << current_index;
  EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4, 0}));
  EXPECT_EQ(ended_playing, 5);
  EXPECT_EQ(tries, 6);
}
