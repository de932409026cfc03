// Frames of the main loop while the folders of a scan are read from a disk that sleeps:
// the window keeps its frames, and paths dropped meanwhile are taken after it.
#include <string>

#include "library/folders.h"
#include "library/pending_scan.h"
#include "library/startup.h"
#include "platform/posix/posix.h"
#include "tests/app/app_fixture.h"
#include "tests/library/library_support.h"

namespace {

class WakingDisk : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    posix_test_disk_at_once(false);
    posix_test_hold_background(true);
  }
  void TearDown() override {
    posix_test_hold_background(false);
    posix_test_wait_background();
  }
  // Frames with the disk awake: every read asked for is done before the next frame.
  void awake_frames(int n) {
    posix_test_hold_background(false);
    for (int i = 0; i < n; i++) {
      posix_test_wait_background();
      frame();
    }
  }

  TempTree tree;
  WorkingInTree in_tree{tree};
};

// Drops made in two frames while the start-up's folders are read: both are taken once
// the scan is done, in the order they came.
TEST_F(WakingDisk, DropsWaitForTheScanInProgress) {
  tree.file("files/a.mp4");
  tree.file("more/b.mp4");
  tree.file("other/c.mp4");
  tree.file("other/d.mp4");
  start_library();
  ASSERT_EQ(folder_scan_pending(), 1);
  fake.drops.push_back(tree.at("more"));
  const int presents = fake.presents;
  frames(10);
  fake.drops.push_back(tree.at("other"));
  frames(10);
  EXPECT_EQ(fake.presents - presents, 20) << "every frame is shown while the disk sleeps";
  EXPECT_STREQ(folder_path[1], "");

  awake_frames(10);
  EXPECT_EQ(folder_scan_pending(), 0);
  EXPECT_TRUE(fake.drops.empty());
  EXPECT_EQ(std::string(folder_path[1]), tree.at("more"));
  EXPECT_EQ(std::string(folder_path[2]), tree.at("other"));
  EXPECT_EQ(media_count[0], 1);
  EXPECT_EQ(media_count[1], 1);
  EXPECT_EQ(media_count[2], 2);
}

}  // namespace
