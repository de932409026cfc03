#include "ui/key_map.h"

#include "app/main_loop.h"
#include "ui/commands.h"

int key_delay_ms = 0;
int pending_command = kNoPendingCommand;
int rotation = 0;
int mirror = 0;
int debug_overlay_on = 0;

namespace {

constexpr int kAltLeft = 0x38, kAltRight = 0xB8;
constexpr int kCtrlLeft = 0x1D, kCtrlRight = 0x9D;
constexpr int kLeft = 0xCB, kRight = 0xCD, kUp = 0xC8, kDown = 0xD0;
constexpr int kKeyQ = 0x10, kEnter = 0x1C, kSpace = 0x39, kPageUp = 0xC9, kPageDown = 0xD1;
constexpr int kPadPlus = 0x4E, kPadMinus = 0x4A;
constexpr int kKeyZ = 0x2C, kKeyX = 0x2D, kKeyC = 0x2E, kKeyD = 0x20, kKeyB = 0x30, kKeyG = 0x22;

struct KeyCommand {
  int key;
  int command;
  int delay_ms;
};

// Plain keys in the order they are tested; the first one down wins.
constexpr KeyCommand kPlainKeys[] = {
    {kEnter, kCmdWindowMode, 250},   {kSpace, kCmdPause, 250},
    {kPageUp, kCmdNextItem, 250},    {kPageDown, kCmdPreviousItem, 250},
    {kUp, kCmdVolumeStepUp, 125},    {kDown, kCmdVolumeStepDown, 125},
    {kLeft, kCmdSeekBack, 250},      {kRight, kCmdSeekForward, 250},
    {kPadPlus, kCmdSpeedUp, 250},    {kPadMinus, kCmdSpeedDown, 250},
};

}  // namespace

bool any_key_down(const char keys[256]) {
  for (int i = 0; i < 256; i++) {
    if (keys[i] == 1) return true;
  }
  return false;
}

void map_keys(const char keys[256]) {
  auto down = [&](int code) { return keys[code] == 1; };
  // The loop's own frame time runs from one reading of the keys to the next, so a
  // delay counts from the frame that acted, also when that frame ended a rest.
  if (key_delay_ms > 0) {
    key_delay_ms -= loop_frame_ms;
    return;
  }
  auto act = [&](int command, int delay) {
    pending_command = command;
    key_delay_ms = delay;
  };
  // A modifier held with no key of its own swallows every plain key.
  if (down(kAltLeft) || down(kAltRight)) {
    if (down(kLeft)) act(kCmdSeekTenMinutesBack, 250);
    else if (down(kRight)) act(kCmdSeekTenMinutesForward, 250);
    return;
  }
  if (down(kCtrlLeft) || down(kCtrlRight)) {
    if (down(kLeft)) act(kCmdSeekMinuteBack, 250);
    else if (down(kRight)) act(kCmdSeekMinuteForward, 250);
    else if (down(kKeyQ)) act(kCmdQuit, 250);
    return;
  }
  for (const KeyCommand& k : kPlainKeys) {
    if (down(k.key)) {
      act(k.command, k.delay_ms);
      return;
    }
  }
  if (down(kKeyZ)) {
    rotation = rotation - 1 < 0 ? 3 : rotation - 1;
  } else if (down(kKeyX)) {
    rotation = rotation + 1 > 3 ? 0 : rotation + 1;
  } else if (down(kKeyC)) {
    mirror = !mirror;
  } else if (down(kKeyD) && down(kKeyB) && down(kKeyG)) {
    debug_overlay_on = !debug_overlay_on;
  } else {
    return;
  }
  key_delay_ms = 250;
}
