#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/kit.h"
#include "platform/posix/posix.h"

namespace {

// Every picture load runs on a thread of its own and every movie on a few: by default
// each may get a malloc arena of its own (up to eight per core), and each arena keeps
// the pages its large decode buffers freed, so the player's memory grew for hours
// while what it held stayed flat. Two arenas are shared by all and reuse what the
// others freed.
constexpr int kMallocArenas = 2;

}  // namespace

void posix_bound_malloc_arenas() { mallopt(M_ARENA_MAX, kMallocArenas); }

void kit_forget_memory(void* block, long bytes) {
  if (!block || bytes <= 0) return;
  uintptr_t start = reinterpret_cast<uintptr_t>(block);
  uintptr_t end = start + static_cast<uintptr_t>(bytes);
  uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t first = (start + page - 1) / page * page;
  uintptr_t last = end / page * page;
  // Only private anonymous pages (the program's zero-filled tables) read back as
  // zeros after MADV_DONTNEED; the pages at both ends are shared with other data.
  if (first >= last || madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) {
    memset(block, 0, static_cast<size_t>(bytes));
    return;
  }
  memset(block, 0, first - start);
  memset(reinterpret_cast<void*>(last), 0, end - last);
}
