// Shared by the kit tests: a temporary folder and a started kit on a small screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/kit.h"
#include "platform/sdl/sdl.h"

// A fresh folder under the system's temporary folder, removed with the object.
struct TempFolder {
  std::string path;
  TempFolder();
  ~TempFolder();
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

void write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);

// The kit started headless on a 64 x 64 draw screen in a window.
class SdlKit : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  uint32_t pixel(int target, int x, int y);
  // A picture from 0xAARRGGBB pixels (straight alpha), saved as PNG and loaded.
  int make_image(int w, int h, const uint32_t* argb);
  TempFolder temp;
};

// Channels of a pixel.
inline int red(uint32_t p) { return p >> 16 & 0xFF; }
inline int green(uint32_t p) { return p >> 8 & 0xFF; }
inline int blue(uint32_t p) { return p & 0xFF; }
inline int alpha(uint32_t p) { return p >> 24; }
