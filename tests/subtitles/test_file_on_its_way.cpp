// A subtitle file on a disk that sleeps: the movie plays without waiting for it, and
// once it is in, its cues come as after a jump to the place the movie has reached.
#include <functional>

#include "playback/picking.h"
#include "tests/subtitles/subtitle_scenario.h"

namespace {

// Texts emitted over frames until done() holds (or max frames), with the movie's
// position at each.
struct Shown {
  std::string text;
  int at_ms;
};

class FileOnItsWay : public SubtitleScenario {
 protected:
  std::vector<Shown> shown_until(const std::function<bool()>& done, int max_frames = 5000) {
    std::vector<Shown> shown;
    for (int i = 0; i < max_frames && !done(); i++) {
      for (const std::string& t : frame().emitted) shown.push_back({t, movie_position()});
    }
    return shown;
  }
  static std::vector<std::string> texts(const std::vector<Shown>& shown) {
    std::vector<std::string> out;
    for (const Shown& s : shown) out.push_back(s.text);
    return out;
  }
};

TEST_F(FileOnItsWay, CuesStartWhenTheFileIsInFromWhereTheMovieIs) {
  hold_disk();
  ASSERT_TRUE(start_movie({{3000, {"early"}}, {12000, {"due later"}}, {30000, {"last"}}}, 120000));
  EXPECT_EQ(subtitles_found, 0);
  std::vector<Shown> waiting = shown_until([&] { return movie_position() >= 10000; });
  EXPECT_TRUE(waiting.empty()) << "nothing shows while the file is on its way";
  EXPECT_EQ(subtitles_found, 0);

  let_disk_go();
  std::vector<Shown> shown = shown_until([&] { return movie_position() >= 31000; });
  EXPECT_EQ(subtitles_found, 1);
  // "early" (2.4 s) lies more than 5.6 s before the place the file came in at.
  EXPECT_EQ(texts(shown), (std::vector<std::string>{"due later", "last"}));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_GE(shown[0].at_ms, 11400);
  EXPECT_LT(shown[0].at_ms, 11400 + 400) << "at its time, as the position is polled";
}

// A file that comes in late shows the cue that covers the movie's position, however long
// before it began, as well as the cues a jump there shows again; a cue already over does
// not show.
struct LateCase {
  const char* name;
  std::vector<SrtCue> cues;
  std::vector<std::string> shown;  // from the file's coming in to 31 s
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }
class FileComesLate : public FileOnItsWay, public ::testing::WithParamInterface<LateCase> {};

TEST_P(FileComesLate, TheCueThatCoversThePositionShows) {
  hold_disk();
  ASSERT_TRUE(start_movie(GetParam().cues, 120000));
  shown_until([&] { return movie_position() >= 15000; });
  let_disk_go();
  std::vector<Shown> shown = shown_until([&] { return movie_position() >= 31000; });
  EXPECT_EQ(texts(shown), GetParam().shown);
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown[0].at_ms, 16000) << "as the file came in";
}

INSTANTIATE_TEST_SUITE_P(
    Cues, FileComesLate,
    ::testing::Values(
        LateCase{"long_cue", {{500, {"long"}, 30000}, {30500, {"next"}}}, {"long", "next"}},
        LateCase{"over_long_before", {{500, {"short"}, 2000}, {16000, {"next"}}}, {"next"}},
        LateCase{"covering_one_among_others",
                 {{500, {"long"}, 30000}, {2000, {"short"}, 4000}, {13000, {"recent"}}, {30500, {"next"}}},
                 {"long", "recent", "next"}},
        LateCase{"covering_and_recent", {{12000, {"recent"}, 17000}, {30500, {"next"}}}, {"recent", "next"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileOnItsWay, AJumpWhileTheFileIsOnItsWayIsWhereItsCuesStart) {
  hold_disk();
  ASSERT_TRUE(start_movie({{30000, {"before the jump"}}, {58000, {"just before"}}, {63000, {"after"}}}, 120000));
  shown_until([&] { return movie_position() >= 2000; });
  seek_media(60000);
  shown_until([&] { return movie_position() >= 60500; });
  let_disk_go();
  std::vector<Shown> shown = shown_until([&] { return movie_position() >= 64000; });
  // As after any jump: the cues of the last 5.6 s come again, later ones at their times.
  EXPECT_EQ(texts(shown), (std::vector<std::string>{"just before", "after"}));
}

// The next item is chosen before the file of the one before it is in: that file is
// dropped, and only the new item's cues ever show.
TEST_F(FileOnItsWay, AFileOfTheItemBeforeNeverShowsForTheNext) {
  hold_disk();
  tree.file("clips/a.srt", srt_file({{1000, {"from a"}}}));
  tree.file("clips/b.srt", srt_file({{1000, {"from b"}}}));
  for (const char* name : {"a", "b"}) {
    std::string path = tree.at(std::string("clips/") + name + ".mp4");
    fake_add_movie(path, 60000);
    strcpy(media_list[0][media_count[0]++], path.c_str());
  }
  snprintf(folder_path[0], kPathSlot, "%s", tree.at("clips").c_str());
  folder_mode[0] = 1;
  recount_library();
  shown_until([] { return media_state == kMediaMoviePlaying; });
  ASSERT_EQ(current_index, 0);
  shown_until([&] { return movie_position() >= 3000; });
  next_item();
  shown_until([] { return media_state == kMediaMoviePlaying; });
  ASSERT_EQ(current_index, 1);

  let_disk_go();
  std::vector<Shown> shown = shown_until([&] { return movie_position() >= 5000; });
  EXPECT_EQ(texts(shown), std::vector<std::string>{"from b"});
}

}  // namespace
