// Giving back the pages of a fixed table.
#include <cstring>

#include "tests/common/resident_pages.h"
#include "tests/platform/test_sdl_fixture.h"

namespace {

char table[64 * 4096];

TEST(PosixMemory, ForgottenBlocksReadAsZerosAndTheirWholePagesGoBack) {
  struct Case {
    long from, bytes;
  } cases[] = {{100, 50000}, {4096, 8192}, {7, 3}, {0, 0}, {5000, 200000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    memset(table, 'x', sizeof table);
    kit_forget_memory(table + c.from, c.bytes);
    // None of the pages in the span may count as resident afterwards, as the test's name asks of
    // its whole pages.
    EXPECT_LE(resident_pages(table + c.from, table + c.from + c.bytes), 0);
    // Bytes that share a page with either end of the span still read 'x'. For {100, 50000}, bytes
    // 0 to 99 keep 'x' while bytes 100 to 50099 read 0.
    for (long i = 0; i < static_cast<long>(sizeof table); i++) {
      bool inside = i >= c.from && i < c.from + c.bytes;
      ASSERT_EQ(table[i], inside ? 0 : 'x') << i;
    }
  }
}

}  // namespace
