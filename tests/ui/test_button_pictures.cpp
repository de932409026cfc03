/*
 * Checks which pictures buttons draw for the state they read, such as pause, modes, settings
 * toggles and the settings of each folder row. Stored values outside their range must show the
 * first picture and stay as stored. It also checks composite drawing on the folder page:
 * split-button cells, offset and count digits, change marks on the select button, and row labels
 * made lazily. Further checks cover value bars turning page values into the anim they draw with,
 * and pictures that switch one frame late. Drawing goes into the fake recorder, so each check
 * clears it, draws, and then looks up operations by image handle, operation name or coordinates.
 */
#include <cstring>
#include <functional>

#include "display/placement.h"
#include "library/scan.h"
#include "playback/picking.h"
#include "playback/volume.h"
#include "subtitles/subtitles.h"
#include "tests/ui/ui_fixture.h"

namespace {

// The picture drawn centred on the button in one call without a press.
int centred_picture(Button& b) {
  fake_clear_draws();
  // Releasing the left button first means the update draws without pressing, so anim and scale
  // don't change the picture or how it is drawn.
  left_held = 0;
  button_update(b);
  // Only the "pivot" operation at the button's own panel centre counts as its main picture;
  // digits, cells and marks are drawn elsewhere.
  for (const FakeDraw& d : fake.draws) {
    if (d.op == "pivot" && d.v[0] == b.panel_x && d.v[1] == b.panel_y) return d.image;
  }
  // -1 means nothing was drawn at the centre, and it matches no expected picture.
  return -1;
}

// One picture case: the button, a lambda that sets the state the button reads, and the picture
// expected at its centre.
struct Chosen {
  const char* what;
  Button* b;
  std::function<void()> set;
  int picture;
};

}  // namespace

TEST_F(UiTest, PicturesFollowTheStateAndStoredValuesOutOfRangeShowTheirFirstPicture) {
  const int I = kIconBase;
  Button* row0 = folder_buttons;
  // Out-of-range values fall back to the first picture of their set. Speed index 3 and -1 both
  // draw I + 40, as index 0 does, and row mode 3 or -100 draws I + 13, as mode 0 does. Fit mode is
  // the exception: 3 and -1 draw I + 68, the picture for mode 2.
  const Chosen cases[] = {
      {"previous", &bar_buttons[0], [] { paused = 0; }, I + 0},
      {"previous paused", &bar_buttons[0], [] { paused = 1; }, I + 55},
      {"next", &bar_buttons[4], [] { paused = 0; }, I + 4},
      {"next paused", &bar_buttons[4], [] { paused = 1; }, I + 56},
      {"speed 0", &settings_buttons[18], [] { movie_speed_index = 0; }, I + 40},
      {"speed 2", &settings_buttons[18], [] { movie_speed_index = 2; }, I + 42},
      {"speed 3", &settings_buttons[18], [] { movie_speed_index = 3; }, I + 40},
      {"speed -1", &settings_buttons[18], [] { movie_speed_index = -1; }, I + 40},
      {"resume off", &settings_buttons[19], [] { resume_on_start = 0; }, I + 45},
      {"resume on", &settings_buttons[19], [] { resume_on_start = 1; }, I + 46},
      {"resume 40", &settings_buttons[19], [] { resume_on_start = 40; }, I + 45},
      {"on top off", &topmost_button, [] { always_on_top = 0; }, I + 48},
      {"on top on", &topmost_button, [] { always_on_top = 1; }, I + 49},
      {"on top -7", &topmost_button, [] { always_on_top = -7; }, I + 48},
      {"slideshow running", &slideshow_pause_button, [] { slideshow_paused = 0; }, I + 53},
      {"slideshow paused", &slideshow_pause_button, [] { slideshow_paused = 1; }, I + 54},
      {"image mode 2", &image_mode_button, [] { image_mode = 2; }, I + 62},
      {"image mode 3", &image_mode_button, [] { image_mode = 3; }, I + 60},
      {"image mode -1", &image_mode_button, [] { image_mode = -1; }, I + 60},
      {"frame mode 1", &settings_buttons[3], [] { frame_mode = 1; }, I + 64},
      {"frame mode 1000", &settings_buttons[3], [] { frame_mode = 1000; }, I + 63},
      {"fit mode 2", &settings_buttons[2], [] { fit_mode = 2; }, I + 68},
      {"fit mode 3 fills the window as 2 does", &settings_buttons[2], [] { fit_mode = 3; }, I + 68},
      {"fit mode -1 likewise", &settings_buttons[2], [] { fit_mode = -1; }, I + 68},
      {"caption mode 3", &caption_mode_button, [] { caption_mode = 3; }, I + 73},
      {"caption mode 4", &caption_mode_button, [] { caption_mode = 4; }, I + 70},
      {"images only on", &images_only_button, [] { images_only = 1; }, I + 76},
      {"images only 9", &images_only_button, [] { images_only = 9; }, I + 75},
      {"row mode 0", &row0[0], [] { folder_mode[0] = 0; }, I + 13},
      {"row mode 2", &row0[0], [] { folder_mode[0] = 2; }, I + 15},
      {"row mode 3", &row0[0], [] { folder_mode[0] = 3; }, I + 13},
      {"row mode -100", &row0[0], [] { folder_mode[0] = -100; }, I + 13},
      {"row mode selected", &row0[0], [] { selected_row = 0; folder_mode[0] = 2; }, I + 18},
      {"depth 1", &row0[4], [] { folder_depth[0] = 1; }, I + 52},
      {"depth 2", &row0[4], [] { folder_depth[0] = 2; }, I + 74},
      {"depth 3", &row0[4], [] { folder_depth[0] = 3; }, I + 51},
      {"depth selected", &row0[4], [] { selected_row = 0; }, I + 43},
      {"depth selected and armed", &row0[4], [] { selected_row = 0; delete_row = 0; }, I + 44},
      {"depth armed elsewhere", &row0[4], [] { selected_row = 0; delete_row = 3; }, I + 43},
      {"select", &row0[5], [] {}, I + 57},
      {"select selected", &row0[5], [] { selected_row = 0; }, I + 28},
      {"position -", &row0[2], [] {}, I + 16},
      {"position +", &row0[3], [] { selected_row = 0; }, I + 17},
  };
  for (const Chosen& c : cases) {
    SCOPED_TRACE(c.what);
    // These three globals are reset on every pass, so each lambda only states what differs; every
    // other value keeps what earlier cases wrote.
    paused = 0;
    selected_row = -1;
    delete_row = -1;
    c.set();
    EXPECT_EQ(centred_picture(*c.b), c.picture);
  }
  // The stored values are kept as read.
  EXPECT_EQ(image_mode, -1);
  EXPECT_EQ(frame_mode, 1000);
  EXPECT_EQ(folder_mode[0], 2);
  EXPECT_EQ(images_only, 9);
}

TEST_F(UiTest, TheSplitButtonShowsRarityAndIntervalCellsWithinTheSheet) {
  selected_row = 0;
  struct Case {
    int rarity, interval, rarity_cell, interval_cell;
  } cases[] = {{0, 0, 24, 11}, {5, 8, 29, 19}, {6, 9, 24, 11}, {-1, -2, 24, 11}, {3, 4, 27, 15}};
  for (const Case& c : cases) {
    folder_rarity[0] = c.rarity;
    folder_interval[0] = c.interval;
    fake_clear_draws();
    button_update(folder_buttons[1]);
    EXPECT_TRUE(drawn(kCellBase + c.rarity_cell)) << c.rarity;
    EXPECT_TRUE(drawn(kCellBase + c.interval_cell)) << c.interval;
    // The two cells are the only centred pivot draws; the row's label goes through "pivot_xy" at a
    // smaller size.
    EXPECT_EQ(fake_count_draws("pivot"), 2);
    EXPECT_EQ(draws_of(kLabelBase).at(0).op, "pivot_xy");  // the label, shrunk
  }
}

// A label left to be made is made when its row is first drawn, from the row's folder,
// and drawn; drawn again it is not made again, and a frame that draws nothing makes none.
TEST_F(UiTest, AFolderRowMakesItsLabelWhenFirstDrawn) {
  // Row 2 gets a folder path and row 3 stays free; refreshing both marks their labels due rather
  // than making them.
  strcpy(folder_path[2], "/media/Shows");
  refresh_folder_label(2);
  refresh_folder_label(3);  // a free row: "-"
  menu_page = kPageFolders;
  // With draw_this_frame cleared, draw_menu_page draws nothing, and the label must stay kLabelDue.
  draw_this_frame = 0;
  draw_menu_page();
  EXPECT_EQ(folder_label[2], kLabelDue) << "a frame that draws nothing makes no label";
  draw_this_frame = 1;
  fake_clear_draws();
  draw_menu_page();
  // The due marker has been replaced by a handle, which must not be negative.
  const int shows = folder_label[2];
  ASSERT_GE(shows, 0);
  auto text_into = [](int handle) {
    std::string text = "<none>";
    for (const FakeDraw& d : fake.draws) {
      if (d.op == "text" && d.target == handle) text = d.text;
    }
    return text;
  };
  // The label text is the last part of the path, "Shows".
  EXPECT_EQ(text_into(shows), "Shows");
  EXPECT_EQ(text_into(folder_label[3]), "-");
  EXPECT_FALSE(draws_of(shows).empty()) << "made and drawn in the same frame";
  fake_clear_draws();
  // A third frame must write no text at all, keep the same handle, and still draw the label.
  draw_menu_page();
  EXPECT_EQ(folder_label[2], shows);
  EXPECT_EQ(fake_count_draws("text"), 0);
  EXPECT_FALSE(draws_of(shows).empty());
}

TEST_F(UiTest, TheSelectedRowsPositionButtonShowsOffsetAndCounts) {
  selected_row = 0;
  media_count[0] = 12;
  image_count[0] = 345;
  struct Case {
    int offset, cell;  // -1: no offset cell
  } cases[] = {{0, 39}, {-9, 30}, {9, 48}, {10, -1}, {-10, -1}};
  for (const Case& c : cases) {
    folder_volume_offset[0] = c.offset;
    fake_clear_draws();
    button_update(folder_buttons[2]);
    int offset_cells = 0;
    for (const FakeDraw& d : fake.draws) {
      if (d.op == "draw" && d.image >= kCellBase + 30 && d.image <= kCellBase + 49) {
        offset_cells++;
        EXPECT_EQ(d.image, kCellBase + c.cell);
        // The offset cell sits 61 right of and 23 above the centre of row 0's position button at
        // (266, 210).
        EXPECT_EQ(d.v[0], 266 + 61);
        EXPECT_EQ(d.v[1], 210 - 23);
      }
    }
    EXPECT_EQ(offset_cells, c.cell < 0 ? 0 : 1) << c.offset;
    EXPECT_TRUE(drawn(kSmallBase + 10));
    EXPECT_TRUE(drawn(kSmallBase + 11));
    EXPECT_EQ(draws_of(kSmallBase + 1).size(), 1u);  // the 1 of 12
    EXPECT_EQ(draws_of(kSmallBase + 3).size(), 1u);  // the 3 of 345
  }
}

TEST_F(UiTest, AnUnselectedRowShowsPositionAndMinutesReached) {
  media_count[1] = 40;
  folder_position[1] = 6;
  folder_interval[1] = 2;
  // folder_position 6 is shown as 7, and 185 seconds shows as the small digit 3.
  folder_resume_seconds[1] = 185;  // 3 whole minutes
  current_folder = 4;
  Button& b = folder_buttons[6 + 2];
  fake_clear_draws();
  button_update(b);
  ASSERT_EQ(fake_count_draws("centred"), 1);  // "7" scaled
  // Cell 7 is drawn at 266 + 102 - 17 = 351.
  EXPECT_EQ(draws_of(kCellBase + 7).at(0).v[0], 266 + 102 - 17);
  EXPECT_EQ(draws_of(kSmallBase + 3).size(), 1u);
  // The folder now playing shows its minutes only while its position is the item playing.
  current_folder = 1;
  // The index playing, 5, differs from the row's position, 6, so the minutes disappear.
  current_index = 5;
  fake_clear_draws();
  button_update(b);
  EXPECT_FALSE(drawn(kSmallBase + 3));
  // With no media in the folder, the row shows cell 0 in place of position + 1.
  media_count[1] = 0;
  fake_clear_draws();
  button_update(b);
  EXPECT_TRUE(drawn(kCellBase + 0));
  EXPECT_FALSE(drawn(kCellBase + 7));
}

TEST_F(UiTest, TheSelectButtonMarksEachChangedSetting) {
  Button& b = folder_buttons[5];
  struct Case {
    int rarity, interval, offset;
    int marks;
  } cases[] = {
      {0, 0, 0, 0}, {1, 0, 0, 1}, {0, 3, -2, 2},
      // Out of range, rarity and interval behave as 0; an offset beyond 9 still counts
      // (the tag volume clamps the sum it is part of).
      {9, 0, 0, 0}, {6, 9, 0, 0}, {-1, -2, 0, 0}, {99, -1, 77, 1}, {5, 8, 9, 3}};
  for (const Case& c : cases) {
    folder_rarity[0] = c.rarity;
    folder_interval[0] = c.interval;
    folder_volume_offset[0] = c.offset;
    fake_clear_draws();
    button_update(b);
    // One mark is drawn for each of rarity, interval and offset that differs from 0. For example,
    // {0, 3, -2} gives 2 marks, and {99, -1, 77} gives 1, since only the offset counts.
    EXPECT_EQ(static_cast<int>(draws_of(kCellBase + 22).size()), c.marks);
  }
  // The last case, {5, 8, 9}, changes all three settings, so three marks can be read; their x
  // steps by 33 from 633.
  const std::vector<FakeDraw> marks = draws_of(kCellBase + 22);
  EXPECT_EQ(marks[0].v[0], 633);
  EXPECT_EQ(marks[0].v[1], 219);
  EXPECT_EQ(marks[1].v[0], 666);
  EXPECT_EQ(marks[1].v[1], 204);
  EXPECT_EQ(marks[2].v[0], 699);
  EXPECT_EQ(marks[2].v[2], 70);  // drawn about the button's own pivot
}

TEST_F(UiTest, RowsPastTheFolderTableReadNoLabelCountOrSetting) {
  // The page-2 handlers keep row in 0..24; whatever it holds, the drawing stays inside the tables.
  menu_page = kPageFolders;
  for (int bad : {25, 29, 1000, -1, -600}) {
    for (int k = 0; k < 5; k++) {
      for (int j = 0; j < 6; j++) folder_buttons[6 * k + j].row = bad;
    }
    // The selected and delete rows get the same bad value, so the branches for a selected row and
    // for a row armed for deletion are probed too.
    selected_row = bad;
    delete_row = bad;
    fake_clear_draws();
    left_held = 0;
    draw_menu_page();
    for (const FakeDraw& d : fake.draws) {
      EXPECT_FALSE(d.image >= kLabelBase && d.image < kLabelBase + kFolderSlots) << bad;
      EXPECT_FALSE(d.image >= kSmallBase && d.image < kSmallBase + kSmallDigitCount) << bad;
    }
    // The five mode buttons draw the picture for mode 0 and the five select buttons draw the
    // unselected picture, whatever the bad row holds.
    EXPECT_EQ(draws_of(kIconBase + 13).size(), 5u);  // mode as off
    EXPECT_EQ(draws_of(kIconBase + 57).size(), 5u);  // not selectable
  }
}

TEST_F(UiTest, PagesPickTheSecondPictureForTheNextFrame) {
  menu_page = kPageSettings;
  repeat_on = 1;
  subtitles_on = 0;
  // The first draw picks the picture and the second shows it, so each check clears the recorder
  // after one draw and inspects the next.
  draw_menu_page();
  fake_clear_draws();
  draw_menu_page();
  EXPECT_TRUE(drawn(kIconBase + 12));
  EXPECT_TRUE(drawn(kIconBase + 39));
  repeat_on = 0;
  subtitles_on = 1;
  draw_menu_page();
  fake_clear_draws();
  draw_menu_page();
  EXPECT_TRUE(drawn(kIconBase + 11));
  EXPECT_TRUE(drawn(kIconBase + 38));

  // Pause shows from the frame after it begins and goes one frame after it ends.
  menu_page = kPageControlBar;
  paused = 1;
  fake_clear_draws();
  draw_menu_page();
  // Icon 6 is pause's first picture and icon 2 its second, so the switch shows one draw late in
  // both directions.
  EXPECT_TRUE(drawn(kIconBase + 6));
  fake_clear_draws();
  draw_menu_page();
  EXPECT_TRUE(drawn(kIconBase + 2));
  paused = 0;
  fake_clear_draws();
  draw_menu_page();
  EXPECT_TRUE(drawn(kIconBase + 2));
  fake_clear_draws();
  draw_menu_page();
  EXPECT_TRUE(drawn(kIconBase + 6));
}

TEST_F(UiTest, ValueBarsShowThePageValues) {
  menu_page = kPageSettings;
  volume = 35;
  image_time = 560;
  zoom_percent = 100;
  draw_menu_page();
  // Drawing converts page values into anim: volume 35 stays 35, image time 560 becomes 50, and
  // zoom 100 becomes 50.
  EXPECT_EQ(settings_buttons[6].anim, 35);
  EXPECT_EQ(settings_buttons[10].anim, 50);
  EXPECT_EQ(settings_buttons[14].anim, 50);
  fake_clear_draws();
  // The fill is drawn from the anim set on the previous draw, so the page is drawn a second time
  // before it is read.
  draw_menu_page();
  const FakeDraw fill = draws_of(kBarFill).at(0);
  EXPECT_EQ(fill.v[0], 283);
  EXPECT_EQ(fill.v[1], 490 - 35);
  // The fill starts 3 right of the bar back at 280, its top is at 490 - 35, and its scale grows by
  // 0.0098 per point. A full bar of 100 is therefore 0.98.
  EXPECT_DOUBLE_EQ(fill.v[4], 35 * 0.0098);
  EXPECT_EQ(draws_of(kBarBack).at(0).v[0], 280);
  // Stored values far out of range fill the bar at most, never past it.
  for (int stored : {100000, -100000}) {
    volume = stored;
    draw_menu_page();
    fake_clear_draws();
    draw_menu_page();
    EXPECT_DOUBLE_EQ(draws_of(kBarFill).at(0).v[4], stored > 0 ? 100 * 0.0098 : 0.0) << stored;
  }

  menu_page = kPageSubtitles;
  subtitle_font_size = 55;
  caption_alpha = 255;
  subtitle_lines = 3;
  subtitle_position = 10;
  subtitle_hold = 4;
  // On the subtitle page, font 55 becomes 50, alpha 255 becomes 100, 3 lines become 30, position
  // 10 becomes 56, and hold 4 becomes 40.
  draw_menu_page();
  EXPECT_EQ(subtitle_buttons[2].anim, 50);
  EXPECT_EQ(subtitle_buttons[6].anim, 100);
  EXPECT_EQ(subtitle_buttons[10].anim, 30);
  EXPECT_EQ(subtitle_buttons[14].anim, 56);
  EXPECT_EQ(subtitle_buttons[18].anim, 40);
}

TEST_F(UiTest, TheSettingsPageShowsTheTagVolumeOnlyWhileAnItemPlays) {
  menu_page = kPageSettings;
  struct Case {
    int state, tag;
    bool shown;
  } cases[] = {{kMediaMoviePlaying, 3, true},  {kMediaSoundPlaying, -9, true}, {kMediaMoviePlaying, 0, false},
               {kMediaIdle, 3, false},         {kMediaMoviePlaying, 10, false}};
  for (const Case& c : cases) {
    media_state = c.state;
    tag_volume = c.tag;
    fake_clear_draws();
    draw_menu_page();
    bool shown = false;
    // The tag cell is found by its place on the page, (128, 465), not by its image, so a wrong
    // cell still counts as shown.
    for (const FakeDraw& d : fake.draws) shown |= d.op == "draw" && d.v[0] == 128 && d.v[1] == 465;
    EXPECT_EQ(shown, c.shown) << c.state << " " << c.tag;
    if (c.shown) {
      EXPECT_TRUE(drawn(kCellBase + 39 + c.tag));
    }
  }
}
