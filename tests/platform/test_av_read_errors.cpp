// Reads that fail while a movie or sound plays (a disk pulled out, a bad sector) are
// not the end of its file; a file that truly holds less than it claims still ends.
#include <errno.h>
#include <sys/stat.h>

#include <cstdio>

#include "test_av_media.h"
#include "test_sdl_fixture.h"

namespace {

int64_t file_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

bool sound_stops(int h) {
  return eventually([&] { return kit_sound_playing(h) == 0; });
}

bool movie_stops(int h) {
  return eventually([&] { return kit_movie_state(h) <= 0; });
}

// A sound or a movie, through the operations both have.
struct Item {
  const char* file;
  bool movie;
};

void PrintTo(const Item& item, std::ostream* os) { *os << item.file; }

class TvkReadError : public ::testing::TestWithParam<Item> {
 protected:
  void SetUp() override {
    path = tvk_media(GetParam().file);
    h = movie() ? tvk_load_movie_async(path) : tvk_load_sound_async(path);
    ASSERT_EQ(tvk_wait_loaded(h), 0);
    if (movie()) {
      kit_movie_volume(0, h);
      length = int(int64_t(kit_movie_frames(h)) * kit_movie_frame_us(h) / 1000);
    } else {
      kit_sound_volume(0, h);
      length = kit_sound_length(h);
    }
  }
  void TearDown() override { EXPECT_EQ(kit_release(h), 0); }
  bool movie() const { return GetParam().movie; }
  bool playing() { return movie() ? kit_movie_state(h) > 0 : kit_sound_playing(h) == 1; }
  int tell() { return movie() ? kit_movie_tell(h) : kit_sound_tell(h); }
  std::string path;
  int h = -1;
  int length = 0;
};

TEST_P(TvkReadError, StopsWhereItsReadsFailedAndGoesOnOnceTheyWork) {
  Alarm alarm(90);
  EXPECT_EQ(kit_media_read_error(h), 0);
  // A tenth of the file more is read (a sound plays from its start again, a movie on past
  // what its load read ahead); then the disk is gone.
  tvk_test_fail_reads(h, file_size(path) / 10, EIO);
  if (movie()) {
    kit_movie_play(h, 1, 0);
  } else {
    ASSERT_EQ(kit_sound_play(h, 1, 1), 0);
  }
  ASSERT_TRUE(eventually([&] { return !playing(); }));
  EXPECT_EQ(kit_media_read_error(h), 1);
  int reached = tell();
  EXPECT_GT(reached, 0);
  EXPECT_LT(reached, length / 2) << "it stopped where its reads did, not at its end";

  tvk_test_fail_reads(h, -1, 0);  // the disk is back
  if (movie()) {
    ASSERT_EQ(kit_movie_seek_ms(h, reached), 0);
    ASSERT_TRUE(tvk_wait_seek(h));
    kit_movie_play(h, 1, 0);
  } else {
    ASSERT_EQ(kit_sound_seek(reached, h), 0);
    kit_sound_play(h, 1, 0);
  }
  EXPECT_EQ(kit_media_read_error(h), 0);
  ASSERT_TRUE(eventually([&] { return tell() > reached + 500 || !playing(); }));
  EXPECT_TRUE(playing()) << "it plays on from where it stopped";
  EXPECT_EQ(kit_media_read_error(h), 0);
}

INSTANTIATE_TEST_SUITE_P(Items, TvkReadError,
                         ::testing::Values(Item{"good.wav", false}, Item{"read30.mp3", false},
                                           Item{"read30.mp4", true}),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           return n.substr(n.find('.') + 1);
                         });

// Reads that fail at a spot of a file that still opens and reads elsewhere (a bad
// sector): the file is damaged there. Taken from its folder, it answers nothing more.
struct Damage {
  Item item;
  bool moved_away;  // the file is no longer where it was opened from when its reads fail
};
void PrintTo(const Damage& c, std::ostream* os) { *os << c.item.file << (c.moved_away ? " moved away" : ""); }
class TvkDamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(TvkDamagedFile, StopsThereAndTellsWhetherTheFileStillAnswers) {
  Alarm alarm(90);
  const Damage& c = GetParam();
  TempFolder folder;
  std::string path = folder / c.item.file;
  write_bytes(path, read_bytes(tvk_media(c.item.file)));
  int h = c.item.movie ? tvk_load_movie_async(path) : tvk_load_sound_async(path);
  ASSERT_EQ(tvk_wait_loaded(h), 0);
  int length = c.item.movie ? int(int64_t(kit_movie_frames(h)) * kit_movie_frame_us(h) / 1000) : kit_sound_length(h);
  if (c.moved_away) {
    ASSERT_EQ(rename(path.c_str(), (folder / "elsewhere").c_str()), 0);
  }
  tvk_test_fail_reads(h, file_size(folder / (c.moved_away ? "elsewhere" : c.item.file)) / 10, EIO, true);
  if (c.item.movie) {
    kit_movie_volume(0, h);
    kit_movie_play(h, 1, 0);
    ASSERT_TRUE(movie_stops(h));
  } else {
    kit_sound_volume(0, h);
    ASSERT_EQ(kit_sound_play(h, 1, 1), 0);
    ASSERT_TRUE(sound_stops(h));
  }
  EXPECT_EQ(kit_media_read_error(h), c.moved_away ? kReadsGone : kReadsFailedHere);
  int reached = c.item.movie ? kit_movie_tell(h) : kit_sound_tell(h);
  EXPECT_LT(reached, length / 2) << "it stopped where its reads did, not at its end";
  EXPECT_EQ(kit_release(h), 0);
}

INSTANTIATE_TEST_SUITE_P(Items, TvkDamagedFile,
                         ::testing::Values(Damage{{"good.wav", false}, false}, Damage{{"read30.mp3", false}, false},
                                           Damage{{"read30.mp4", true}, false}, Damage{{"good.wav", false}, true},
                                           Damage{{"read30.mp4", true}, true}),
                         [](const auto& info) {
                           std::string n = info.param.item.file;
                           return n.substr(n.find('.') + 1) + (info.param.moved_away ? "_moved_away" : "");
                         });

// Made by cutting a file in the middle of its data: what it holds plays, and then it ends.
TEST(TvkMediaCutShort, EndsWithoutAReadError) {
  Alarm alarm(60);
  int sound = tvk_load_sound_async(tvk_media("cut.wav"));
  int movie = tvk_load_movie_async(tvk_media("cut.mp4"));
  ASSERT_EQ(tvk_wait_loaded(sound), 0);
  ASSERT_EQ(tvk_wait_loaded(movie), 0);
  kit_sound_volume(0, sound);
  kit_movie_volume(0, movie);
  kit_sound_play(sound, 1, 1);
  kit_movie_play(movie, 1, 0);
  ASSERT_TRUE(sound_stops(sound));
  ASSERT_TRUE(movie_stops(movie));
  EXPECT_EQ(kit_media_read_error(sound), 0);
  EXPECT_EQ(kit_media_read_error(movie), 0);
  EXPECT_GT(kit_sound_tell(sound), 0);
  EXPECT_GT(kit_movie_tell(movie), 3000) << "what it holds played";
  kit_release(sound);
  kit_release(movie);
}

}  // namespace
