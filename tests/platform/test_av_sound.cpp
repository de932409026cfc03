// Sounds through the real kit: length, play, stop keeping the position, seek, end.
#include "test_av_media.h"

namespace {

class TvkSoundTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    handle = tvk_load_sound_async(tvk_media(GetParam()));
    ASSERT_NE(handle, -1);
    ASSERT_EQ(tvk_wait_loaded(handle), 0);
    kit_sound_volume(0, handle);
  }
  void TearDown() override {
    if (handle != -1) {
      EXPECT_EQ(kit_release(handle), 0);
    }
  }
  int handle = -1;
};

TEST_P(TvkSoundTest, LengthWithinFiftyMilliseconds) {
  EXPECT_NEAR(kit_sound_length(handle), 3000, 50);
  EXPECT_EQ(kit_sound_playing(handle), 0);
  EXPECT_EQ(kit_sound_tell(handle), 0);
}

// Positions are checked against the sound the device has taken (its own clock): a
// block ahead of it at most, and an encoder's silent first frames are not heard.
TEST_P(TvkSoundTest, StopKeepsThePositionAndPlayGoesOnFromIt) {
  kit_sound_volume(255, handle);
  tvk_listen();
  ASSERT_EQ(kit_sound_play(handle, 1, 1), 0);
  EXPECT_EQ(kit_sound_playing(handle), 1);
  ASSERT_TRUE(tvk_wait_heard(400));
  ASSERT_EQ(kit_sound_stop(handle), 0);
  EXPECT_EQ(kit_sound_playing(handle), 0);
  int held = kit_sound_tell(handle);
  int heard = tvk_heard_ms();  // nothing more is heard once stopped
  EXPECT_GE(held, heard - 60);
  EXPECT_LE(held, heard + 120);
  kit_wait_ms(200);
  EXPECT_EQ(kit_sound_tell(handle), held);
  EXPECT_EQ(tvk_heard_ms(), heard) << "a stopped sound is not heard";
  tvk_listen();
  kit_sound_play(handle, 1, 0);
  ASSERT_TRUE(tvk_wait_heard(200));
  int at = kit_sound_tell(handle);
  EXPECT_GE(at, held + 200 - 60);
  EXPECT_LE(at, held + tvk_heard_ms() + 60);
  // From the start again.
  kit_sound_play(handle, 1, 1);
  EXPECT_LT(kit_sound_tell(handle), 100);
}

TEST_P(TvkSoundTest, SeekThenPlayToTheEnd) {
  kit_sound_volume(255, handle);
  ASSERT_EQ(kit_sound_seek(2000, handle), 0);
  EXPECT_EQ(kit_sound_tell(handle), 2000);
  EXPECT_EQ(kit_sound_playing(handle), 0) << "a seek does not start a stopped sound";
  tvk_listen();
  kit_sound_play(handle, 1, 0);
  ASSERT_TRUE(tvk_wait_heard(200));
  int t = kit_sound_tell(handle);
  EXPECT_GE(t, 2000 + 200 - 60);
  EXPECT_LE(t, 2000 + tvk_heard_ms() + 60);
  EXPECT_TRUE(eventually([&] { return kit_sound_playing(handle) != 1; }));
  EXPECT_EQ(kit_sound_playing(handle), 0);
  EXPECT_NEAR(kit_sound_tell(handle), kit_sound_length(handle), 60);
  // A played-out sound plays again from the start.
  tvk_listen();
  kit_sound_play(handle, 1, 1);
  ASSERT_TRUE(tvk_wait_heard(100));
  EXPECT_EQ(kit_sound_playing(handle), 1);
  EXPECT_LT(kit_sound_tell(handle), tvk_heard_ms() + 300);
}

// What a sound played counts once a whole frame (kit_key_state to kit_key_state) has
// gone by with it playing, and only when a sample of it was played.
TEST_P(TvkSoundTest, HasPresentedOnceAFrameWentByAfterASample) {
  ASSERT_TRUE(tvk_start_kit());
  char keys[256];
  kit_key_state(keys);
  EXPECT_EQ(kit_media_presented(handle), 0);
  tvk_mixer_hold(true);  // nothing is taken from the voices
  kit_sound_play(handle, 1, 1);
  for (int i = 0; i < 10; i++) {
    kit_key_state(keys);
    kit_wait_ms(20);
  }
  EXPECT_EQ(kit_sound_playing(handle), 1);
  EXPECT_EQ(kit_media_presented(handle), 0) << "frames went by without a sample";
  tvk_mixer_hold(false);
  EXPECT_TRUE(eventually([&] {
    kit_key_state(keys);
    return kit_media_presented(handle) == 1;
  }));
  kit_sound_stop(handle);
  kit_key_state(keys);
  EXPECT_EQ(kit_media_presented(handle), 1);  // kept
}

INSTANTIATE_TEST_SUITE_P(Formats, TvkSoundTest,
                         ::testing::Values("good.wav", "good.mp3", "good.ogg", "good.opus", "good.wma"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(n.find('.') + 1);
                         });

TEST(TvkSound, BrokenFilesFailAndLeaveNoHandle) {
  for (std::string path : {tvk_media("random.mp3"), tvk_media("empty.mp4"), tvk_media("truncated.mp4"),
                           std::string("missing/none.wav")}) {
    SCOPED_TRACE(path);
    int h = tvk_load_sound_async(path);
    ASSERT_NE(h, -1);
    EXPECT_EQ(tvk_wait_loaded(h), -1);
    EXPECT_EQ(kit_sound_playing(h), -1);
    EXPECT_EQ(kit_release(h), 0);
    EXPECT_EQ(kit_sound_load(path.c_str(), 3, -1), -1);
  }
}

TEST(TvkSound, SeveralPlayAtOnceWithAMovie) {
  int a = kit_sound_load(tvk_media("good.wav").c_str(), 3, -1);
  int b = kit_sound_load(tvk_media("good.ogg").c_str(), 3, -1);
  int m = kit_load_image(tvk_media("good.mp4").c_str(), 0);
  ASSERT_NE(a, -1);
  ASSERT_NE(b, -1);
  ASSERT_NE(m, -1);
  kit_sound_play(a, 1, 1);
  kit_sound_play(b, 1, 1);
  kit_movie_play(m, 1, 0);
  // All three move on together, whenever a busy machine lets them start.
  EXPECT_TRUE(eventually([&] {
    return kit_sound_tell(a) > 200 && kit_sound_tell(b) > 200 && kit_movie_tell(m) > 200;
  }));
  for (int h : {a, b}) {
    EXPECT_EQ(kit_sound_playing(h), 1);
  }
  kit_release(a);
  EXPECT_EQ(kit_sound_playing(b), 1);
  kit_release(m);
  kit_release(b);
}

}  // namespace
