// Random and ordered picks, the recent ring and the media history.
#include <map>
#include <set>

#include "tests/playback/playback_fixture.h"

class PlaybackPicking : public PlaybackTest {
 protected:
  void fill(int f, int mode, int n) {
    for (int i = 0; i < n; i++) add_media(f, mode, "m" + std::to_string(i) + ".mp4", 5000);
  }
};

TEST_F(PlaybackPicking, MapMediaIndexWalksTheEnabledFolders) {
  fill(0, 2, 10);
  fill(1, 0, 7);  // off: not counted
  fill(2, 2, 5);
  EXPECT_EQ(total_media, 15);
  struct Case {
    int h, folder, index;
  };
  for (Case c : {Case{0, 0, 0}, Case{9, 0, 9}, Case{10, 2, 0}, Case{14, 2, 4}, Case{15, 0, 0}}) {
    int f = -1, i = -1;
    map_media_index(c.h, &f, &i);
    EXPECT_EQ(f, c.folder) << c.h;
    EXPECT_EQ(i, c.index) << c.h;
  }
}

// Share of folder 1 over many picks, with a fixed seed.
static double share_of_folder1(int picks) {
  int in1 = 0;
  for (int i = 0; i < picks; i++) {
    pick_random_media();
    in1 += current_folder == 1;
  }
  return double(in1) / picks;
}

TEST_F(PlaybackPicking, RarityThinsAFolderInProportion) {
  // Large folders, so that the recent ring hardly matters: chance 1 in r*r+1 per file.
  fill(0, 2, 100);
  fill(1, 2, 100);
  struct Case {
    int rarity1;
    double share1;
  };
  for (Case c : {Case{0, 0.5}, Case{1, 50.0 / 150}, Case{2, 20.0 / 120}, Case{5, (100.0 / 37) / (100 + 100.0 / 37)}}) {
    folder_rarity[1] = c.rarity1;
    EXPECT_NEAR(share_of_folder1(6000), c.share1, 0.02) << "rarity " << c.rarity1;
  }
}

TEST_F(PlaybackPicking, TenAndFiveFilesHonourRarityAndTheRing) {
  fill(0, 2, 10);
  fill(1, 2, 5);
  // Without rarity every file comes round in turn: a third for the folder of 5.
  EXPECT_NEAR(share_of_folder1(6000), 5.0 / 15, 0.02);
  // The ring keeps pushing the picks toward folder 1 once folder 0's files are all
  // recent, so rarity thins it less than in a large library, but still in order.
  folder_rarity[1] = 2;
  double rare2 = share_of_folder1(6000);
  folder_rarity[1] = 5;
  double rare5 = share_of_folder1(6000);
  EXPECT_LT(rare2, 5.0 / 15 - 0.05);
  EXPECT_LT(rare5, rare2 - 0.05);
  EXPECT_GT(rare5, 0.0);
}

TEST_F(PlaybackPicking, RecentRingKeepsTheLastTenPicksFromComingBack) {
  fill(0, 2, 10);
  fill(1, 2, 5);
  std::vector<int> picks;
  for (int i = 0; i < 300; i++) {
    pick_random_media();
    picks.push_back(current_folder * 100 + current_index);
  }
  for (size_t i = 10; i < picks.size(); i++) {
    std::set<int> window(picks.begin() + i - 10, picks.begin() + i + 1);
    EXPECT_EQ(window.size(), 11u) << "pick " << i;
  }
}

TEST_F(PlaybackPicking, RingPositionStaysInsideTheRingForTinyLibraries) {
  for (int files : {1, 2, 3}) {
    fill(files, 2, files);
    folder_mode[files - 1] = 0;
    recount_library();
    for (int i = 0; i < 40; i++) {
      pick_random_media();
      ASSERT_GE(recent_pick_pos, 0);
      ASSERT_LT(recent_pick_pos, files > 1 ? files - 1 : 1) << files << " files";
    }
  }
}

TEST_F(PlaybackPicking, LastFolderIsRefusedExceptWhenNothingElseExists) {
  fill(0, 2, 3);
  fill(1, 2, 30);
  for (int i = 0; i < 50; i++) {
    last_folder = 0;
    pick_random_media();
    EXPECT_EQ(current_folder, 1);
  }
  folder_mode[1] = 0;
  recount_library();
  last_folder = 0;
  pick_random_media();  // 2500 refusals, then the last candidate stands
  EXPECT_EQ(current_folder, 0);
}

TEST_F(PlaybackPicking, InOrderFolderPlaysItsStoredPositionAndWraps) {
  fill(0, 1, 4);
  struct Case {
    int stored, played;
  };
  for (Case c : {Case{2, 2}, Case{4, 0}, Case{12, 0}, Case{-3, 0}}) {
    folder_position[0] = c.stored;
    media_state = kMediaChoose;
    choose_media();
    EXPECT_EQ(current_index, c.played) << c.stored;
    EXPECT_EQ(folder_position[0], c.played);
  }
}

TEST_F(PlaybackPicking, HistoryRecordsPicksAndReplaysFromTheCursor) {
  fill(0, 2, 15);
  for (int i = 0; i < 5; i++) choose_media();
  MediaHistoryEntry third = media_history[2];
  ASSERT_GE(third.folder, 0);
  EXPECT_EQ(media_history[5].folder, -1);
  EXPECT_EQ(engine_trace[3], 1);

  media_history_cursor = 2;  // what the previous command leaves
  choose_media();
  EXPECT_EQ(current_index, third.index);
  EXPECT_EQ(engine_trace[2], 2);
  EXPECT_EQ(media_history[5].folder, -1);  // not recorded again

  media_history_cursor = 7;  // past the recorded history: a pick fills entry 7
  choose_media();
  EXPECT_EQ(media_history[7].folder, 0);
  EXPECT_EQ(media_history[7].index, current_index);
  EXPECT_EQ(media_history_cursor, 7);
  EXPECT_EQ(engine_trace[3], 2);
}

TEST_F(PlaybackPicking, ReplayRunsTowardThePresentAtEachNaturalEnd) {
  add_media(0, 2, "a.mp4", 1000);
  add_media(0, 2, "b.mp4", 1000);
  add_media(0, 2, "c.mp4", 1000);
  media_history[0] = {0, 2};
  media_history[1] = {0, 1};
  media_history[2] = {0, 0};
  media_history_cursor = 2;
  std::vector<std::string> played;
  while (played.size() < 3 && fake.now_ms < fake_clock_start() + 100000) {
    ASSERT_TRUE(run_until([&] { return is_playing(); }, 3000));
    played.push_back(playing_path());
    ASSERT_TRUE(run_until([&] { return !is_playing(); }, 3000));
  }
  EXPECT_EQ(played, (std::vector<std::string>{"/media/f0/a.mp4", "/media/f0/b.mp4", "/media/f0/c.mp4"}));
  EXPECT_EQ(media_history_cursor, -1);
}

// The kit opens the chosen file from the pick on, as what it is, unless another load
// holds the slot: the load a frame later would not be this one then.
TEST_F(PlaybackPicking, TheChosenFileOpensFromItsPick) {
  struct Case {
    const char* what;
    const char* file;
    bool outside;
    int slot;
    const char* kind;  // nullptr: nothing asked
  } cases[] = {
      {"a movie", "a.mp4", false, kLoadNone, "picture or movie"},
      {"a sound", "a.mp3", false, kLoadNone, "sound"},
      {"the outside file", "/elsewhere/x.mp3", true, kLoadNone, "sound"},
      {"while a picture loads", "a.mp4", false, kLoadImage, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.loads_ahead.clear();
    std::string path = c.outside ? c.file : std::string("/media/f0/") + c.file;
    if (c.outside) {
      strcpy(external_path, c.file);
      external_state = kOutsideRequested;
    } else {
      media_count[0] = 0;
      add_media(0, 1, c.file, 1000);
    }
    load_kind = c.slot;
    choose_media();
    if (!c.kind) {
      EXPECT_TRUE(fake.loads_ahead.empty());
      continue;
    }
    ASSERT_EQ(fake.loads_ahead.size(), 1u);
    EXPECT_EQ(fake.loads_ahead[0].path, path);
    EXPECT_EQ(fake.loads_ahead[0].kind, c.kind);
  }
}

TEST_F(PlaybackPicking, ChooseSetsCaptionTagNameAndClearsTheRefusal) {
  add_media(0, 1, "Song [p3].mp4", 1000);
  last_folder = 4;
  segment_cut = 1;
  choose_media();
  EXPECT_STREQ(caption_text, "Song [p3]");
  EXPECT_STREQ(tag_name, "Song [p3]");
  EXPECT_EQ(last_folder, -1);
  EXPECT_EQ(segment_cut, 0);
  EXPECT_EQ(media_state, kMediaClassify);
  EXPECT_NE(caption_handle, -1);
  EXPECT_NE(caption_wide_handle, -1);
  EXPECT_EQ(caption_width, 9 * 19);  // fake font: 19 px per byte at size 38
  EXPECT_EQ(caption_x, (1536 - 9 * 19) / 2);
}

TEST_F(PlaybackPicking, StoredItemOutOfRangeStartsTheFirstFile) {
  fill(0, 1, 2);
  repeat_on = 1;
  current_folder = 31;
  current_index = -4;
  choose_media();
  EXPECT_EQ(current_folder, 0);
  EXPECT_EQ(current_index, 0);
}
