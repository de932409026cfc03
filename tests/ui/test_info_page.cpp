/*
 * Checks the info page and the folder page's deletion timer by drawing menu pages against the fake
 * kit and reading back the recorded draws. Each check sets playback, folder and image globals,
 * clears the recorded draws, calls draw_menu_page and inspects the values of draws found by image
 * or handle. The fixture puts every test on the info page and gives the two captions fixed
 * handles, 7001 and 7002, so their draws can be told apart from icons.
 */
#include "display/placement.h"
#include "playback/picking.h"
#include "playback/slideshow.h"
#include "tests/ui/ui_fixture.h"

namespace {

class InfoPageTest : public UiTest {
 protected:
  // The two handles are distinct numbers so that drawn and draws_of can tell the media caption
  // from the image caption.
  void SetUp() override {
    UiTest::SetUp();
    menu_page = kPageInfo;
    caption_handle = 7001;
    image_caption_handle = 7002;
  }
  // Returns the y of every kIconBase + 58 draw, in drawing order, after checking that each lies at
  // x 350 with 70 and 0 in its other slots; an empty vector means none was drawn.
  std::vector<int> placeholder_rows() {
    fake_clear_draws();
    // With the button up the page draws without registering a press, so button_command is left
    // alone.
    left_held = 0;
    draw_menu_page();
    std::vector<int> rows;
    for (const FakeDraw& d : draws_of(kIconBase + 58)) {
      EXPECT_EQ(d.v[0], 350);
      EXPECT_EQ(d.v[2], 70);
      EXPECT_EQ(d.v[3], 0);
      rows.push_back(static_cast<int>(d.v[1]));
    }
    return rows;
  }
};

}  // namespace

// Fewer placeholder rows as more becomes available: nothing playing gives five rows, an outside
// file (external 2) drops row 278, a folder item keeps only 600 and 678, and any images remove
// them all.
TEST_F(InfoPageTest, PlaceholdersStandInForWhatIsNotAvailable) {
  struct Case {
    const char* what;
    int on, external, state, images;
    std::vector<int> rows;
  } cases[] = {
      {"nothing plays, no images", 0, 0, kMediaIdle, 0, {158, 218, 278, 600, 678}},
      {"an outside file, no images", 1, 2, kMediaSoundPlaying, 0, {158, 218, 600, 678}},
      {"a folder item, no images", 1, 0, kMediaSoundPlaying, 0, {600, 678}},
      {"a folder item with images", 1, 0, kMediaSoundPlaying, 3, {}},
      {"a movie fills the window", 1, 0, kMediaMoviePlaying, 3, {}},
  };
  for (const Case& c : cases) {
    media_on = c.on;
    external_state = c.external;
    media_state = c.state;
    total_images = c.images;
    EXPECT_EQ(placeholder_rows(), c.rows) << c.what;
    // The media caption is drawn exactly when media_on is 1, whatever the other fields are.
    EXPECT_EQ(drawn(7001), c.on == 1) << c.what;
  }
}

// Folder 6 draws the label kLabelBase + 6 at y 202; index 41 is shown as 42, one more than the
// index, and its first digit is kCellBase + 4 at x 306.
TEST_F(InfoPageTest, AFolderItemShowsItsLabelAndNumber) {
  media_on = 1;
  media_state = kMediaSoundPlaying;
  current_folder = 6;
  current_index = 41;
  placeholder_rows();
  const FakeDraw label = draws_of(kLabelBase + 6).at(0);
  EXPECT_EQ(label.v[1], 202);
  EXPECT_EQ(label.v[2], 65);
  EXPECT_EQ(draws_of(kCellBase + 4).at(0).v[1], 262);  // "42" centred: 4 at 306, 2 at 350
  EXPECT_EQ(draws_of(kCellBase + 4).at(0).v[0], 306);
  const FakeDraw caption = draws_of(7001).at(0);
  EXPECT_EQ(caption.v[0], 350);
  EXPECT_EQ(caption.v[1], 340);
  EXPECT_EQ(caption.v[2], 310);
  // A folder number outside the table shows no label rather than another's.
  current_folder = 25 + 100;
  placeholder_rows();
  // The loop covers every label slot from kLabelBase up to kLabelBase + kFolderSlots, so drawing
  // any label, not only a wrong one, fails.
  for (const FakeDraw& d : fake.draws) EXPECT_FALSE(d.image >= kLabelBase && d.image < kLabelBase + kFolderSlots);
}

TEST_F(InfoPageTest, AMovieFillingTheWindowShowsItsSizeAndNoImageButtons) {
  media_on = 1;
  media_state = kMediaMoviePlaying;
  image_mode = 0;
  movie_width = 640;
  movie_height = 360;
  total_images = 5;
  // A held press at (490, 840) must register no command while the movie fills the window, and no
  // kIconBase + 4 is drawn; the size appears as three draws on each of rows 642 and 722.
  point_at(490, 840);
  left_held = 1;
  button_command = 0;
  fake_clear_draws();
  draw_menu_page();
  EXPECT_EQ(button_command, kCmdNone);
  EXPECT_FALSE(drawn(kIconBase + 4));
  int at_642 = 0, at_722 = 0;
  for (const FakeDraw& d : fake.draws) {
    at_642 += d.op == "draw" && d.v[1] == 642;
    at_722 += d.op == "draw" && d.v[1] == 722;
  }
  EXPECT_EQ(at_642, 3);
  EXPECT_EQ(at_722, 3);
  // Images over the movie: the slideshow part and its buttons instead.
  image_mode = 1;
  button_command = 0;
  draw_menu_page();
  // With image_mode 1, the same held press now hits the slideshow part and gives kCmdNextImage.
  EXPECT_EQ(button_command, kCmdNextImage);
}

TEST_F(InfoPageTest, TheImageCaptionIsSqueezedTo620UnitsNeverCut) {
  total_images = 1;
  struct Case {
    int width;
    double scale;
  } cases[] = {{300, 1.0}, {619, 1.0}, {620, 1.0}, {1240, 0.5}, {1536, static_cast<double>(620.0f / 1536)}};
  for (const Case& c : cases) {
    image_caption_width = c.width;
    placeholder_rows();
    const FakeDraw d = draws_of(7002).at(0);
    EXPECT_EQ(d.op, "pivot_xy");
    EXPECT_DOUBLE_EQ(d.v[4], c.scale) << c.width;
    EXPECT_EQ(d.v[5], 1.0);
    EXPECT_EQ(d.v[0], 350);
    EXPECT_EQ(d.v[1], 738);
    EXPECT_EQ(d.v[2], 769);
  }
}

// Each draw of the folder page adds 17 ms to delete_armed_ms, while draws of another page add
// nothing. After 50 + 38 draws (1496 ms) the row is still armed; the next draw reaches 1513 ms and
// clears both the row and the timer.
TEST_F(UiTest, TheDeletionArmRunsOnlyWhileTheFolderPageIsDrawn) {
  delete_row = 2;
  delete_armed_ms = 0;
  menu_page = kPageFolders;
  for (int i = 0; i < 50; i++) draw_menu_page();  // 850 ms
  EXPECT_EQ(delete_armed_ms, 850);
  menu_page = kPageSettings;
  for (int i = 0; i < 100; i++) draw_menu_page();
  EXPECT_EQ(delete_armed_ms, 850);
  EXPECT_EQ(delete_row, 2);
  menu_page = kPageFolders;
  for (int i = 0; i < 38; i++) draw_menu_page();  // 1496 ms
  EXPECT_EQ(delete_row, 2);
  draw_menu_page();  // 1513 ms
  EXPECT_EQ(delete_row, -1);
  EXPECT_EQ(delete_armed_ms, 0);
}
