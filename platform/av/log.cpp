// FFmpeg's messages on standard error, a few per item at most: a damaged file
// repeats the same warning for every packet.
#include <cstdio>
#include <mutex>

#include "platform/av/av.h"

extern "C" {
#include <libavutil/log.h>
}

static constexpr int kLinesPerItem = 4;
static std::atomic<int> g_lines_left{kLinesPerItem};

static void log_line(void* context, int level, const char* format, va_list args) {
  if (level > AV_LOG_WARNING) return;
  int left = g_lines_left.fetch_sub(1);
  if (left <= 0) {
    g_lines_left = 0;
    return;
  }
  char line[1024];
  int prefix = 1;
  av_log_format_line2(context, level, format, args, line, sizeof line, &prefix);
  if (left == 1) {
    fprintf(stderr, "%s(further decoder messages of this file left out)\n", line);
  } else {
    fputs(line, stderr);
  }
}

void tvk_log_new_item() {
  static std::once_flag installed;
  std::call_once(installed, [] { av_log_set_callback(log_line); });
  g_lines_left = kLinesPerItem;
}
