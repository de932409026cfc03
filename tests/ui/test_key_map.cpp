/*
 * Checks map_keys, which reads a 256-entry key state array and sets pending_command and a repeat
 * delay in key_delay_ms. The cases cover modifier precedence, keys that give nothing, how often a
 * held key repeats, keys dropped during the delay, and keys that change rotation, mirror and the
 * debug overlay directly. pending_command and key_delay_ms keep their values between calls, so
 * each test resets them itself; loop_frame_ms sets how much delay each call uses up.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "app/main_loop.h"
#include "ui/commands.h"
#include "ui/key_map.h"

namespace {

// A key-code-indexed array with 1 for each key that is down and zero elsewhere.
struct Keys {
  char state[256] = {};
  Keys(std::initializer_list<int> down) {
    for (int k : down) state[k] = 1;
  }
};

constexpr int kAlt = 0x38, kCtrl = 0x1D, kLeft = 0xCB, kRight = 0xCD, kUp = 0xC8, kQ = 0x10;

struct KeyCase {
  std::initializer_list<int> keys;
  int command;
  int delay;
};

}  // namespace

// Alt with an arrow seeks ten minutes and Ctrl with an arrow one minute. Alt with up or Q, and
// Ctrl with space, give nothing. Ctrl+Right+Q gives the seek rather than quit, and Left+Right
// gives SeekBack. Volume steps set 125 ms, other commands 250, and no command leaves 0.
TEST(KeyMap, KeysGiveCommandsInTheirOrder) {
  const KeyCase cases[] = {
      {{kAlt, kLeft}, kCmdSeekTenMinutesBack, 250},      {{0xB8, kRight}, kCmdSeekTenMinutesForward, 250},   {{kAlt, kUp}, kNoPendingCommand, 0},
      {{kAlt, kQ}, kNoPendingCommand, 0},           {{kCtrl, kLeft}, kCmdSeekMinuteBack, 250},   {{0x9D, kRight}, kCmdSeekMinuteForward, 250},
      {{kCtrl, kQ}, kCmdQuit, 250},        {{kCtrl, 0x39}, kNoPendingCommand, 0},      {{kAlt, kCtrl, kQ}, kNoPendingCommand, 0},
      {{kCtrl, kRight, kQ}, kCmdSeekMinuteForward, 250}, {{0x1C}, kCmdWindowMode, 250},          {{0x9C}, kNoPendingCommand, 0},
      {{0x39}, kCmdPause, 250},              {{0xC9}, kCmdNextItem, 250},            {{0xD1}, kCmdPreviousItem, 250},
      {{kUp}, kCmdVolumeStepUp, 125},              {{0xD0}, kCmdVolumeStepDown, 125},           {{kLeft, kRight}, kCmdSeekBack, 250},
      {{kRight}, kCmdSeekForward, 250},            {{0x4E}, kCmdSpeedUp, 250},           {{0x4A}, kCmdSpeedDown, 250},
      {{0x20}, kNoPendingCommand, 0},
  };
  for (const KeyCase& c : cases) {
    // Both are reset so that one case's delay cannot block the next.
    key_delay_ms = 0;
    pending_command = kNoPendingCommand;
    Keys keys(c.keys);
    map_keys(keys.state);
    EXPECT_EQ(pending_command, c.command) << "case with first key " << *c.keys.begin();
    EXPECT_EQ(key_delay_ms, c.delay) << "case with first key " << *c.keys.begin();
  }
}

// At 17 ms per call, a 250 ms delay lets the key act again only about every 15 calls, so 60 calls
// give four actions.
TEST(KeyMap, AHeldKeyActsAgainOnlyAfterTheDelay) {
  Keys right({kRight});
  loop_frame_ms = 17;
  int actions = 0;
  for (int frame = 0; frame < 60; frame++) {  // about one second
    pending_command = kNoPendingCommand;
    map_keys(right.state);
    if (pending_command == kCmdSeekForward) actions++;
  }
  EXPECT_EQ(actions, 4);
}

// The first call sets the delay; six space calls use up 102 ms of it, and the space is not
// remembered once the delay runs out.
TEST(KeyMap, AKeyPressedDuringTheDelayIsDropped) {
  loop_frame_ms = 17;
  Keys right({kRight}), space({0x39}), none({});
  map_keys(right.state);
  pending_command = kNoPendingCommand;
  for (int i = 0; i < 6; i++) map_keys(space.state);  // 100 ms into the delay
  for (int i = 0; i < 20; i++) map_keys(none.state);
  EXPECT_EQ(pending_command, kNoPendingCommand);
}

// Z gives rotation 3, 2, 1, 0 on successive presses, then X gives 1. These keys change state
// immediately, and the three-key combination still sets the usual 250 ms delay.
TEST(KeyMap, TurningMirroringAndTheOverlayChangeAtOnce) {
  loop_frame_ms = 17;
  Keys z({0x2C}), x({0x2D}), c({0x2E}), dbg({0x20, 0x30, 0x22});
  const int expected_z[] = {3, 2, 1, 0};
  for (int want : expected_z) {
    key_delay_ms = 0;
    map_keys(z.state);
    EXPECT_EQ(rotation, want);
  }
  key_delay_ms = 0;
  map_keys(x.state);
  EXPECT_EQ(rotation, 1);
  key_delay_ms = 0;
  map_keys(c.state);
  EXPECT_EQ(mirror, 1);
  key_delay_ms = 0;
  map_keys(dbg.state);
  EXPECT_EQ(debug_overlay_on, 1);
  EXPECT_EQ(key_delay_ms, 250);
}
