// The subtitle display over whole frames: cues come in at their times, scroll up and
// clear when idle. Font size 55 on the scripted kit: line height 68, rest at -55/3.
#include <cmath>

#include "tests/subtitles/subtitle_scenario.h"

namespace {

// Where subtitle_scroll settles at size 55; the tests measure distances from it rather than from
// 0.
constexpr double kRest = -55.0 / 3;
// The fixed fall per frame while later lines of a cue wait: 55 * 0.1 + 0.1 = 5.6, against the
// tenth a single line closes.
constexpr double kFastStep = 55 * 0.1 + 0.1;

TEST_F(SubtitleScenario, OneLineComesIn68BelowAndCloses10PercentAFrame) {
  ASSERT_TRUE(start_movie({{1600, {"first"}}, {6600, {"second"}}}));
  run_until_emitted("first");
  SubtitleFrame resting;
  SubtitleFrame f = frame();
  // Frames until the next cue is emitted; resting keeps the frame just before it, when only the
  // first line was drawn and had settled.
  while (f.emitted.empty()) {
    resting = f;
    f = frame();
  }
  ASSERT_EQ(f.emitted, std::vector<std::string>{"second"});
  ASSERT_GE(resting.line_y.size(), 1u);
  ASSERT_GE(f.line_y.size(), 2u);
  EXPECT_EQ(resting.line_y[0], 953);       // the first line at rest
  // line_y is newest first: the new line enters one line height, int(55 * 1.25) = 68, below where
  // the first rested, and the first has not moved yet.
  EXPECT_EQ(f.line_y[0] - resting.line_y[0], 68);
  EXPECT_EQ(f.line_y[1], resting.line_y[0]);

  // The entry frame has already closed one tenth: 68 * 0.9 = 61.2 is left.
  double distance = subtitle_scroll - kRest;
  EXPECT_NEAR(distance, 68 * 0.9, 1e-9);
  // Each frame keeps 0.9 of the distance; the 1-pixel tolerance on the older line allows for drawn
  // y being whole pixels.
  for (int i = 0; i < 40; i++) {
    f = frame();
    EXPECT_NEAR(subtitle_scroll - kRest, distance * 0.9, 1e-9);
    distance = subtitle_scroll - kRest;
    EXPECT_NEAR(f.line_y[1], f.line_y[0] - 68, 1.0) << "the older line moves with the new one";
  }
  // 61.2 * 0.9^40 is about 0.90, so 40 frames bring the line within a pixel of rest.
  EXPECT_LT(distance, 1.0);
}

// Lines 1 and 2 wait until the offset has come down to 0, falling fast meanwhile.
// The file's last cue: the table's entries after it are not queued over its lines.
TEST_F(SubtitleScenario, ThreeLineCueComesInLineByLine) {
  ASSERT_TRUE(start_movie({{1600, {"l0", "l1", "l2"}}}));
  run_until_emitted("l0");
  std::vector<std::string> expected = {"l1", "l2"};
  size_t next = 0;
  int frames_waited = 0;
  while (next < expected.size() && frames_waited < 200) {
    double before = subtitle_scroll;
    SubtitleFrame f = frame();
    if (f.emitted.empty()) {
      // A frame that emits nothing must start above 0 and fall by exactly 5.6, not by a tenth.
      EXPECT_GT(before, 0.0);
      EXPECT_NEAR(before - subtitle_scroll, kFastStep, 1e-9);
      frames_waited++;
      continue;
    }
    EXPECT_LE(before, 0.0);
    EXPECT_EQ(f.emitted, std::vector<std::string>{expected[next]});
    next++;
    frames_waited = 0;
  }
  EXPECT_EQ(next, expected.size());
}

TEST_F(SubtitleScenario, NewCueDropsTheLinesStillWaiting) {
  // b0 starts 10 ms after a0, while a1 and a2 still wait; 300 frames of 17 ms cover about 5.1 s,
  // past both.
  ASSERT_TRUE(start_movie({{1600, {"a0", "a1", "a2"}}, {1610, {"b0"}}}));
  std::vector<std::string> shown;
  for (int i = 0; i < 300; i++) {
    for (const std::string& t : frame().emitted) shown.push_back(t);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a0", "b0"}));
}

// Cues up to 5.6 s before the new position show again, one a frame; later ones at
// their times.
TEST_F(SubtitleScenario, JumpTo100000ShowsTheCuesOfTheLast5600ms) {
  // Texts name the table times: the reader moves each start 600 ms earlier, so 94600 in the file
  // is 94000. From 100000 the window reaches back to 94400, leaving 94000 out and taking 95000,
  // 97000 and 99000.
  ASSERT_TRUE(start_movie({{94600, {"94000"}}, {95600, {"95000"}}, {97600, {"97000"}},
                           {99600, {"99000"}}, {102600, {"102000"}}},
                          200000));
  frame();
  seek_media(100000);
  EXPECT_EQ(next_cue, 1);
  for (const char* text : {"95000", "97000", "99000"}) {
    EXPECT_EQ(frame().emitted, std::vector<std::string>{text});
  }
  for (int i = 0; i < 300; i++) {
    SubtitleFrame f = frame();
    if (f.emitted.empty()) {
      EXPECT_LT(movie_position() - 17, 102000) << "the cue at 102000 was not shown when due";
      continue;
    }
    EXPECT_EQ(f.emitted, std::vector<std::string>{"102000"});
    EXPECT_GE(movie_position(), 102000);
    return;
  }
  ADD_FAILURE() << "the cue at 102000 never came";
}

TEST_F(SubtitleScenario, JumpPastEveryCueShowsNone) {
  ASSERT_TRUE(start_movie({{1600, {"c1"}}, {2600, {"c2"}}, {3600, {"c3"}}}, 200000));
  frame();
  seek_media(100000);
  // All three cues lie more than 5.6 s before 100000, so none comes again.
  for (int i = 0; i < 100; i++) EXPECT_TRUE(frame().emitted.empty());
  seek_media(0);
  // Jumping back to 0 puts the cues ahead again; c3, due at 3000, comes within 300 frames of 17
  // ms.
  run_until_emitted("c3", 300);
}

// One hold setting: the stored subtitle_hold, whether the movie is paused, and the idle-frame
// count at which every ring entry is cleared.
struct HoldCase {
  const char* name;
  int hold;
  bool paused;
  int cleared_after;  // idle frames; -1 never
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class SubtitleHold : public SubtitleScenario, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(SubtitleHold, LinesClearAfterTheHoldUnlessPaused) {
  subtitle_hold = GetParam().hold;
  ASSERT_TRUE(start_movie({{1600, {"only"}}}, 120000));
  run_until_emitted("only");
  if (GetParam().paused) {
    // Both the kit's movie and the app's paused flag are set; a paused movie keeps its lines
    // through all 1199 frames.
    kit_movie_pause(media_handle, 0);
    paused = 1;
  }
  int idle_since = 0;  // the empty lines 1 and 2 still reset the count when they pass
  for (int i = 1; i < 1200; i++) {
    SubtitleFrame f = frame();
    if (subtitle_idle_frames == 0) idle_since = i;
    // A frame that clears all kSubtitleRing off-screens is the clear; Hold0 expects it 181 idle
    // frames in, Hold2 at 301, and a stored -5 acts as 0.
    if (f.ring_clears == kSubtitleRing) {
      EXPECT_EQ(i - idle_since, GetParam().cleared_after);
      return;
    }
  }
  EXPECT_EQ(GetParam().cleared_after, -1) << "the lines were never cleared";
}

INSTANTIATE_TEST_SUITE_P(
    Holds, SubtitleHold,
    ::testing::Values(HoldCase{"Hold0", 0, false, 181}, HoldCase{"Hold2", 2, false, 301},
                      HoldCase{"Hold0Paused", 0, true, -1}, HoldCase{"Hold10Never", 10, false, -1},
                      HoldCase{"Stored50ActsAs10", 50, false, -1},
                      HoldCase{"StoredMinus5ActsAs0", -5, false, 181}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

struct LinesCase {
  int stored;
  int drawn;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << "lines " << c.stored; }

class SubtitleLineCount : public SubtitleScenario, public ::testing::WithParamInterface<LinesCase> {};

// The line count may hold anything from the state file; never more than the ring is drawn.
TEST_P(SubtitleLineCount, DrawsTheNewestLinesYetAlwaysQueues) {
  subtitle_lines = GetParam().stored;
  ASSERT_TRUE(start_movie({{1600, {"x"}}}));
  run_until_emitted("x");
  EXPECT_EQ(next_cue, 1);
  double before = subtitle_scroll;
  SubtitleFrame f = frame();
  EXPECT_NE(subtitle_scroll, before);
  EXPECT_EQ(static_cast<int>(f.line_y.size()), GetParam().drawn);
  // The stored count is read, not rewritten: 50 draws 10 yet stays 50.
  EXPECT_EQ(subtitle_lines, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Counts, SubtitleLineCount,
                         ::testing::Values(LinesCase{0, 0}, LinesCase{7, 7}, LinesCase{10, 10},
                                           LinesCase{50, 10}, LinesCase{-3, 0}, LinesCase{2, 3}),
                         [](const ::testing::TestParamInfo<LinesCase>& info) {
                           // Parameter names may hold only letters, digits and underscores, so -3
                           // becomes Stored3Negative.
                           return "Stored" + std::to_string(info.param.stored < 0 ? -info.param.stored : info.param.stored) +
                                  (info.param.stored < 0 ? "Negative" : "");
                         });

TEST_F(SubtitleScenario, NothingWithoutAFileOrWhileSwitchedOff) {
  ASSERT_TRUE(start_movie({{1600, {"x"}}}));
  subtitles_on = 0;
  for (int i = 0; i < 200; i++) EXPECT_TRUE(frame().emitted.empty());
  subtitles_on = 1;
  // After switching back on and the '*' control call, the cue already due comes within 10 frames.
  subtitle_control('*', 0, 0);
  run_until_emitted("x", 10);

  subtitles_found = 0;
  SubtitleFrame f = frame();
  EXPECT_TRUE(f.line_y.empty());
}

}  // namespace
