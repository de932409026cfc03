#include "library/pending_scan.h"

#include <cstring>

#include "library/folders.h"
#include "library/scan.h"
#include "platform/kit.h"

namespace {

// Edits asked for while one waits: room for a minute of clicks on a folder page whose
// scan waits for a share; a held button's repeats are one entry.
constexpr int kQueuedEdits = 64;
constexpr int kNoRowFolder = 0;  // folder_id of none: the edit acts on no row

struct PendingEdit {
  FolderEdit edit = nullptr;
  int row = -1;
  bool has_path = false;
  char path[kPathSlot] = {};
  int depth = 0;
  bool (*waiting)() = nullptr;
  int reads = -1;
};

struct QueuedEdit {
  FolderEdit edit;
  int folder;  // folder_id of the row, kNoRowFolder for none
  int times;
  bool has_path;
  char path[kPathSlot];
};

PendingEdit pending;
bool active = false;
QueuedEdit queued[kQueuedEdits];
int queue_head = 0;
int queue_count = 0;
// The reads of the edit last done, kept for the edits behind it: a folder read or given
// up once is not waited for again by them.
int kept_reads = -1;

// A scan run ahead: true when the kit had read every folder it asked for. Each run
// reaches a level further down than the one before.
bool all_read() {
  int missing = kit_folder_reads_missing(pending.reads);
  kit_folder_reads_use(pending.reads);
  read_library_folders(pending.has_path ? pending.path : nullptr, pending.depth);
  kit_folder_reads_use(-1);
  return kit_folder_reads_missing(pending.reads) == missing;
}

// Once nothing waits, the reads kept for the edits behind go.
void release_kept_reads() {
  if (active || queue_count > 0 || kept_reads < 0) return;
  kit_release(kept_reads);
  kept_reads = -1;
}

// An edit carried out now: those it asks for in turn (a path given at start-up, taken
// once the start-up's folders are in) come before those waiting.
bool carrying_out = false;

void run_edit(FolderEdit edit, int row, const char* path) {
  const bool outer = carrying_out;
  carrying_out = true;
  edit(row, path);
  carrying_out = outer;
}

// The edit's scan is answered from the folders read; an edit may ask for the next.
void carry_out() {
  PendingEdit done = pending;
  pending = PendingEdit{};
  active = false;
  if (done.reads >= 0) kept_reads = done.reads;
  kit_folder_reads_use(done.reads);
  run_edit(done.edit, done.row, done.has_path ? done.path : nullptr);
  kit_folder_reads_use(-1);
  release_kept_reads();
}

bool still_waiting() { return pending.waiting && pending.waiting(); }

int row_of(int folder) {
  for (int r = 0; r < kFolderCount; r++) {
    if (folder_id[r] == folder) return r;
  }
  return -1;
}

// The waiting edits in order, until one waits for its folders again.
void carry_out_queued() {
  while (!active && queue_count > 0) {
    QueuedEdit& e = queued[queue_head];
    const int row = e.folder == kNoRowFolder ? -1 : row_of(e.folder);
    if (e.folder == kNoRowFolder || row >= 0) run_edit(e.edit, row, e.has_path ? e.path : nullptr);
    if (e.folder != kNoRowFolder && row < 0) e.times = 1;  // its folder was deleted
    if (--e.times > 0) continue;
    queue_head = (queue_head + 1) % kQueuedEdits;
    queue_count--;
  }
  release_kept_reads();
}

void enqueue(FolderEdit edit, int row, const char* path) {
  const int folder = row >= 0 && row < kFolderCount ? folder_id[row] : kNoRowFolder;
  if (queue_count > 0 && !path) {
    QueuedEdit& last = queued[(queue_head + queue_count - 1) % kQueuedEdits];
    if (last.edit == edit && last.folder == folder && !last.has_path) {
      last.times++;
      return;
    }
  }
  // Full: refused, as a command during a load is.
  if (queue_count == kQueuedEdits) return;
  QueuedEdit& e = queued[(queue_head + queue_count) % kQueuedEdits];
  e.edit = edit;
  e.folder = folder;
  e.times = 1;
  e.has_path = path != nullptr;
  if (path) {
    memset(e.path, 0, kPathSlot);
    strncpy(e.path, path, kPathSlot - 1);
  }
  queue_count++;
}

}  // namespace

void folder_edit(FolderEdit edit, int row, const char* path) {
  if (active || (queue_count > 0 && !carrying_out)) {
    enqueue(edit, row, path);
    return;
  }
  run_edit(edit, row, path);
}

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
  pending.reads = kept_reads >= 0 ? kept_reads : kit_folder_reads();
  active = true;
  // Without folder reads (-1) the scan reads the disk itself, as it always could.
  if (all_read() && !still_waiting()) carry_out();
}

int folder_scan_pending() { return active || queue_count > 0 ? 1 : 0; }

void continue_folder_scan() {
  if (active && kit_async_state(pending.reads) != 1 && !still_waiting() && all_read()) carry_out();
  carry_out_queued();
}
