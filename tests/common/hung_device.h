// A device that never answers, for the kit's background reads: every open or listing
// of a path under one of its folders waits until the test lets it go, as a read on a
// dead share waits in the kernel.
#pragma once

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/posix/posix.h"

struct HungDevice {
  std::mutex lock;
  std::vector<std::string> folders;
};

inline HungDevice& hung_device() {
  static HungDevice d;
  return d;
}

inline bool hung_device_answers(const char* path) {
  HungDevice& d = hung_device();
  std::lock_guard<std::mutex> hold(d.lock);
  for (const std::string& f : d.folders) {
    const size_t n = f.size();
    if (strncmp(path, f.c_str(), n) == 0 && (path[n] == 0 || path[n] == '/')) return false;
  }
  return true;
}

// Reads under folder stop answering.
inline void hang_folder(const std::string& folder) {
  {
    HungDevice& d = hung_device();
    std::lock_guard<std::mutex> hold(d.lock);
    d.folders.push_back(folder);
  }
  posix_test_read_seam(hung_device_answers);
}

// Every folder answers again; the reads that waited go on.
inline void answer_again() {
  {
    HungDevice& d = hung_device();
    std::lock_guard<std::mutex> hold(d.lock);
    d.folders.clear();
  }
  posix_test_device_answers();
}
