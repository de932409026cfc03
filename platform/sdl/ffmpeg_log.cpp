// FFmpeg's messages through a rate limit: a damaged file can make a decoder
// complain on every block, and standard error must never become a stream.
extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/sdl/sdl.h"

namespace {

constexpr double kBurst = 10;          // lines let through at once
constexpr double kLinesPerSecond = 2;  // then this many

std::mutex lock;
double tokens = kBurst;
std::chrono::steady_clock::time_point last_refill = std::chrono::steady_clock::now();
int left_out = 0;

void limited(void* context, int level, const char* format, va_list args) {
  if (level > av_log_get_level()) return;
  int skipped = 0;
  {
    std::lock_guard<std::mutex> hold(lock);
    auto now = std::chrono::steady_clock::now();
    tokens += std::chrono::duration<double>(now - last_refill).count() * kLinesPerSecond;
    if (tokens > kBurst) tokens = kBurst;
    last_refill = now;
    if (tokens < 1) {
      left_out++;
      return;
    }
    tokens -= 1;
    skipped = left_out;
    left_out = 0;
  }
  if (skipped > 0) fprintf(stderr, "tasvile: %d FFmpeg messages left out\n", skipped);
  av_log_default_callback(context, level, format, args);
}

}  // namespace

void sdl_ffmpeg_log_limit() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(limited); });
}
