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

// The kit started headless on a draw screen (64 x 64 unless a test sets another) in a
// window of that size.
class SdlKit : public ::testing::Test {
 protected:
  int screen_w = 64, screen_h = 64;
  void SetUp() override;
  void TearDown() override;
  uint32_t pixel(int target, int x, int y);
  // A picture from 0xAARRGGBB pixels (straight alpha), saved as PNG and loaded.
  int make_image(int w, int h, const uint32_t* argb);
  // 16 x 16: red top-left, green top-right, blue bottom-right, white bottom-left.
  int make_quadrants();
  TempFolder temp;
};

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Channels of a pixel.
inline int red(uint32_t p) { return p >> 16 & 0xFF; }
inline int green(uint32_t p) { return p >> 8 & 0xFF; }
inline int blue(uint32_t p) { return p & 0xFF; }
inline int alpha(uint32_t p) { return p >> 24; }
