/*
 * Checks where presses land in the menu hit test, mostly on the edges where neighbouring hit areas
 * meet, overlap or split in two. Each table case sets the selected row, presses a panel point on a
 * page through the fixture, and compares the command that comes back. Later tests drive
 * button_update and draw_menu_page directly, through the pointer, left_held, button_command and
 * command_cooldown globals. They check that a press needs the left button, that a cooldown blocks
 * it, and how the pressed button's scale follows its anim counter from frame to frame. All state
 * is shared fixture globals, so each case clears the ones it reads first.
 */
#include "tests/ui/ui_fixture.h"

namespace {

// One press case: the page, the panel point (u, v), whether the point is on the control bar, the
// row to select first (-1 for none) and the command expected.
struct Hit {
  const char* what;
  int page, u, v;
  bool bar;
  int selected;  // selected_row
  int command;
};

}  // namespace

TEST_F(UiTest, PressesMeetTheEdgesOfTheHitAreas) {
  // The bar rows are also open at their top edge: v 140 hits nothing, while 141 and 279 both hit
  // pause. The first settings row is narrower (hit half width 63), so with speed centred at 350
  // the area ends before 350 + 63 = 413.
  const Hit cases[] = {
      // Control bar: the areas meet at 140, 280, 420 and 560, and none owns the seam.
      {"bar left of 140", 0, 139, 210, true, -1, kCmdPreviousItem},
      {"bar at 140", 0, 140, 210, true, -1, kCmdNone},
      {"bar right of 140", 0, 141, 210, true, -1, kCmdSeekBack},
      {"bar at 280", 0, 280, 210, true, -1, kCmdNone},
      {"bar at 420", 0, 420, 210, true, -1, kCmdNone},
      {"bar at 560", 0, 560, 210, true, -1, kCmdNone},
      {"bar 561", 0, 561, 210, true, -1, kCmdNextItem},
      {"bar 699", 0, 699, 210, true, -1, kCmdNextItem},
      {"bar 700", 0, 700, 210, true, -1, kCmdNone},
      {"bar top edge 140", 0, 350, 140, true, -1, kCmdNone},
      {"bar row 141", 0, 350, 141, true, -1, kCmdPause},
      {"bar row 279", 0, 350, 279, true, -1, kCmdPause},
      {"top info", 0, 210, 70, false, -1, kCmdShowInfo},
      {"top settings", 0, 350, 1, false, -1, kCmdShowSettings},
      {"top settings edge", 0, 350, 0, false, -1, kCmdNone},
      {"top folders", 0, 559, 139, false, -1, kCmdShowFolders},
      {"top display", 0, 350, 210, false, -1, kCmdNone},
      // Folder rows: depth (483..567) and select (560..700) overlap; select is drawn later.
      {"depth alone", 2, 560, 210, false, -1, kCmdFolderDepth},
      {"overlap 561", 2, 561, 210, false, -1, kCmdSelectRow},
      {"overlap 566", 2, 566, 210, false, -1, kCmdSelectRow},
      {"select alone", 2, 567, 210, false, -1, kCmdSelectRow},
      {"overlap on the selected row", 2, 563, 210, false, 0, kCmdSelectRow},
      {"depth on the selected row", 2, 484, 210, false, 0, kCmdDeleteFolder},
      {"between position + and depth", 2, 483, 210, false, -1, kCmdNone},
      // The split button of the selected row: 116 < x < 168 left, 168 <= x < 220 right.
      {"split 116", 2, 116, 350, false, 1, kCmdNone},
      {"split 117", 2, 117, 350, false, 1, kCmdCycleRarity},
      {"split 167", 2, 167, 350, false, 1, kCmdCycleRarity},
      {"split 168", 2, 168, 350, false, 1, kCmdCycleInterval},
      {"split 219", 2, 219, 350, false, 1, kCmdCycleInterval},
      {"split 220", 2, 220, 350, false, 1, kCmdNone},
      {"open folder on another row", 2, 117, 350, false, 0, kCmdOpenFolder},
      {"open folder centre elsewhere", 2, 168, 350, false, 0, kCmdOpenFolder},
      {"mode on the selected row", 2, 70, 490, false, 2, kCmdMoveRowUp},
      {"position + on the selected row", 2, 434, 490, false, 2, kCmdOffsetUp},
      {"position - on the selected row", 2, 266, 490, false, 2, kCmdOffsetDown},
      {"position - elsewhere", 2, 266, 490, false, 1, kCmdPositionDown},
      {"page number", 2, 140, 910, false, -1, kCmdNone},
      {"rescan", 2, 560, 910, false, -1, kCmdRescan},
      // Second settings row: 420 < x < 560 caption mode, 560 < x < 700 images only.
      {"settings 420", 1, 420, 350, false, -1, kCmdNone},
      {"settings 421", 1, 421, 350, false, -1, kCmdCaptionMode},
      {"settings 559", 1, 559, 350, false, -1, kCmdCaptionMode},
      {"settings 560", 1, 560, 350, false, -1, kCmdNone},
      {"settings 561", 1, 561, 350, false, -1, kCmdImagesOnly},
      {"settings 699", 1, 699, 350, false, -1, kCmdImagesOnly},
      {"first row hit 63 wide", 1, 413, 210, false, -1, kCmdNone},
      {"first row hit 63 wide inside", 1, 412, 210, false, -1, kCmdSpeedUp},
      {"volume label", 1, 70, 490, false, -1, kCmdNone},
      {"volume bar", 1, 350, 490, false, -1, kCmdNone},
      {"close", 1, 560, 70, false, -1, kCmdClosePage},
      {"subtitle font +", 3, 630, 210, false, -1, kCmdFontBigger},
      {"subtitle hold bar", 3, 400, 770, false, -1, kCmdNone},
  };
  // selected_row is set on every pass because folder-page presses depend on it. The same point
  // gives open folder, or one half of the split button, depending on which row is selected, and
  // likewise depth or delete, and position or offset.
  for (const Hit& c : cases) {
    SCOPED_TRACE(c.what);
    selected_row = c.selected;
    EXPECT_EQ(press_page(c.page, c.u, c.v, c.bar), c.command);
  }
}

// Runs the same seam at a real window size, where pointer pixels must be mapped into panel units
// before the hit test sees them.
TEST_F(UiTest, TheHitTestTruncatesThePointerTowardsZeroAtAnyScale) {
  use_layout(1280, 720);  // ui_scale 2/3, centre 640
  menu_page = kPageControlBar;
  struct Case {
    int x, command;
  } cases[] = {{499, kCmdPreviousItem}, {500, kCmdNone}, {501, kCmdSeekBack}};
  for (const Case& c : cases) {
    pointer_x = c.x;
    pointer_y = usable_height - 47;  // row 280 - 70.5 -> 209
    left_held = 1;
    // button_command is cleared on every pass so that a command left over from the previous case
    // can't satisfy the check; draw_menu_page runs the hit test while it draws.
    button_command = 0;
    draw_menu_page();
    EXPECT_EQ(button_command, c.command) << "x " << c.x;
  }
}

TEST_F(UiTest, NoPressWithoutTheLeftButtonOrDuringACooldown) {
  EXPECT_EQ(press_page(0, 350, 210, true), kCmdPause);
  left_held = 0;
  button_command = 0;
  draw_menu_page();
  EXPECT_EQ(button_command, kCmdNone);
  // A non-zero cooldown stops the press entirely: no command, and the button under the pointer
  // doesn't start its press animation (anim stays 0). Pause's anim, started by the first press,
  // goes on advancing past 120.
  command_cooldown = 1;
  EXPECT_EQ(press_page(0, 490, 210, true), kCmdNone);
  EXPECT_EQ(bar_buttons[3].anim, 0);
  // The earlier press goes on animating under the cooldown.
  EXPECT_GT(bar_buttons[2].anim, 120);
}

TEST_F(UiTest, PicturesWithoutACommandNeverPressOrAnimate) {
  for (Button* b : {&settings_buttons[4], &settings_buttons[6], &folder_buttons[kPageNumberButton], &top_buttons[1]}) {
    // Five units right of centre, so the pointer is inside the hit area without sitting exactly on
    // the centre.
    point_at(b->panel_x + 5, b->panel_y);
    left_held = 1;
    button_command = 0;
    // On a value bar, anim holds the value the bar shows, so it is seeded with 40 and must come
    // back unchanged; on the other records it must stay 0.
    b->anim = b->command == kCmdValueBar ? 40 : 0;
    const int value = b->anim;
    button_update(*b);
    EXPECT_EQ(button_command, kCmdNone) << b->command;
    EXPECT_EQ(b->scale, 1.0);
    EXPECT_EQ(b->anim, value);
  }
}

TEST_F(UiTest, APressShrinksTheButtonFromTheFrameAfterAndItGrowsBack) {
  Button& b = bar_buttons[1];
  point_at(210, 210, true);
  std::vector<double> drawn_scales;
  for (int frame = 0; frame < 12; frame++) {
    // Only frame 0 holds the left button; every frame after it is released, so the counter can run
    // freely back to rest.
    left_held = frame == 0 ? 1 : 0;
    fake_clear_draws();
    button_update(b);
    // v[4] of the first draw of the button's first picture is the scale that picture was drawn
    // with.
    drawn_scales.push_back(draws_of(b.images[0]).at(0).v[4]);
  }
  // Pressed at anim 120, then 137, 154, ... : 1 - (240 - a) / 1000 once past 120.
  const double expected[] = {1.0, 1.0, 0.88, 0.897, 0.914, 0.931, 0.948, 0.965, 0.982, 0.999, 1.0, 1.0};
  // At frame 9, anim is 120 + 7 * 17 = 239, giving 1 - 1/1000 = 0.999. The next step passes 240,
  // after which the scale is 1.0 and anim is back to 0, as checked next.
  for (int i = 0; i < 12; i++) EXPECT_NEAR(drawn_scales[i], expected[i], 1e-9) << "frame " << i;
  EXPECT_EQ(b.anim, 0);
}

TEST_F(UiTest, AHeldButtonIsPressedEveryFrameAndStaysSmall) {
  Button& b = bar_buttons[3];
  point_at(490, 210, true);
  // The left button stays down over all five frames, so each update presses again and pins anim at
  // 120, which gives 1 - (240 - 120) / 1000 = 0.88.
  left_held = 1;
  for (int frame = 0; frame < 5; frame++) {
    button_command = 0;
    button_update(b);
    EXPECT_EQ(button_command, kCmdSeekForward);
  }
  EXPECT_EQ(b.anim, 120);
  EXPECT_DOUBLE_EQ(b.scale, 0.88);
}

TEST_F(UiTest, ThePressedSplitHalfShrinksAlone) {
  selected_row = 0;
  Button& split = folder_buttons[1];
  for (int half = 0; half < 2; half++) {
    // x 150 lies in the left half (116 < x < 168) and 190 in the right half (168 <= x < 220). With
    // rarity and interval at 0, those halves draw cells 24 and 11.
    point_at(half == 0 ? 150 : 190, 210);
    left_held = 1;
    // Press, then one released frame so that the press scale takes effect; the third update is the
    // one whose draws are inspected.
    button_update(split);
    left_held = 0;
    button_update(split);  // anim 120 -> scale 0.88
    fake_clear_draws();
    button_update(split);
    const double left = draws_of(kCellBase + 24).at(0).v[4];
    const double right = draws_of(kCellBase + 11).at(0).v[4];
    EXPECT_DOUBLE_EQ(half == 0 ? left : right, 0.88);
    EXPECT_DOUBLE_EQ(half == 0 ? right : left, 1.0);
    // Resets the shared record so that the second half starts unpressed.
    split.anim = 0;
    split.scale = 1.0;
  }
}
