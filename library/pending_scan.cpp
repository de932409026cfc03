#include "library/pending_scan.h"

#include <cstring>

#include "library/folders.h"
#include "library/scan.h"
#include "platform/kit.h"

namespace {

struct PendingEdit {
  FolderEdit edit = nullptr;
  int row = -1;
  bool has_path = false;
  char path[kPathSlot] = {};
  int depth = 0;
  bool (*waiting)() = nullptr;
  int reads = -1;
};

PendingEdit pending;
bool active = false;

// A scan run ahead: true when the kit had read every folder it asked for. Each run
// reaches a level further down than the one before.
bool all_read() {
  int missing = kit_folder_reads_missing(pending.reads);
  kit_folder_reads_use(pending.reads);
  read_library_folders(pending.has_path ? pending.path : nullptr, pending.depth);
  kit_folder_reads_use(-1);
  return kit_folder_reads_missing(pending.reads) == missing;
}

// The edit's scan is answered from the folders read; an edit may ask for the next.
void carry_out() {
  PendingEdit done = pending;
  pending = PendingEdit{};
  active = false;
  kit_folder_reads_use(done.reads);
  done.edit(done.row, done.has_path ? done.path : nullptr);
  kit_folder_reads_use(-1);
  if (done.reads >= 0) kit_release(done.reads);
}

bool still_waiting() { return pending.waiting && pending.waiting(); }

}  // namespace

void edit_after_folder_reads(FolderEdit edit, int row, const char* extra_path, int extra_depth,
                             bool (*waiting)()) {
  pending = PendingEdit{};
  pending.edit = edit;
  pending.row = row;
  if (extra_path) {
    pending.has_path = true;
    strncpy(pending.path, extra_path, kPathSlot - 1);
  }
  pending.depth = extra_depth;
  pending.waiting = waiting;
  pending.reads = kit_folder_reads();
  active = true;
  // Without folder reads (-1) the scan reads the disk itself, as it always could.
  if (all_read() && !still_waiting()) carry_out();
}

int folder_scan_pending() { return active ? 1 : 0; }

void continue_folder_scan() {
  if (!active || kit_async_state(pending.reads) == 1 || still_waiting()) return;
  if (all_read()) carry_out();
}
