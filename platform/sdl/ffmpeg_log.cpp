// FFmpeg's messages through a limit: a damaged file can make a decoder complain on
// every block, and standard error must never become a stream. Each file loaded
// gets a few lines; what it says beyond them is counted and the count is given
// when the next file starts.
extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/kit_internal.h"
#include "platform/sdl/sdl.h"

namespace {

constexpr int kLinesPerFile = 4;

std::mutex lock;
int allowance = kLinesPerFile;
int left_out = 0;

void limited(void* context, int level, const char* format, va_list args) {
  if (level > av_log_get_level()) return;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (allowance <= 0) {
      left_out++;
      return;
    }
    allowance--;
  }
  av_log_default_callback(context, level, format, args);
}

}  // namespace

void sdl_ffmpeg_log_limit() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(limited); });
}

void sdl_ffmpeg_log_new_file() {
  sdl_ffmpeg_log_limit();
  int skipped;
  {
    std::lock_guard<std::mutex> hold(lock);
    skipped = left_out;
    left_out = 0;
    allowance = kLinesPerFile;
  }
  if (skipped > 0) fprintf(stderr, "tasvile: %d FFmpeg messages left out\n", skipped);
}
