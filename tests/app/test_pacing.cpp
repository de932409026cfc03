#include "tests/app/app_fixture.h"

TEST_F(AppTest, FramesArePacedToSixtyPerSecond) {
  frame();  // the first frame sets the pacing tick
  int64_t start = fake.now_ms;
  frames(600);
  // 600 periods of 16.666666 ms, give or take the fraction still owed.
  EXPECT_NEAR(static_cast<double>(fake.now_ms - start), 10000.0, 17.0);
  EXPECT_EQ(draw_this_frame, 1);
}

TEST_F(AppTest, ALateFrameSkipsTheNextFramesDrawing) {
  frames(3);
  int presents = fake.presents;
  frame(40);
  EXPECT_EQ(draw_this_frame, 0);
  frame();
  EXPECT_EQ(fake.presents, presents + 1) << "the frame after the late one is not presented";
  frames(3);
  EXPECT_EQ(draw_this_frame, 1) << "drawing comes back once the lag is made up";
}

TEST_F(AppTest, ALongStallIsForgottenNotMadeUp) {
  frames(3);
  frame(2000);
  EXPECT_EQ(draw_this_frame, 1) << "a stall beyond 500 ms resets the lag";
  EXPECT_NEAR(frame_lag, 0.0f, 1.0f);
  int64_t before = fake.now_ms;
  frame();
  EXPECT_GE(fake.now_ms - before, 16) << "the loop does not race to catch up";
}
