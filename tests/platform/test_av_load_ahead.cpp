// A load asked ahead: the next background load of the same file and kind takes it
// over, any other drops it. Held loads show whether a load of its own was started.
#include <cstdio>

#include "test_av_media.h"

namespace {

class LoadAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tvk_start_kit());
    movie = tvk_media("good.mp4");
    sound = tvk_media("good.mp3");
    base = tvk_test_loads_running();
    tvk_test_hold_loads(true);
  }
  void TearDown() override {
    tvk_test_hold_loads(false);
    kit_load_ahead(nullptr, 0);
    int end = tvk_now() + 10000;
    while (tvk_test_loads_running() > base && tvk_now() < end) kit_wait_ms(5);
    EXPECT_EQ(tvk_test_loads_running(), base) << "no load is left running";
  }
  std::string movie, sound;
  int base = 0;
};

TEST_F(LoadAhead, TheSameFileAndKindIsTakenOver) {
  kit_load_ahead(movie.c_str(), 0);
  kit_load_ahead(sound.c_str(), 1);  // the second replaces the first
  EXPECT_EQ(tvk_test_loads_running(), base + 2);
  // A picture loaded at once in between leaves it alone.
  EXPECT_NE(kit_load_image(tvk_media("picture.png").c_str(), 0), -1);
  int h = tvk_load_sound_async(sound);
  ASSERT_NE(h, -1);
  EXPECT_EQ(tvk_test_loads_running(), base + 2) << "no second load of the sound";
  tvk_test_hold_loads(false);
  ASSERT_EQ(tvk_wait_loaded(h), 0);
  EXPECT_GT(kit_sound_length(h), 0);
  EXPECT_EQ(kit_release(h), 0);
}

// The start-up asks for the resumed item and its pick asks again: one open serves both.
TEST_F(LoadAhead, AskedAgainTheLoadUnderWayGoesOn) {
  kit_load_ahead(movie.c_str(), 0);
  kit_load_ahead(movie.c_str(), 0);
  EXPECT_EQ(tvk_test_loads_running(), base + 1) << "one open of the movie";
  int h = tvk_load_movie_async(movie);
  ASSERT_NE(h, -1);
  EXPECT_EQ(tvk_test_loads_running(), base + 1) << "taken over, not opened again";
  tvk_test_hold_loads(false);
  ASSERT_EQ(tvk_wait_loaded(h), 0);
  EXPECT_GT(kit_movie_frames(h), 0);
  EXPECT_EQ(kit_release(h), 0);
}

// The interface sheet is read ahead before the window: when it cannot be decoded the
// load that takes it over reports the failure, as a load of its own would, and ends.
TEST_F(LoadAhead, AFailedLoadIsTakenOverAsTheFailure) {
  std::string broken = tvk_media("ahead_broken.png");
  FILE* f = fopen(broken.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("not a picture", f);
  fclose(f);
  for (const std::string& path : {broken, tvk_media("no such picture.png")}) {
    SCOPED_TRACE(path);
    tvk_test_hold_loads(true);
    kit_load_ahead(path.c_str(), 0);
    int running = tvk_test_loads_running();
    int h = tvk_load_movie_async(path);
    EXPECT_EQ(tvk_test_loads_running(), running) << "taken over, not started again";
    tvk_test_hold_loads(false);
    ASSERT_NE(h, -1) << "its failure is the load's to report";
    EXPECT_EQ(tvk_wait_loaded(h), -1);
    EXPECT_EQ(kit_release(h), 0);
    EXPECT_TRUE(eventually([&] { return tvk_test_loads_running() == base; })) << "no load is left running";
  }
}

TEST_F(LoadAhead, AnotherLoadDropsIt) {
  struct Case {
    const char* what;
    std::string ahead;
    int ahead_sound;
    bool load_sound;
    std::string load;
  } cases[] = {
      {"another file", movie, 0, false, tvk_media("good.ogv")},
      {"the same file as a sound", movie, 1, false, movie},
      {"the same file as a movie", sound, 0, true, sound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tvk_test_hold_loads(true);
    int before = tvk_test_loads_running();
    kit_load_ahead(c.ahead.c_str(), c.ahead_sound);
    int h = c.load_sound ? tvk_load_sound_async(c.load) : tvk_load_movie_async(c.load);
    EXPECT_EQ(tvk_test_loads_running(), before + 2) << "a load of its own";
    tvk_test_hold_loads(false);
    EXPECT_EQ(tvk_wait_loaded(h), 0);
    EXPECT_EQ(kit_release(h), 0);
    int end = tvk_now() + 10000;
    while (tvk_test_loads_running() > before && tvk_now() < end) kit_wait_ms(5);
    EXPECT_EQ(tvk_test_loads_running(), before) << "the dropped load ends";
  }
}

}  // namespace
