#include "display/fade.h"
#include "display/placement.h"
#include "playback/picking.h"
#include "playback/slideshow.h"
#include "subtitles/subtitles.h"
#include "tests/ui/ui_fixture.h"

namespace {

class MenuTest : public UiTest {
 protected:
  // One frame of the interface with the mouse where the main loop read it.
  int frame(int x, int y, int left = 0) {
    mouse_x = x;
    mouse_y = y;
    mouse_left = left;
    fake_clear_draws();
    return ui_update();
  }
  // Frames with the pointer at rest until the menu hides; -1 when it stays.
  int frames_until_hidden(int x, int y) {
    for (int n = 1; n <= 300; n++) {
      frame(x, y);
      if (menu_timer == 0) return n;
    }
    return -1;
  }
  bool panels_on_screen() const {
    for (const FakeDraw& d : fake.draws) {
      if (d.target == kBackBuffer && (d.image == kTopPanel || d.image == kBarPanel || d.image == kPagePanel)) return true;
    }
    return false;
  }
  static int order_of(int image) {
    for (size_t i = 0; i < fake.draws.size(); i++) {
      if (fake.draws[i].image == image) return static_cast<int>(i);
    }
    return -1;
  }
  static int order_of_op(const char* op) {
    for (size_t i = 0; i < fake.draws.size(); i++) {
      if (fake.draws[i].op == op) return static_cast<int>(i);
    }
    return -1;
  }
};

}  // namespace

TEST_F(MenuTest, AMovingPointerShowsTheMenuAndItHides500MsAfterItRests) {
  const int x = 100, y = 540;  // outside both bands
  frame(x, y);
  EXPECT_EQ(menu_timer, 500 - 17);
  EXPECT_TRUE(panels_on_screen());
  // 483 ms left after the frame of the movement: hidden in the 29th frame at rest (493 ms).
  EXPECT_EQ(frames_until_hidden(x, y), 29);
  EXPECT_FALSE(panels_on_screen());
  frame(x, y);
  EXPECT_EQ(menu_timer, 0);
  frame(x + 1, y);
  EXPECT_GT(menu_timer, 0);
}

TEST_F(MenuTest, APointerRestingInABandKeepsTheMenu) {
  struct Case {
    int x, y;
    bool kept;
  } cases[] = {
      {700, 100, true},          {700 - 259, 100, true}, {700 + 259, 219, true},  {700 + 260, 100, false},
      {700 - 260, 100, false},   {700, 220, false},      {700, 1080 - 220, true}, {700, 1080 - 1, true},
      {700, 1080 - 221, false},  {700, 540, false},
  };
  for (const Case& c : cases) {
    menu_timer = 0;
    frame(c.x, c.y);  // a movement wakes it
    EXPECT_EQ(frames_until_hidden(c.x, c.y) == -1, c.kept) << c.x << "," << c.y;
  }
}

TEST_F(MenuTest, APointerOnOrOutsideTheEdgeNeverWakesTheMenu) {
  for (int y : {300, 310, 320}) frame(0, y, 1);
  EXPECT_EQ(menu_timer, 0);
  for (int x : {300, 310, 320}) frame(x, 0);
  EXPECT_EQ(menu_timer, 0);
  for (int x : {1400, 1500}) frame(x, 540, 1);
  EXPECT_EQ(menu_timer, 0);
  frame(1, 1);
  EXPECT_GT(menu_timer, 0);
}

// The kit reports a pointer that left the window as away; whatever the window's size,
// that place is in no band, so the menu hides as for a pointer at rest.
TEST_F(MenuTest, APointerThatLeftThroughABandLetsTheMenuHide) {
  const int sizes[][2] = {{1400, 1080}, {720, 720}, {3840, 2160}, {1200, 675}};
  for (const auto& size : sizes) {
    use_layout(size[0], size[1]);
    for (const int y : {1, usable_height - 1}) {
      SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1] << " y " << y);
      menu_timer = 0;
      frame(centre_x, y);
      EXPECT_EQ(frames_until_hidden(centre_x, y), -1);  // kept while it rests in the band
      // 483 ms were left after the last frame in the band: hidden in the 29th frame away.
      EXPECT_EQ(frames_until_hidden(kPointerAway, kPointerAway), 29);
    }
  }
}

// The main loop rests on a still screen until the menu's time is up; what holds the menu
// up then holds it through the frame that ends the rest, however late that frame comes.
TEST_F(MenuTest, WhatHoldsTheMenuUpHoldsItThroughTheFrameAfterARest) {
  struct Case {
    const char* what;
    int x, y, page;
    bool kept;
  } cases[] = {
      {"top band", 700, 100, kPageControlBar, true},
      {"bottom band", 700, 1080 - 4, kPageControlBar, true},
      {"open page", 100, 540, kPageFolders, true},
      {"at rest outside the bands", 100, 540, kPageControlBar, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    menu_page = c.page;
    for (const int rest_ms : {483, 520, 900}) {
      menu_timer = 0;
      frame(c.x + 1, c.y);  // a movement wakes it
      frame(c.x, c.y);      // and the last one leaves 483 ms
      frame_ms = rest_ms;
      frame(c.x, c.y);
      EXPECT_EQ(panels_on_screen(), c.kept) << rest_ms;
      EXPECT_EQ(menu_timer > 0, c.kept) << rest_ms;
      frame_ms = 17;
    }
  }
  menu_page = kPageControlBar;
}

TEST_F(MenuTest, AHeldButtonWakesTheMenuWithoutMovement) {
  frame(100, 540);
  frames_until_hidden(100, 540);
  frame(100, 540, 1);
  EXPECT_GT(menu_timer, 0);
}

TEST_F(MenuTest, APressOnTheHiddenBarWakesTheMenuAndPressesTheButtonInOneFrame) {
  frame(900, 700);
  frames_until_hidden(900, 700);
  const int x = client_x(210), y = client_y_bar(210);
  last_pointer_x = x;  // no movement: the press alone wakes it
  last_pointer_y = y;
  EXPECT_EQ(frame(x, y, 1), kCmdSeekBack);
  EXPECT_EQ(bar_buttons[1].anim, 120);
  EXPECT_TRUE(panels_on_screen());
}

TEST_F(MenuTest, TheFrameOfAWindowSwitchKeepsTheMenuHiddenAndTheJumpIsNoMovement) {
  frame(900, 700);
  EXPECT_GT(menu_timer, 0);
  menu_timer = -1;  // as the main loop leaves it after the switch
  frame(200, 30);   // the pointer jumped, even into a band
  EXPECT_EQ(menu_timer, 0);
  EXPECT_FALSE(panels_on_screen());
  frame(200, 30);
  EXPECT_EQ(menu_timer, 0);
}

TEST_F(MenuTest, AnOpenPageStaysShownAndDimsThePicture) {
  menu_page = kPageFolders;
  fade_level[kFadeImage] = 0;
  for (int i = 0; i < 200; i++) frame(100, 540);
  EXPECT_EQ(menu_timer, 483);
  EXPECT_EQ(fade_level[kFadeImage], 1500);
  // The panel goes over the cover; the page panel alone is put on the screen.
  const int box = order_of_op("box");
  const int panel = order_of(kPagePanel);
  ASSERT_GE(box, 0);
  EXPECT_GT(panel, box);
  const FakeDraw& d = fake.draws[panel];
  EXPECT_EQ(d.op, "pivot");
  EXPECT_EQ(d.v[0], centre_x);
  EXPECT_EQ(d.v[1], 0);
  EXPECT_EQ(d.v[2], 350);
  EXPECT_EQ(d.v[3], 0);
  EXPECT_EQ(d.v[4], ui_scale);
  EXPECT_EQ(order_of(kTopPanel), -1);
}

TEST_F(MenuTest, TheControlViewHangsTheTopPanelAndStandsTheBarOnTheBottom) {
  use_layout(1280, 720);
  frame(300, 300);
  const FakeDraw& top = fake.draws.at(order_of(kTopPanel));
  const FakeDraw& bar = fake.draws.at(order_of(kBarPanel));
  EXPECT_LT(order_of(kTopPanel), order_of(kBarPanel));
  const double top_expected[5] = {640, 0, 350, 0, 720 / 1080.0};
  const double bar_expected[5] = {640, 720, 350, 280, 720 / 1080.0};
  for (int i = 0; i < 5; i++) {
    EXPECT_NEAR(top.v[i], top_expected[i], 1e-6) << i;
    EXPECT_NEAR(bar.v[i], bar_expected[i], 1e-6) << i;
  }
}

TEST_F(MenuTest, AKeyWhileTheButtonIsHeldOnASleepingMenuIsRefused) {
  struct Case {
    int left, timer;
    bool refused;
  } cases[] = {{1, 0, true}, {1, 199, true}, {1, 200, false}, {0, 0, false}};
  for (const Case& c : cases) {
    menu_timer = c.timer;
    command_cooldown = 300;  // a key clears a running cooldown
    pending_command = kCmdQuit;  // carried out by the main loop, no cooldown of its own
    frame(100, 540, c.left);
    EXPECT_EQ(pending_command, kNoPendingCommand);
    EXPECT_EQ(command_cooldown > 0, c.refused) << c.left << " " << c.timer;
  }
}

TEST_F(MenuTest, AVolumeFlashKeepsTheMenuForItsFirstHalf) {
  frame(100, 540);
  volume_flash_ms = 1000;
  int shown = 1;
  while (frame(100, 540), menu_timer > 0) shown++;
  // 1000 ms of flash counted while drawn, the menu kept while 500 or more remain, then 500 ms.
  EXPECT_GE(shown * 17, 1000 - 17);
  EXPECT_LE(shown * 17, 1000 + 34);
  EXPECT_EQ(volume_flash_ms, 0);
}

TEST_F(MenuTest, HoldCountersRunWhileTheButtonIsDown) {
  for (int i = 0; i < 3; i++) frame(100, 540, 1);
  EXPECT_EQ(hold_frames, 3);
  EXPECT_EQ(hold_ms, 51);
  EXPECT_EQ(left_held, 1);
  frame(100, 540, 0);
  EXPECT_EQ(hold_frames, 0);
  EXPECT_EQ(hold_ms, 0);
  EXPECT_EQ(left_held, 0);
}

TEST_F(MenuTest, AFrameNotDrawnStillCountsAndHitTests) {
  draw_this_frame = 0;
  EXPECT_EQ(frame(client_x(630), client_y_bar(200), 1), kCmdNextItem);
  EXPECT_GT(menu_timer, 0);
  EXPECT_TRUE(fake.draws.empty());
}

TEST_F(MenuTest, CaptionsAreSqueezedToTheUsableWidthNeverCut) {
  caption_mode = 3;
  caption_alpha = 155;
  media_state = kMediaSoundPlaying;
  caption_wide_handle = 7001;
  caption_height = 40;
  caption_x = 30;
  image_state = kImageShowing;
  image_caption_handle = 7002;
  image_caption_height = 40;
  image_caption_x = 100;
  struct Case {
    int w, caption_width;
    double fit;
  } cases[] = {{1400, 1000, 1.0}, {1400, 1400, 1400.0f / 1400}, {1400, 2800, 1400.0f / 2800},
               {2000, 1537, 1.0}, {2000, 1538, 1538.0f / 1538}, {2000, 3076, 1538.0f / 3076}};
  for (const Case& c : cases) {
    use_layout(c.w, 1080);
    caption_width = c.caption_width;
    image_caption_width = c.caption_width;
    frame(100, 540);
    const FakeDraw media = fake.draws.at(order_of(7001));
    const FakeDraw image = fake.draws.at(order_of(7002));
    EXPECT_EQ(media.op, "pivot_xy");
    EXPECT_DOUBLE_EQ(media.v[4], c.fit * ui_scale) << c.w << " " << c.caption_width;
    EXPECT_DOUBLE_EQ(media.v[5], ui_scale);
    EXPECT_EQ(media.v[2], 30 - 10);
    EXPECT_EQ(media.v[3], -10);
    EXPECT_EQ(media.opacity, 155);
    EXPECT_DOUBLE_EQ(image.v[4], c.fit * ui_scale);
    EXPECT_EQ(image.v[0], usable_width);
    EXPECT_EQ(image.v[1], usable_height);
    EXPECT_EQ(image.v[2], 1546 - 100);
    EXPECT_EQ(image.v[3], 50);
    // Both lie under the fade cover.
    EXPECT_LT(order_of(7002), order_of_op("box"));
  }
}

TEST_F(MenuTest, EachCaptionShowsOnlyInItsModesAndStates) {
  caption_wide_handle = 7001;
  caption_height = 40;
  caption_width = 100;
  image_caption_handle = 7002;
  image_caption_height = 40;
  image_caption_width = 100;
  image_state = kImageShowing;
  struct Case {
    int mode, media, image_mode_value;
    bool media_caption, image_caption;
  } cases[] = {
      {0, kMediaSoundPlaying, 0, false, false}, {1, kMediaSoundPlaying, 0, true, false},
      {2, kMediaSoundPlaying, 0, false, true},  {3, kMediaMoviePlaying, 0, true, false},
      {3, kMediaMoviePlaying, 1, true, true},   {3, kMediaMovieLoading, 0, false, false},
      {3, kMediaIdle, 0, false, true},          {4, kMediaSoundPlaying, 0, false, false},
  };
  for (const Case& c : cases) {
    caption_mode = c.mode;
    media_state = c.media;
    image_mode = c.image_mode_value;
    frame(100, 540);
    EXPECT_EQ(order_of(7001) >= 0, c.media_caption) << c.mode << " " << c.media << " " << c.image_mode_value;
    EXPECT_EQ(order_of(7002) >= 0, c.image_caption) << c.mode << " " << c.media << " " << c.image_mode_value;
  }
}
