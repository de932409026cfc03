// The mixer's output: the volume law, pitch kept at other speeds, and life
// without an audio device.
#include <cmath>
#include <fstream>
#include <mutex>
#include <string>

#include "test_av_media.h"

namespace {

double rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return std::sqrt(sum / s.size());
}

// 100 periods of the 1 kHz tone, mixed alone.
std::vector<float> mix_block() {
  std::vector<float> out(2 * 4800);
  tvk_mixer_mix(out.data(), 4800);
  return out;
}

TEST(TvkMixer, VolumeLevelIsFiftyLog10DecibelsAndZeroIsSilence) {
  int h = kit_sound_load(tvk_media("level.wav").c_str(), 3, -1);
  ASSERT_NE(h, -1);
  tvk_mixer_hold(true);
  kit_sound_play(h, 1, 1);
  ASSERT_TRUE(tvk_wait_voice(h, 4 * 4800));  // the four blocks mixed here
  kit_sound_volume(255, h);
  double full = rms(mix_block());
  EXPECT_NEAR(20 * std::log10(full), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.1);
  for (int level : {127, 25}) {
    SCOPED_TRACE(level);
    kit_sound_volume(level, h);
    double db = 20 * std::log10(rms(mix_block()) / full);
    EXPECT_NEAR(db, 50 * std::log10(level / 255.0), 0.1);
  }
  kit_sound_volume(0, h);
  EXPECT_EQ(rms(mix_block()), 0.0);
  tvk_mixer_hold(false);
  kit_release(h);
}

TEST(TvkMixer, MovieVolumeFollowsTheSameLaw) {
  int h = kit_load_image(tvk_media("good.wav").c_str(), 0);
  EXPECT_EQ(h, -1) << "a file without pictures is no movie";
  h = kit_load_image(tvk_media("long.mp4").c_str(), 0);
  ASSERT_NE(h, -1);
  tvk_mixer_hold(true);
  kit_movie_play(h, 1, 0);
  ASSERT_TRUE(tvk_wait_voice(h, 4 * 4800));
  kit_movie_volume(255, h);
  mix_block();  // past the encoder's fade-in
  double full = rms(mix_block());
  ASSERT_GT(full, 0.01);
  kit_movie_volume(127, h);
  EXPECT_NEAR(20 * std::log10(rms(mix_block()) / full), 50 * std::log10(127 / 255.0), 0.1);
  kit_movie_volume(0, h);
  EXPECT_EQ(rms(mix_block()), 0.0);
  tvk_mixer_hold(false);
  kit_release(h);
}

// Rising zero crossings per second of the left channel.
double frequency(const std::vector<float>& s) {
  int crossings = 0;
  for (size_t i = 2; i < s.size(); i += 2)
    if (s[i - 2] < 0 && s[i] >= 0) crossings++;
  return crossings * double(48000) / (s.size() / 2);
}

// The movie played from 0.5 s at the rate, the mixer held: its first 0.2 s of output.
// It is left playing and held.
bool play_at(int h, double rate, std::vector<float>* out) {
  if (kit_movie_speed(h, rate) != 0 || kit_movie_seek_ms(h, 500) != 0 || !tvk_wait_seek(h)) return false;
  tvk_mixer_hold(true);
  kit_movie_play(h, 1, 0);
  if (!tvk_wait_voice(h, 9600)) return false;
  out->assign(2 * 9600, 0.0f);
  tvk_mixer_mix(out->data(), 9600);
  return true;
}

TEST(TvkMixer, FasterPlayKeepsThePitch) {
  int h = kit_load_image(tvk_media("long.mp4").c_str(), 0);
  ASSERT_NE(h, -1);
  for (double rate : {1.5, 2.0}) {
    SCOPED_TRACE(rate);
    std::vector<float> out;
    ASSERT_TRUE(play_at(h, rate, &out));
    EXPECT_NEAR(frequency(out), 440, 12);
    // 0.2 s of output is 0.2 x rate of the movie. Once that block has been heard the
    // clock runs on for one device block more (of 1024 samples), at the rate too.
    kit_wait_ms(250);
    const double heard = 500 + 200 * rate, device_block = 1024 / 48.0 * rate;
    EXPECT_NEAR(kit_movie_tell(h), heard + device_block, 10);
    kit_movie_pause(h, 0);
    tvk_mixer_hold(false);
  }
  kit_release(h);
}

bool filter_library_mapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libavfilter.so") != std::string::npos) return true;
  }
  return false;
}

// The tempo filter's library is not linked: a movie at its own speed plays its sound
// without it, at its pitch, and the first other speed opens it.
TEST(TvkMixer, TheFilterLibraryIsOpenedOnlyForAnotherSpeed) {
  EXPECT_FALSE(filter_library_mapped()) << "linked at the start";
  int h = kit_load_image(tvk_media("long.mp4").c_str(), 0);
  ASSERT_NE(h, -1);
  for (double rate : {1.0, 1.5}) {
    SCOPED_TRACE(rate);
    std::vector<float> out;
    ASSERT_TRUE(play_at(h, rate, &out));
    EXPECT_NEAR(frequency(out), 440, 12);
    EXPECT_EQ(filter_library_mapped(), rate != 1.0);
    kit_movie_pause(h, 0);
    tvk_mixer_hold(false);
  }
  kit_release(h);
}

TEST(TvkMixer, WithoutADeviceSoundsAndMoviesStillRunAndEnd) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  int s = kit_sound_load(tvk_media("good.mp3").c_str(), 3, -1);
  int m = kit_load_image(tvk_media("good.mp4").c_str(), 0);
  ASSERT_NE(s, -1);
  ASSERT_NE(m, -1);
  EXPECT_FALSE(tvk_mixer_has_device());
  kit_sound_seek(2500, s);
  kit_sound_play(s, 1, 0);
  kit_movie_seek_ms(m, 1500);
  kit_movie_play(m, 1, 0);
  int start = tvk_now();
  EXPECT_TRUE(eventually([&] { return kit_sound_playing(s) != 1 && kit_movie_state(m) <= 0; }));
  EXPECT_EQ(kit_sound_playing(s), 0);
  EXPECT_EQ(kit_movie_state(m), 0);
  EXPECT_GT(tvk_now() - start, 400) << "they ran in real time";
  EXPECT_NEAR(kit_sound_tell(s), kit_sound_length(s), 60);
  EXPECT_NEAR(kit_movie_tell(m), 2000, 120);
  kit_release(s);
  kit_release(m);
}

}  // namespace
