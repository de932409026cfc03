// How many whole pages between two addresses are resident, by mincore.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

inline int resident_pages(const void* from, const void* to) {
  uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // Rounds from up and to down to page boundaries so only pages wholly inside count. With
  // 4096-byte pages, 100..9000 becomes 4096..8192, one page.
  uintptr_t a = (reinterpret_cast<uintptr_t>(from) + page - 1) / page * page;
  uintptr_t b = reinterpret_cast<uintptr_t>(to) / page * page;
  if (a >= b) return 0;
  std::vector<unsigned char> in((b - a) / page);
  EXPECT_EQ(mincore(reinterpret_cast<void*>(a), b - a, in.data()), 0);
  int n = 0;
  // Only bit 0 of each mincore entry marks a resident page, so the other bits are masked off.
  for (unsigned char c : in) n += c & 1;
  return n;
}
