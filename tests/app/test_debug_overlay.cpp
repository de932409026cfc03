/*
 * Draws the debug overlay into the fake kit and reads back its printf draws. With drawing on it
 * prints 28 lines of play state and trace values. With drawing off it prints nothing but still
 * moves its media state sample.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/debug_overlay.h"
#include "app/main_loop.h"
#include "playback/engine.h"
#include "tests/fake_kit/fake_kit.h"

namespace {

// Only printf draws are kept, in draw order, so an index counts text lines.
std::vector<std::string> printed() {
  std::vector<std::string> lines;
  for (const FakeDraw& d : fake.draws) {
    if (d.op == "printf") lines.push_back(d.text);
  }
  return lines;
}

}  // namespace

TEST(DebugOverlay, DrawsItsLinesAndTheTraceMarks) {
  fake_reset();
  play_ms = 1234;
  media_state = kMediaSoundPlaying;
  for (int i = 0; i < 10; i++) engine_trace[i] = i;
  draw_this_frame = 1;
  draw_debug_overlay();
  std::vector<std::string> lines = printed();
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[0], "MVt(1234)");
  EXPECT_EQ(lines[1], "MVst(12)");
  EXPECT_EQ(lines[9], "T(-1) tagV(0)") << "a sound has no movie clock";
  EXPECT_EQ(lines[17], "dbg...");
  EXPECT_EQ(lines[18], "0,");
  EXPECT_EQ(lines[27], "9,");
  // The trace lines step 21 units from 80, so the tenth, trace entry 9, sits at 269.
  EXPECT_EQ(fake.draws[27].v[0], 80 + 21 * 9);
}

TEST(DebugOverlay, TheStateSampleFollowsSlowlyAlsoInFramesNotDrawn) {
  fake_reset();
  media_state = kMediaIdle;
  draw_this_frame = 0;
  for (int i = 0; i < 11; i++) draw_debug_overlay();
  // Eleven undrawn frames are enough for the sample to reach the idle state.
  EXPECT_EQ(overlay_state_sample, kMediaIdle);
  EXPECT_TRUE(printed().empty()) << "nothing drawn in frames that are not drawn";
  media_state = kMediaMoviePlaying;
  draw_this_frame = 1;
  for (int frame = 1; frame <= 11; frame++) {
    fake_clear_draws();
    draw_debug_overlay();
    std::string shown = printed()[2];
    // After the switch to a playing movie, the sample shown stays the old value for ten frames and
    // changes on the eleventh.
    EXPECT_EQ(shown, frame <= 10 ? "...-3" : "...11") << "frame " << frame;
  }
}
