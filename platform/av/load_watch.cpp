// Whether a load's reads still come back: what tells a slow device from a gone one.
#include "platform/av/av.h"
#include "platform/av/test_hooks.h"

static std::atomic<double> g_stall_seconds{kLoadStallSeconds};
static std::atomic<TvkReadSeam> g_seam{nullptr};

static bool stalled(uint64_t moved, uint64_t now) { return tvk_stamp_seconds(moved, now) >= g_stall_seconds; }

bool kit_load_given_up(const KitLoadWatch* w) {
  if (!w) return false;
  return w->cancel || stalled(w->moved, tvk_now_stamp());
}

bool kit_load_may_read(const KitLoadWatch* w, int64_t at, int64_t size) {
  if (kit_load_given_up(w)) return false;
  TvkReadSeam seam = g_seam;
  if (seam) seam(at, size);
  return true;
}

// A read that comes back after the stall limit does not bring its load back, whether
// or not the load was seen given up meanwhile.
void kit_load_moved(KitLoadWatch* w) {
  if (!w) return;
  uint64_t now = tvk_now_stamp();
  if (stalled(w->moved, now)) {
    w->cancel = true;
  } else {
    w->moved = now;
  }
}

// A read at the last rate takes at most this part of the stall limit; reads are never
// smaller than kLeastRead.
static constexpr int kReadsPerStall = 8;
static constexpr int64_t kLeastRead = 4096;

int64_t kit_load_read_size(int64_t last_bytes, double last_seconds, int64_t most) {
  if (last_seconds <= 0) return most;
  double fits = static_cast<double>(last_bytes) / last_seconds * g_stall_seconds / kReadsPerStall;
  if (fits >= static_cast<double>(most)) return most;
  return fits > kLeastRead ? static_cast<int64_t>(fits) : kLeastRead;
}

void tvk_test_load_stall_seconds(double seconds) { g_stall_seconds = seconds; }

void tvk_test_read_seam(TvkReadSeam seam) { g_seam = seam; }
