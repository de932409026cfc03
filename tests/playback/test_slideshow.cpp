// The slideshow: timing, fades, failures, history and the shared load slot.
#include <climits>
#include <functional>
#include <vector>

#include "tests/playback/playback_fixture.h"

// Slideshow helpers over PlaybackTest: they fill folder 0 with images and read the image state and
// the fake's table of loaded pictures, which is how the tests see the shown image, the image
// loaded early and releases.
class PlaybackSlideshow : public PlaybackTest {
 protected:
  // Adds p0.png to p(n-1).png to folder 0; other tests reach the same files in the fake as
  // /media/f0/pN.png.
  void images(int n) {
    for (int i = 0; i < n; i++) add_image(0, "p" + std::to_string(i) + ".png");
  }
  bool showing() const { return image_state == kImageShowing; }
  // Something that changes the pick happens after the next image was loaded early:
  // that image is let go, and the pick chooses as it would have without it (the
  // history's entry 1 when replay).
  void change_in_the_last_second(const std::function<void()>& change, bool replay) {
    images(6);
    // 200 gives a 3000 ms show, so the early load begins at about 2000 ms and there is time to act
    // before the change.
    image_time = 200;
    ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
    ASSERT_TRUE(run_until([&] { return !showing(); }, 4000));  // a second image into the history
    ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
    // While the second image shows, entry 1 holds the first; a replay through force_previous_image
    // must pick this one.
    int before = image_history[1];
    // Waits for the early load to exist, so change() always lands after it.
    ASSERT_TRUE(run_until([&] { return !other_loads().empty(); }, 3000));
    int early = other_loads()[0];
    change();
    // The change must not stop the slideshow: the next image still reaches loading within 2000 ms.
    ASSERT_TRUE(run_until([&] { return image_state == kImageLoading; }, 2000));
    // The handle being loaded is a fresh one, not the early image reused.
    EXPECT_NE(image_handle, early);
    EXPECT_EQ(fake.images.count(early), 0u);  // released
    if (replay) {
      EXPECT_EQ(image_global_index, before);
    }
    ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
    // Once the new image shows, no second picture is left held.
    EXPECT_TRUE(other_loads().empty());
  }
  // Picture loads still held besides the shown image: the next image loaded early.
  std::vector<int> other_loads() const {
    std::vector<int> handles;
    for (const auto& [handle, image] : fake.images) {
      // rfind at position 0 is a prefix test: only loads whose path starts with /media/ count, so
      // other entries in the fake's table are left out.
      if (handle != image_handle && image.path.rfind("/media/", 0) == 0) handles.push_back(handle);
    }
    return handles;
  }
  // Frames until the shown image is released; the time it was on screen.
  int shown_for() {
    int t0 = -1;
    // Steps whole 17 ms frames for up to 60 s; the result is a multiple of 17, may pass the real
    // show time by about a frame, and is -1 if the image never left.
    for (int t = 0; t < 60000; t += 17) {
      bool was = showing();
      frame();
      if (was && t0 < 0) t0 = t;
      // Measured from the first frame that began showing to the frame after which it stopped:
      // showing from t = 0 and gone after the frame at 8415 gives 8415.
      if (was && !showing()) return t - t0;
    }
    return -1;
  }
};

TEST_F(PlaybackSlideshow, ShowsEachImageForItsTimeThenFadesAndChanges) {
  images(3);
  image_time = 60;  // 900 ms
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  int first = image_global_index;
  int cover_rose_at = -1;
  bool cleared = false;  // the program starts black
  int t = 0;
  // Runs until the image is released; cover_rose_at is the first frame, after the start-up black
  // has cleared, at which the image fade level rises again, the start of the fade to black.
  for (; t < 3000 && showing(); t += 17) {
    frame();
    cleared = cleared || fade_level[kFadeImage] == 0;
    if (cleared && cover_rose_at < 0 && fade_level[kFadeImage] > 0) cover_rose_at = t;
  }
  // Within one 17 ms frame of the 900 ms show time.
  EXPECT_GE(cover_rose_at, 900 - 17);
  EXPECT_LE(cover_rose_at, 900 + 17);
  EXPECT_GE(t - cover_rose_at, 150);  // the fade to black takes about 170 ms
  EXPECT_LE(t - cover_rose_at, 220);
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  // With three images the next pick differs, and the history moves the first image from entry 0 to
  // entry 1.
  EXPECT_NE(image_global_index, first);
  EXPECT_EQ(image_history[0], image_global_index);
  EXPECT_EQ(image_history[1], first);
  EXPECT_EQ(fake_count_draws("pivot") > 0, true);
}

TEST_F(PlaybackSlideshow, DefaultTimeIs8400MsOfVisibleUnpausedTime) {
  images(2);
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  // 8400 ms is the default stored time 560 times 15 ms; the 250 ms above it leaves room for the 17
  // ms frames.
  int ms = shown_for();
  EXPECT_GE(ms, 8400);
  EXPECT_LE(ms, 8400 + 250);
}

TEST_F(PlaybackSlideshow, PausedSlideshowHoldsTheImage) {
  images(2);
  image_time = 60;
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  // Paused for 3000 ms, over three times the 900 ms show, the image stays and its shown time stays
  // under 100 ms, so the pause stops the count.
  slideshow_paused = 1;
  run_ms(3000);
  EXPECT_TRUE(showing());
  EXPECT_LT(image_shown_ms, 100);
  slideshow_paused = 0;
  // Unpausing lets the remaining time run out.
  ASSERT_TRUE(run_until([&] { return !showing(); }, 2000));
}

TEST_F(PlaybackSlideshow, ImageWaitsBehindAMovieAndGetsItsFullTimeAfter) {
  images(2);
  add_media(1, 1, "a.mp4", 3000);
  image_time = 60;
  ASSERT_TRUE(run_until([&] { return media_state == kMediaMoviePlaying; }, 2000));
  ASSERT_TRUE(run_until([&] { return showing(); }, 2000));
  // While the movie plays the image stays on screen but none of its time is counted.
  run_ms(1500);
  EXPECT_TRUE(showing());
  EXPECT_EQ(image_shown_ms, 0);
  // Turning folder 1 off and recounting ends the movie.
  folder_mode[1] = 0;
  recount_library();  // the movie stops; the held image shows in full
  ASSERT_TRUE(run_until([&] { return media_state == kMediaIdle; }, 1000));
  EXPECT_TRUE(showing());
  int ms = shown_for();
  // The full 900 ms is counted after the movie, none of it having run during the 1500 ms behind
  // it.
  EXPECT_GE(ms, 900);
}

TEST_F(PlaybackSlideshow, ImageModeShowsImagesOverThePlayingMovie) {
  images(2);
  add_media(1, 1, "a.mp4", 20000);
  // image_mode 2 lets the image's time run under the playing movie, unlike the default of the
  // previous test.
  image_mode = 2;
  ASSERT_TRUE(run_until([&] { return media_state == kMediaMoviePlaying && showing(); }, 3000));
  run_ms(500);
  EXPECT_GT(image_shown_ms, 400);
}

TEST_F(PlaybackSlideshow, FiveFailuresInARowStopTheSlideshowForGood) {
  // The last field of FakeImageFile is the failure flag later cleared through file.fail.
  for (int i = 0; i < 3; i++) add_image(0, "bad" + std::to_string(i) + ".png", FakeImageFile{64, 48, 1, true});
  for (int failure = 1; failure <= 5; failure++) {
    // Each failure adds one to image_fail_count.
    ASSERT_TRUE(run_until([&] { return image_state == kImageFailed; }, 1000)) << failure;
    EXPECT_EQ(image_fail_count, failure);
    run_ms(500);
    EXPECT_EQ(image_state, kImageFailed);  // halted until a press and release
    press_and_release();
  }
  for (auto& [path, file] : fake.image_files) file.fail = false;  // repaired: too late
  run_ms(3000);
  // Three seconds after the repair nothing has loaded: the state is idle and the shared load slot
  // is empty.
  EXPECT_EQ(image_state, kImageIdle);
  EXPECT_EQ(load_kind, kLoadNone);
}

TEST_F(PlaybackSlideshow, SuccessResetsTheFailureCount) {
  add_image(0, "bad0.png", FakeImageFile{64, 48, 1, true});
  add_image(0, "bad1.png", FakeImageFile{64, 48, 1, true});
  for (int failure = 1; failure <= 4; failure++) {
    ASSERT_TRUE(run_until([&] { return image_state == kImageFailed; }, 1000)) << failure;
    EXPECT_EQ(image_fail_count, failure);
    // The fourth failure is left unacknowledged so that the repair comes before the fifth try.
    if (failure < 4) press_and_release();
  }
  for (auto& [path, file] : fake.image_files) file.fail = false;  // repaired before the fifth
  press_and_release();
  // The fifth try succeeds, and success sets the count back to 0.
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  EXPECT_EQ(image_fail_count, 0);
  for (auto& [path, file] : fake.image_files) file.fail = true;
  // Setting the shown time to the forced time ends the image at once, as the previous-image
  // command below does.
  image_shown_ms = image_forced_ms();
  ASSERT_TRUE(run_until([&] { return image_state == kImageFailed; }, 1000));
  EXPECT_EQ(image_fail_count, 1);  // the fifth failure in all, the first in a row
  press_and_release();
  // With the count at 1 the slideshow carries on after the press.
  ASSERT_TRUE(run_until([&] { return image_state == kImageLoading; }, 1000));
}

TEST_F(PlaybackSlideshow, FailedReplayIsFollowedByANewImageNotARetry) {
  images(4);
  // History entries 0 to 2 hold images 2, 1 and 0; cursor 1 makes the next pick a replay of image
  // 1, whose file fails.
  image_history[0] = 2;
  image_history[1] = 1;
  image_history[2] = 0;
  image_history_cursor = 1;  // replaying entry 1
  fake.image_files["/media/f0/p1.png"].fail = true;
  ASSERT_TRUE(run_until([&] { return image_state == kImageFailed; }, 1000));
  // The test expects next_handle to grow, so a larger value afterwards shows a new load was
  // started.
  int loads_before = fake.next_handle;
  press_and_release();
  ASSERT_TRUE(run_until([&] { return image_state == kImageLoading || showing(); }, 1000));
  // After the press the slideshow picks another image rather than retrying image 1.
  EXPECT_NE(image_global_index, 1);
  EXPECT_GT(fake.next_handle, loads_before);
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
}

TEST_F(PlaybackSlideshow, FailedLivePickIsNotRetried) {
  images(3);
  fake.image_files["/media/f0/p0.png"].fail = true;
  fake.image_files["/media/f0/p1.png"].fail = true;
  fake.image_files["/media/f0/p2.png"].fail = true;
  std::vector<int> failed;
  for (int i = 0; i < 3; i++) {
    ASSERT_TRUE(run_until([&] { return image_state == kImageFailed; }, 1000));
    failed.push_back(image_global_index);
    press_and_release();
  }
  // Only neighbouring failures are compared: each press leads to a different image than the one
  // that just failed.
  EXPECT_NE(failed[0], failed[1]);
  EXPECT_NE(failed[1], failed[2]);
}

TEST_F(PlaybackSlideshow, PreviousImageWalksBackThenForwardToLive) {
  images(6);
  image_time = 60;
  std::vector<int> shown;
  for (int i = 0; i < 3; i++) {
    ASSERT_TRUE(run_until([&] { return showing(); }, 2000));
    shown.push_back(image_global_index);
    ASSERT_TRUE(run_until([&] { return !showing(); }, 2000));
  }
  ASSERT_TRUE(run_until([&] { return showing(); }, 2000));
  shown.push_back(image_global_index);  // entry 0 now
  // The previous-image command: forced time, cursor from live to entry 1.
  image_shown_ms = image_forced_ms();
  image_history_cursor = 1;
  ASSERT_TRUE(run_until([&] { return !showing(); }, 1000));
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  // Entry 1 is the image shown before the current one, shown[2].
  EXPECT_EQ(image_global_index, shown[2]);
  ASSERT_TRUE(run_until([&] { return !showing(); }, 2000));  // time runs out: forward
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  EXPECT_EQ(image_global_index, shown[3]);
  // Moving forward from entry 1 lands on entry 0, cursor 0.
  EXPECT_EQ(image_history_cursor, 0);
  ASSERT_TRUE(run_until([&] { return !showing(); }, 2000));
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  // Leaving entry 0 returns to live picking, cursor -1.
  EXPECT_EQ(image_history_cursor, -1);
  EXPECT_EQ(image_history[0], image_global_index);  // a new pick, recorded at the front
  EXPECT_EQ(image_history[1], shown[3]);
}

TEST_F(PlaybackSlideshow, OneImageShowsAgainAndAgain) {
  images(1);
  image_time = 60;
  // Fifteen cycles with one image: every pick must be index 0.
  for (int i = 0; i < 15; i++) {
    ASSERT_TRUE(run_until([&] { return showing(); }, 2000));
    EXPECT_EQ(image_global_index, 0);
    // The recent-pick position must stay within 0 to 9 on each cycle and sit at 0 after the last.
    ASSERT_GE(image_recent_pick_pos, 0);
    ASSERT_LT(image_recent_pick_pos, 10);
    ASSERT_TRUE(run_until([&] { return !showing(); }, 2000));
  }
  EXPECT_EQ(image_recent_pick_pos, 0);
}

TEST_F(PlaybackSlideshow, ImagesVanishingReleaseTheShownImage) {
  images(2);
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  int handle = image_handle;
  // Turning folder 0 off and recounting leaves no images at all.
  folder_mode[0] = 0;
  recount_library();
  // One frame is enough for the shown image to be released.
  frame();
  EXPECT_EQ(image_state, kImageIdle);
  EXPECT_EQ(image_handle, -1);
  EXPECT_EQ(fake.images.count(handle), 0u);
  // With no images the state stays idle rather than trying to pick.
  run_ms(500);
  EXPECT_EQ(image_state, kImageIdle);
}

TEST_F(PlaybackSlideshow, ImageAndMediaLoadsTakeTurns) {
  add_image(0, "slow.png", FakeImageFile{64, 48, 20, false});
  add_media(1, 1, "a.mp4", 5000);
  for (int i = 0; i < 200; i++) {
    frame();
    // Counts loads in progress: the movie whose fake media is not yet loaded, plus an image in
    // loading; more than one in any frame would mean both held the load slot at once.
    int pending = (media_handle >= 0 && fake_media_find(media_handle) && !fake_media_find(media_handle)->loaded) +
                  (image_state == kImageLoading);
    ASSERT_LE(pending, 1) << "frame " << i;
  }
  // Within 200 frames both loads have finished, one after the other.
  EXPECT_TRUE(showing());
  EXPECT_EQ(media_state, kMediaMoviePlaying);
}

TEST_F(PlaybackSlideshow, ImageCaptionIsMeasuredWhenLoaded) {
  add_image(0, std::string(100, 'x') + ".png");
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  EXPECT_EQ(image_caption_width, 1536);  // 1900 px of text: capped
  EXPECT_EQ(image_caption_x, 0);
  EXPECT_EQ(image_caption_height, 38);
  EXPECT_NE(image_caption_handle, -1);
  EXPECT_EQ(image_width, 64);
  // The 64 by 48 image is fitted by its height: 1080 / 48 = 22.5.
  EXPECT_DOUBLE_EQ(image_fit, 1080.0 / 48);
}

TEST_F(PlaybackSlideshow, StoredImageTimeIsHeldToItsRange) {
  images(2);
  // Each stored value is held to 60..1060 and multiplied by 15 ms: INT_MIN, -5 and 59 give 900 ms,
  // 1061 gives 15900 ms, and INT_MAX / 10, whose product with 15 would pass INT_MAX, also gives
  // 15900 ms.
  struct Case {
    int stored, show_ms;
  } cases[] = {{INT_MAX / 10, 1060 * 15}, {INT_MIN, 60 * 15}, {-5, 60 * 15}, {59, 60 * 15},
               {60, 60 * 15}, {560, 560 * 15}, {1060, 1060 * 15}, {1061, 1060 * 15}};
  for (const auto& c : cases) {
    image_time = c.stored;
    EXPECT_EQ(image_show_ms(), c.show_ms) << c.stored;
    // In every case the forced time is 9999 ms above the show time.
    EXPECT_EQ(image_forced_ms(), c.show_ms + 9999) << c.stored;
  }
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  // A 17 ms frame added to INT_MAX - 5 would pass INT_MAX.
  image_shown_ms = INT_MAX - 5;
  frame();
  EXPECT_EQ(image_shown_ms, INT_MAX);  // the shown time stops at the top
}

// The next image is picked and loaded in the last second of the shown one, and taken
// by the pick with everything the pick records, so the cover has nothing to wait for.
TEST_F(PlaybackSlideshow, NextImageLoadsInTheLastSecondAndIsTakenByThePick) {
  images(6);
  image_time = 200;  // 3000 ms
  ASSERT_TRUE(run_until([&] { return showing(); }, 1000));
  int first = image_global_index;
  // Up to 1900 ms into the 3000 ms show nothing has been loaded early.
  ASSERT_TRUE(run_until([&] { return image_shown_ms >= 1900; }, 3000));
  EXPECT_TRUE(other_loads().empty());
  ASSERT_TRUE(run_until([&] { return !other_loads().empty(); }, 200));
  // The early load starts within about two frames after 2000 ms, the start of the last second.
  EXPECT_GE(image_shown_ms, 2000);
  EXPECT_LT(image_shown_ms, 2040);
  int early = other_loads()[0];
  EXPECT_EQ(fade_target[kFadeImage], 0);  // the shown image is not touched by it
  int last_pos = image_recent_pick_pos;
  ASSERT_TRUE(run_until([&] { return !showing(); }, 2000));
  EXPECT_EQ(image_recent_pick_pos, last_pos);  // nothing recorded before the pick
  EXPECT_EQ(image_history[0], first);
  // The frame after the release enters the pick state; the next frame's pick takes the early
  // handle and gives the slot to the image.
  frame();
  EXPECT_EQ(image_state, kImagePick);
  frame();
  EXPECT_EQ(image_state, kImageLoading);
  EXPECT_EQ(image_handle, early);
  EXPECT_EQ(load_kind, kLoadImage);
  EXPECT_NE(image_global_index, first);
  EXPECT_EQ(image_history[0], image_global_index);
  EXPECT_EQ(image_history[1], first);
  // The pick records the new index at the recent-pick position read before the release.
  EXPECT_EQ(image_recent_picks[last_pos], image_global_index);
  frame();
  // Already loaded, the image shows on the very next frame.
  EXPECT_TRUE(showing());
  EXPECT_TRUE(other_loads().empty());
}

TEST_F(PlaybackSlideshow, PreviousImageInTheLastSecondLetsTheEarlyImageGo) {
  // true: after the previous-image command the pick must be history entry 1.
  change_in_the_last_second([] { force_previous_image(); }, true);
}

TEST_F(PlaybackSlideshow, RescanInTheLastSecondLetsTheEarlyImageGo) {
  change_in_the_last_second([] { recount_library(); }, false);
}

TEST_F(PlaybackSlideshow, MovieFolderChosenInTheLastSecondLetsTheEarlyImageGo) {
  // Setting last_folder to 0 is the change here; only the release and a fresh load are checked,
  // not the index.
  change_in_the_last_second([] { last_folder = 0; }, false);
}

// The early pick and the change read the image time alike, also when the stored value
// is out of range: in a replay, the image loaded early is the one the change takes,
// when the time runs out by itself and when the next-image command forces it.
struct StoredImageTime {
  // The value put into image_time, out of range in every instantiated case.
  int image_time;
  // Whether force_next_image ends the replayed image instead of its time running out.
  bool forced;
};
// Lets gtest print a parameter as its value, with " forced" added, in failure messages.
void PrintTo(const StoredImageTime& c, std::ostream* os) { *os << c.image_time << (c.forced ? " forced" : ""); }
class PlaybackSlideshowStoredTime : public PlaybackSlideshow,
                                    public ::testing::WithParamInterface<StoredImageTime> {};

TEST_P(PlaybackSlideshowStoredTime, TheChangeTakesTheImageLoadedEarlyInAReplay) {
  images(6);
  image_time = GetParam().image_time;
  // Three full showings fill the history; 30000 ms covers the longest show, 15900 ms for values
  // held at the top.
  for (int i = 0; i < 3; i++) {
    ASSERT_TRUE(run_until([&] { return showing(); }, 2000));
    ASSERT_TRUE(run_until([&] { return !showing(); }, 30000));
  }
  ASSERT_TRUE(run_until([&] { return showing(); }, 2000));
  // The previous-image command moves the cursor to entry 1.
  force_previous_image();
  ASSERT_TRUE(run_until([&] { return !showing(); }, 2000));
  ASSERT_TRUE(run_until([&] { return showing(); }, 2000));
  ASSERT_EQ(image_history_cursor, 1);
  ASSERT_EQ(image_global_index, image_history[1]);
  if (GetParam().forced) force_next_image();
  // In the replay the early load still happens, whether the time runs out or the command forces
  // the change.
  ASSERT_TRUE(run_until([&] { return !other_loads().empty(); }, 30000));
  int early = other_loads()[0];
  ASSERT_TRUE(run_until([&] { return image_state == kImageLoading; }, 30000));
  // The change takes the early image, and it is entry 0's: the cursor moves forward from 1 to 0.
  EXPECT_EQ(image_handle, early);
  EXPECT_EQ(image_history_cursor, 0);
  EXPECT_EQ(image_global_index, image_history[0]);
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, PlaybackSlideshowStoredTime,
                         ::testing::Values(StoredImageTime{-1000, false}, StoredImageTime{100000, true},
                                           StoredImageTime{1061, true}, StoredImageTime{INT_MIN, false}),
                         [](const ::testing::TestParamInfo<StoredImageTime>& info) {
                           // Test names may hold only letters, digits and underscores, so a
                           // negative value becomes "minus" and its magnitude; widening to int64_t
                           // first keeps -INT_MIN from overflowing, giving
                           // minus2147483648_by_itself.
                           int t = info.param.image_time;
                           return (t < 0 ? "minus" + std::to_string(-int64_t(t)) : std::to_string(t)) +
                                  (info.param.forced ? "_forced" : "_by_itself");
                         });
