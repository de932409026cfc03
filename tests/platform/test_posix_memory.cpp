// Giving back the pages of a fixed table.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/platform/test_sdl_fixture.h"

namespace {

char table[64 * 4096];

int resident(const char* from, const char* to) {
  uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t a = (reinterpret_cast<uintptr_t>(from) + page - 1) / page * page;
  uintptr_t b = reinterpret_cast<uintptr_t>(to) / page * page;
  if (a >= b) return 0;
  std::vector<unsigned char> in((b - a) / page);
  EXPECT_EQ(mincore(reinterpret_cast<void*>(a), b - a, in.data()), 0);
  int n = 0;
  for (unsigned char c : in) n += c & 1;
  return n;
}

TEST(PosixMemory, ForgottenBlocksReadAsZerosAndTheirWholePagesGoBack) {
  struct Case {
    long from, bytes;
  } cases[] = {{100, 50000}, {4096, 8192}, {7, 3}, {0, 0}, {5000, 200000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    memset(table, 'x', sizeof table);
    kit_forget_memory(table + c.from, c.bytes);
    EXPECT_LE(resident(table + c.from, table + c.from + c.bytes), 0);
    for (long i = 0; i < static_cast<long>(sizeof table); i++) {
      bool inside = i >= c.from && i < c.from + c.bytes;
      ASSERT_EQ(table[i], inside ? 0 : 'x') << i;
    }
  }
}

}  // namespace
