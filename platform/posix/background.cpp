// What the posix kit's background work shares: a count of the pieces still busy,
// and the hold the tests put on them.
#include <condition_variable>
#include <mutex>

#include "platform/posix/posix.h"

namespace {

struct Shared {
  std::mutex lock;
  std::condition_variable changed;
  int busy = 0;
  bool held = false;
  bool at_once = false;
};

// Never destroyed: a thread of the kit may still be reading while the program exits.
Shared& shared() {
  static Shared* s = new Shared;
  return *s;
}

}  // namespace

void posix_background_busy() {
  std::lock_guard<std::mutex> hold(shared().lock);
  shared().busy++;
}

void posix_background_done() {
  Shared& s = shared();
  std::lock_guard<std::mutex> hold(s.lock);
  s.busy--;
  s.changed.notify_all();
}

void posix_background_wait_turn() {
  Shared& s = shared();
  std::unique_lock<std::mutex> hold(s.lock);
  s.changed.wait(hold, [&s] { return !s.held; });
}

void posix_test_hold_background(bool on) {
  Shared& s = shared();
  std::lock_guard<std::mutex> hold(s.lock);
  s.held = on;
  s.changed.notify_all();
}

void posix_test_disk_at_once(bool on) { shared().at_once = on; }

bool posix_disk_at_once() { return shared().at_once; }

void posix_test_wait_background() {
  Shared& s = shared();
  std::unique_lock<std::mutex> hold(s.lock);
  s.changed.wait(hold, [&s] { return s.busy == 0; });
}
