/*
 * Checks the fields the layout writes into every button record, in panel units where columns are
 * centred at 70, 210, 350, 490 and 630, 140 apart. The single buttons are checked from one table,
 * and the folder page as a grid of six columns repeated on five rows. Fields the layout leaves
 * alone must keep their starting values. Records the layout does not place must stay inactive with
 * no command, and such a record must draw and animate nothing even when given a picture and
 * pressed.
 */
#include "tests/ui/ui_fixture.h"

namespace {

// Expected layout of one record: panel centre, hit half width, command, first picture, folder row,
// and whether it sits on the bottom bar.
struct Placed {
  const char* name;
  const Button* b;
  int x, y, hit, command, picture, row, bottom;
};

constexpr int N = -1;  // no picture set by the layout

}  // namespace

TEST_F(UiTest, EveryButtonIsLaidOutInPanelUnits) {
  // Short aliases keep the table rows on one line; pictures are written as offsets from the first
  // icon.
  const Button* s = settings_buttons;
  const Button* f = folder_buttons;
  const Button* t = subtitle_buttons;
  const int I = kIconBase;
  // A hit half width of 70 covers the full 140-wide cell, so bar 0 at 70 spans 0..140 and meets
  // bar 1 at the seam 140, as the hit test expects. Width 63 leaves a gap between neighbours on
  // the first settings row. Value bars are placed at x 280, and the bar back is drawn there.
  const Placed table[] = {
      {"bar 0", &bar_buttons[0], 70, 210, 70, kCmdPreviousItem, N, 0, 1},
      {"bar 1", &bar_buttons[1], 210, 210, 70, kCmdSeekBack, I + 1, 0, 1},
      {"bar 2", &bar_buttons[2], 350, 210, 70, kCmdPause, I + 6, 0, 1},
      {"bar 3", &bar_buttons[3], 490, 210, 70, kCmdSeekForward, I + 3, 0, 1},
      {"bar 4", &bar_buttons[4], 630, 210, 70, kCmdNextItem, N, 0, 1},
      {"top 0", &top_buttons[0], 210, 70, 70, kCmdShowInfo, I + 59, 0, 0},
      {"top 1", &top_buttons[1], 350, 210, 70, kCmdVolumeDisplay, N, 0, 0},
      {"top 2", &top_buttons[2], 350, 70, 70, kCmdShowSettings, I + 9, 0, 0},
      {"top 3", &top_buttons[3], 490, 70, 70, kCmdShowFolders, I + 10, 0, 0},
      {"close", &close_button, 560, 70, 70, kCmdClosePage, I + 28, 0, 0},
      {"page up", &page_up_button, 350, 70, 70, kCmdOtherPageUp, I + 18, 0, 0},
      {"page down", &page_down_button, 350, 910, 70, kCmdOtherPageDown, I + 19, 0, 0},
      {"subtitles", &s[16], 70, 210, 63, kCmdSubtitles, I + 38, 0, 0},
      {"repeat", &s[17], 210, 210, 63, kCmdRepeat, I + 11, 0, 0},
      {"speed", &s[18], 350, 210, 63, kCmdSpeedUp, N, 0, 0},
      {"resume", &s[19], 490, 210, 63, kCmdResumeOnStart, N, 0, 0},
      {"topmost", &topmost_button, 630, 210, 63, kCmdAlwaysOnTop, N, 0, 0},
      {"image mode", &image_mode_button, 70, 350, 63, kCmdImageMode, N, 0, 0},
      {"fit", &s[2], 210, 350, 70, kCmdFitMode, N, 0, 0},
      {"frame", &s[3], 350, 350, 63, kCmdFrameMode, N, 0, 0},
      {"caption mode", &caption_mode_button, 490, 350, 70, kCmdCaptionMode, N, 0, 0},
      {"images only", &images_only_button, 630, 350, 70, kCmdImagesOnly, N, 0, 0},
      {"volume label", &s[4], 70, 490, 70, kCmdNone, I + 21, 0, 0},
      {"volume -", &s[5], 210, 490, 70, kCmdVolumeDown, I + 30, 0, 0},
      {"volume bar", &s[6], 280, 490, 70, kCmdValueBar, N, 0, 0},
      {"volume +", &s[7], 630, 490, 70, kCmdVolumeUp, I + 31, 0, 0},
      {"time label", &s[8], 70, 630, 70, kCmdNone, I + 22, 0, 0},
      {"time +50", &s[9], 210, 630, 70, kCmdImageTimeUp, I + 32, 0, 0},
      {"time bar", &s[10], 280, 630, 70, kCmdValueBar, N, 0, 0},
      {"time -50", &s[11], 630, 630, 70, kCmdImageTimeDown, I + 33, 0, 0},
      {"zoom label", &s[12], 70, 770, 70, kCmdNone, I + 23, 0, 0},
      {"zoom -", &s[13], 210, 770, 70, kCmdZoomOut, I + 34, 0, 0},
      {"zoom bar", &s[14], 280, 770, 70, kCmdValueBar, N, 0, 0},
      {"zoom +", &s[15], 630, 770, 70, kCmdZoomIn, I + 35, 0, 0},
      {"font label", &t[0], 70, 210, 70, kCmdNone, I + 24, 0, 0},
      {"font -", &t[1], 210, 210, 70, kCmdFontSmaller, I + 36, 0, 0},
      {"font bar", &t[2], 280, 210, 70, kCmdValueBar, N, 0, 0},
      {"font +", &t[3], 630, 210, 70, kCmdFontBigger, I + 37, 0, 0},
      {"alpha label", &t[4], 70, 350, 70, kCmdNone, I + 25, 0, 0},
      {"alpha -", &t[5], 210, 350, 70, kCmdCaptionAlphaDown, I + 36, 0, 0},
      {"alpha +", &t[7], 630, 350, 70, kCmdCaptionAlphaUp, I + 37, 0, 0},
      {"lines label", &t[8], 70, 490, 70, kCmdNone, I + 26, 0, 0},
      {"lines -", &t[9], 210, 490, 70, kCmdFewerLines, I + 36, 0, 0},
      {"lines +", &t[11], 630, 490, 70, kCmdMoreLines, I + 37, 0, 0},
      {"position label", &t[12], 70, 630, 70, kCmdNone, I + 27, 0, 0},
      {"position -", &t[13], 210, 630, 70, kCmdSubtitleLower, I + 36, 0, 0},
      {"position +", &t[15], 630, 630, 70, kCmdSubtitleRaise, I + 37, 0, 0},
      {"hold label", &t[16], 70, 770, 70, kCmdNone, I + 29, 0, 0},
      {"hold -", &t[17], 210, 770, 70, kCmdShorterHold, I + 36, 0, 0},
      {"hold bar", &t[18], 280, 770, 70, kCmdValueBar, N, 0, 0},
      {"hold +", &t[19], 630, 770, 70, kCmdLongerHold, I + 37, 0, 0},
      {"scroll up", &f[35], 350, 70, 70, kCmdScrollBack, I + 18, 0, 0},
      {"scroll down", &f[36], 350, 910, 70, kCmdScrollForward, I + 19, 0, 0},
      {"page number", &f[37], 140, 910, 70, kCmdPageNumber, N, 1, 0},
      {"rescan", &f[38], 560, 910, 70, kCmdRescan, I + 50, 0, 0},
      {"previous image", &image_prev_button, 210, 840, 70, kCmdPreviousImage, I + 0, 0, 0},
      {"slideshow pause", &slideshow_pause_button, 350, 840, 70, kCmdSlideshowPause, N, 0, 0},
      {"next image", &image_next_button, 490, 840, 70, kCmdNextImage, I + 4, 0, 0},
  };
  // Every listed record must be active and match its row; SCOPED_TRACE names the failing entry.
  for (const Placed& p : table) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.b->active, 1);
    EXPECT_EQ(p.b->panel_x, p.x);
    EXPECT_EQ(p.b->panel_y, p.y);
    EXPECT_EQ(p.b->hit_half_width, p.hit);
    EXPECT_EQ(p.b->command, p.command);
    EXPECT_EQ(p.b->images[0], p.picture);
    EXPECT_EQ(p.b->row, p.row);
    EXPECT_EQ(p.b->bottom_bar, p.bottom);
    // The fields the layout leaves alone keep their starting values.
    EXPECT_EQ(p.b->half_size, 70);
    EXPECT_EQ(p.b->size, 140);
    EXPECT_EQ(p.b->anim, 0);
    EXPECT_EQ(p.b->image_index, 0);
    EXPECT_EQ(p.b->scale, 1.0);
  }
  // These three records carry a second picture that their page switches to by state. For example,
  // with repeat_on 1 the settings page draws icon 12, which is the repeat button's second picture.
  EXPECT_EQ(bar_buttons[2].images[1], kIconBase + 2);
  EXPECT_EQ(settings_buttons[16].images[1], kIconBase + 39);
  EXPECT_EQ(settings_buttons[17].images[1], kIconBase + 12);
}

// Button 6k + j is column j of row k, centred at y 210 + 140k, so row 4 sits at 770. The widths
// give the overlaps the hit test relies on. Depth at 525 ± 42 covers 483..567, and select at 630 ±
// 70 covers 560..700. Open folder at 168 ± 52 covers 116..220, the span the split button divides
// at 168.
TEST_F(UiTest, FolderRowsRepeatSixColumnsOnFiveRows) {
  struct Column {
    int command, x, hit, picture;
  };
  const Column columns[6] = {{kCmdFolderMode, 70, 42, N},          {kCmdOpenFolder, 168, 52, N},
                             {kCmdPositionDown, 266, 42, kIconBase + 16}, {kCmdPositionUp, 434, 42, kIconBase + 17},
                             {kCmdFolderDepth, 525, 42, N},         {kCmdSelectRow, 630, 70, N}};
  for (int k = 0; k < 5; k++) {
    for (int j = 0; j < 6; j++) {
      const Button& b = folder_buttons[6 * k + j];
      SCOPED_TRACE("row " + std::to_string(k) + " column " + std::to_string(j));
      EXPECT_EQ(b.active, 1);
      EXPECT_EQ(b.command, columns[j].command);
      EXPECT_EQ(b.panel_x, columns[j].x);
      EXPECT_EQ(b.panel_y, 210 + 140 * k);
      EXPECT_EQ(b.hit_half_width, columns[j].hit);
      EXPECT_EQ(b.images[0], columns[j].picture);
      EXPECT_EQ(b.row, k);
    }
  }
}

TEST_F(UiTest, SpareRecordsStayInactiveAndDrawNothing) {
  // These records lie between the placed ones and are never placed by the layout, so they must
  // keep command 0 and stay inactive.
  for (const Button* b : {&settings_buttons[0], &settings_buttons[1], &folder_buttons[30], &folder_buttons[31],
                          &folder_buttons[32], &folder_buttons[33], &folder_buttons[34], &folder_buttons[39]}) {
    EXPECT_EQ(b->active, 0);
    EXPECT_EQ(b->command, 0);
  }
  // A copy is updated, so giving it a picture doesn't change the shared table that other tests
  // read.
  Button spare = folder_buttons[39];
  spare.images[0] = kIconBase;
  // The pointer is at the panel origin with the left button held. Even so, an inactive record must
  // produce no draw and must not start a press animation.
  point_at(0, 0);
  left_held = 1;
  button_update(spare);
  EXPECT_TRUE(fake.draws.empty());
  EXPECT_EQ(spare.anim, 0);
}
