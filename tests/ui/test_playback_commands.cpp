// Playback commands as the dispatcher carries them out, on whole engine frames.
#include <string>
#include <vector>

#include "tests/playback/playback_fixture.h"
#include "ui/commands.h"
#include "ui/dispatcher.h"

namespace {

class PlaybackCommands : public PlaybackTest {
 protected:
  // A command as a key gives it: any cooldown cleared, carried out in this frame.
  int command(int id) {
    command_cooldown = 0;
    button_command = id;
    return dispatch_command();
  }
  void play_folder(int files, int length_ms, int mode = 1) {
    for (int i = 0; i < files; i++) add_media(0, mode, "m" + std::to_string(i) + ".mp4", length_ms);
    ASSERT_TRUE(run_until([&] { return is_playing(); }, 3000));
    frame();  // media_on from the first playing frame on
  }
  // After next or previous: frames until the next item plays; its file name.
  std::string next_played() {
    EXPECT_TRUE(run_until([&] { return is_playing(); }, 3000));
    frame();
    std::string path = playing_path();
    return path.substr(path.rfind('/') + 1);
  }
};

}  // namespace

// Next and previous while the chosen item's load waits on its disk: the load is given up
// (the kit is told, so it reads no more) and the step is taken as from a playing item.
// Other commands wait for the load.
struct GiveUpCase {
  int command;
  const char* plays;
  int position;  // the in-order position then
};
void PrintTo(const GiveUpCase& c, std::ostream* os) { *os << c.command; }
class PlaybackCommandsDuringALoad : public PlaybackCommands, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(PlaybackCommandsDuringALoad, NextAndPreviousGiveUpALoadThatWaits) {
  const GiveUpCase& c = GetParam();
  play_folder(4, 5000);
  fake_av.files["/media/f0/m1.mp4"].load_polls = 1000000;  // a disk that does not wake
  command(kCmdNextItem);
  ASSERT_TRUE(run_until([] { return load_kind == kLoadMovie; }, 1000));
  const int stuck = media_handle;
  run_ms(500);
  ASSERT_EQ(load_kind, kLoadMovie) << "still waiting";
  EXPECT_EQ(command(kCmdRepeat), kCmdRepeat);
  EXPECT_EQ(repeat_on, 0) << "other commands wait";
  // A stored point the waiting item was to start at goes with it.
  resume_pending = 1;
  resume_ms = 3000;
  EXPECT_EQ(command(c.command), c.command);
  EXPECT_EQ(command_cooldown, 250);
  EXPECT_EQ(fake_media_find(stuck), nullptr) << "the load was released";
  EXPECT_EQ(load_kind, kLoadNone);
  EXPECT_EQ(resume_pending, 0);
  EXPECT_EQ(next_played(), c.plays);
  EXPECT_EQ(folder_position[0], c.position);
  EXPECT_EQ(playing()->seek_frames, 0) << "from its start";
}

INSTANTIATE_TEST_SUITE_P(Steps, PlaybackCommandsDuringALoad,
                         ::testing::Values(GiveUpCase{kCmdNextItem, "m2.mp4", 2},
                                           GiveUpCase{kCmdPreviousItem, "m0.mp4", 0}),
                         [](const auto& info) { return info.param.command == kCmdNextItem ? "next" : "previous"; });

TEST_F(PlaybackCommands, SeekSteps) {
  struct Case {
    int command;
    bool held;         // the left button held 400 ms over 20 frames
    int at_ms;
    int frame;         // the movie frame sought (40 ms frames)
    int cooldown;
  };
  const Case cases[] = {
      {kCmdSeekForward, false, 12300, 17300 / 40, 150},    // stores 12 s, goes to 17.3 s
      {kCmdSeekBack, false, 12300, 7300 / 40, 150},
      {kCmdSeekMinuteBack, false, 20000, 0, 490},          // -40 s clamps to the start
      {kCmdSeekMinuteForward, false, 20000, 80000 / 40, 490},
      {kCmdSeekForward, true, 100000, 160000 / 40, 490},   // a held button steps by the minute
      {kCmdSeekTenMinutesForward, true, 100000, 160000 / 40, 490},
      {kCmdSeekTenMinutesForward, false, 100000, 700000 / 40, 490},
      {kCmdSeekTenMinutesBack, false, 700000, 100000 / 40, 490},
  };
  play_folder(1, 1000000);
  for (const Case& c : cases) {
    hold_ms = c.held ? 400 : 0;
    hold_frames = c.held ? 20 : 0;
    playing()->pos_ms = c.at_ms;
    paused = 1;
    command(c.command);
    EXPECT_EQ(playing()->seek_frames, c.frame) << c.command << " at " << c.at_ms;
    EXPECT_EQ(folder_resume_seconds[0], c.at_ms / 1000) << c.command;
    EXPECT_EQ(command_cooldown, c.cooldown) << c.command;
    EXPECT_EQ(paused, 0) << "a seek plays on";
  }
  // Held for 300 ms or 15 frames only: still the 5 s step.
  hold_ms = 400;
  hold_frames = 15;
  playing()->pos_ms = 30000;
  command(kCmdSeekForward);
  EXPECT_EQ(playing()->seek_frames, 35000 / 40);
  // An outside file leaves the folders' resume points alone.
  external_state = 2;
  playing()->pos_ms = 50000;
  command(kCmdSeekForward);
  EXPECT_EQ(folder_resume_seconds[0], 30);
}

TEST_F(PlaybackCommands, SeekInASoundAndWithNothingPlaying) {
  command(kCmdSeekForward);
  EXPECT_EQ(command_cooldown, 150) << "only the cooldown";
  add_media(0, 1, "tone.mp3", 20000);
  ASSERT_TRUE(run_until([&] { return is_playing(); }, 3000));
  playing()->pos_ms = 4000;
  command(kCmdSeekForward);
  EXPECT_EQ(static_cast<int>(playing()->pos_ms), 9000);
  EXPECT_EQ(folder_resume_seconds[0], 4);
}

TEST_F(PlaybackCommands, PauseHoldsAndResumesThePlayingItem) {
  command(kCmdPause);
  EXPECT_EQ(paused, 1) << "toggled with nothing playing";
  EXPECT_EQ(command_cooldown, 500);
  play_folder(1, 60000);
  EXPECT_EQ(paused, 0) << "an item starts unpaused";
  command(kCmdPause);
  EXPECT_FALSE(playing()->playing);
  double at = playing()->pos_ms;
  run_ms(500);
  EXPECT_EQ(playing()->pos_ms, at);
  command(kCmdPause);
  EXPECT_TRUE(playing()->playing);
}

// Through the history and back: the in-order position follows, and a replay from the
// history is not entered again.
TEST_F(PlaybackCommands, PreviousAndNextWalkTheHistory) {
  play_folder(5, 60000);
  std::vector<std::string> played = {next_played()};
  const int steps[] = {kCmdNextItem, kCmdNextItem, kCmdPreviousItem, kCmdPreviousItem,
                       kCmdNextItem, kCmdNextItem, kCmdNextItem};
  for (int step : steps) {
    command(step);
    EXPECT_EQ(media_state, kMediaIdle);
    EXPECT_EQ(fade_level[kFadeMedia], kFadeBlack) << "black at once";
    EXPECT_EQ(command_cooldown, 250);
    played.push_back(next_played());
  }
  std::vector<std::string> expected = {"m0.mp4", "m1.mp4", "m2.mp4", "m1.mp4",
                                       "m0.mp4", "m1.mp4", "m2.mp4", "m3.mp4"};
  EXPECT_EQ(played, expected);
  EXPECT_EQ(media_history_cursor, -1);
  EXPECT_EQ(folder_position[0], 3);
}

TEST_F(PlaybackCommands, PreviousAndNextWithPauseAndRepeat) {
  play_folder(5, 60000);
  run_ms(3000);
  // Previous while paused starts the item over, playing, and changes nothing else.
  paused = 1;
  command(kCmdPreviousItem);
  EXPECT_EQ(paused, 0);
  EXPECT_EQ(playing()->seek_frames, 0);
  EXPECT_EQ(media_history_cursor, -1);
  EXPECT_EQ(folder_position[0], 0);
  // Next while paused keeps the in-order file and its point; the next pick avoids the folder.
  folder_resume_seconds[0] = 2;
  paused = 1;
  command(kCmdNextItem);
  EXPECT_EQ(folder_position[0], 0);
  EXPECT_EQ(folder_resume_seconds[0], 2);
  EXPECT_EQ(last_folder, 0);
  EXPECT_EQ(next_played(), "m0.mp4");
  // With repeat on the stored position stays, and the same item plays again.
  command(kCmdRepeat);
  EXPECT_EQ(repeat_on, 1);
  for (int step : {kCmdNextItem, kCmdPreviousItem}) {
    command(step);
    EXPECT_EQ(folder_position[0], 0);
    EXPECT_EQ(next_played(), "m0.mp4");
  }
  // The last file of an in-order folder wraps to the first.
  command(kCmdRepeat);
  folder_position[0] = current_index = 4;
  command(kCmdNextItem);
  EXPECT_EQ(folder_position[0], 0);
}

TEST_F(PlaybackCommands, HistoryCursorStaysInsideTheRing) {
  struct Case {
    int command;
    int cursor_before;
    int cursor_after;
  };
  const Case cases[] = {
      {kCmdPreviousItem, -1, 1},  {kCmdPreviousItem, 4, 5},   {kCmdPreviousItem, 88, -1},
      {kCmdPreviousItem, 500, -1}, {kCmdPreviousItem, -7, 1}, {kCmdNextItem, 0, -1},
      {kCmdNextItem, -1, -1},     {kCmdNextItem, 500, 87},    {kCmdNextItem, -7, -1},
  };
  current_folder = 2;
  current_index = 7;
  for (const Case& c : cases) {
    media_on = 1;
    media_history_cursor = c.cursor_before;
    command(c.command);
    EXPECT_EQ(media_history_cursor, c.cursor_after) << c.command << " from " << c.cursor_before;
  }
  // A reset keeps only the current item.
  media_history_cursor = 88;
  command(kCmdPreviousItem);
  EXPECT_EQ(media_history[0].folder, 2);
  EXPECT_EQ(media_history[0].index, 7);
  EXPECT_EQ(media_history[1].folder, -1);
  // With nothing on, neither acts nor sets a cooldown.
  media_on = 0;
  media_history_cursor = 3;
  for (int id : {kCmdPreviousItem, kCmdNextItem}) {
    command(id);
    EXPECT_EQ(command_cooldown, 0);
    EXPECT_EQ(media_history_cursor, 3);
  }
}

TEST_F(PlaybackCommands, MovieSpeedWraps) {
  command(kCmdSpeedUp);
  EXPECT_EQ(movie_speed_index, 0) << "nothing plays";
  EXPECT_EQ(command_cooldown, 250);
  play_folder(1, 60000);
  const double rates[] = {1.5, 2.0, 1.0};
  for (double rate : rates) {
    command(kCmdSpeedUp);
    EXPECT_EQ(playing()->speed, rate);
  }
  command(kCmdSpeedDown);
  EXPECT_EQ(movie_speed_index, 2);
  EXPECT_EQ(playing()->speed, 2.0);
}

TEST_F(PlaybackCommands, SlideshowPauseNextAndPrevious) {
  struct Case {
    int command;
    int cursor_before;
    int cursor_after;
  };
  const Case cases[] = {
      {kCmdPreviousImage, -1, 1}, {kCmdPreviousImage, 3, 4},  {kCmdNextImage, -1, -1},
      {kCmdNextImage, 5, 4},      {kCmdNextImage, 300, 87},   {kCmdPreviousImage, -9, 1},
  };
  for (const Case& c : cases) {
    image_shown_ms = 0;
    image_history_cursor = c.cursor_before;
    command(c.command);
    EXPECT_EQ(image_history_cursor, c.cursor_after) << c.command << " from " << c.cursor_before;
    EXPECT_EQ(image_shown_ms, image_time * 15 + 9999) << "the shown image's time is up";
  }
  image_history[0] = 12;
  image_history_cursor = 88;
  command(kCmdPreviousImage);
  EXPECT_EQ(image_history_cursor, -1);
  EXPECT_EQ(image_history[0], -1) << "past the deepest entry the history starts over";
  command(kCmdSlideshowPause);
  EXPECT_EQ(slideshow_paused, 1);
  command(kCmdSlideshowPause);
  EXPECT_EQ(slideshow_paused, 0);
}

TEST_F(PlaybackCommands, VolumeAndRowOffsetReachThePlayingItemAtOnce) {
  play_folder(1, 60000);
  run_ms(1000);  // past the fade-in
  volume = 50;
  command(kCmdVolumeStepUp);
  EXPECT_EQ(playing()->volume, static_cast<int>(55 * 2.55));
  button_row = 0;
  command(kCmdOffsetUp);
  EXPECT_EQ(tag_volume, 1);
  EXPECT_EQ(playing()->volume, static_cast<int>(60 * 2.55));
  // At 5, one step down is silence whatever the tags add.
  volume = 5;
  command(kCmdVolumeStepDown);
  EXPECT_EQ(volume, 0);
  EXPECT_EQ(playing()->volume, 0);
}
