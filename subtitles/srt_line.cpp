// One line of an .srt file: the timing line's start and end times, a text line's clean-up.
#include <cstdint>
#include <cstring>

#include "subtitles/subtitles.h"

namespace {

bool is_separator(char c) {
  return c == 0 || c == ' ' || c == ',' || c == '-' || c == ':' || c == '>';
}

// The field's leading decimal number; 0 when it does not start with one. Held to
// 32 bits, as a file may hold any number of digits.
int64_t field_value(const char* field) {
  int sign = 1;
  if (*field == '+' || *field == '-') sign = *field++ == '-' ? -1 : 1;
  int64_t v = 0;
  for (; *field >= '0' && *field <= '9'; field++) {
    v = v * 10 + (*field - '0');
    if (v > INT32_MAX) v = INT32_MAX + int64_t(1);
  }
  v *= sign;
  if (v > INT32_MAX) v = INT32_MAX;
  return v;
}

// Fields 0..3 of `length` bytes of text as h, m, s and ms, summed. Every separator ends a
// field, an empty one too, so a dot before the milliseconds or a leading space shifts
// what lands in which field.
int32_t field_sum(const char* text, int length) {
  static const int64_t kFieldMs[4] = {3600000, 60000, 1000, 1};
  char field[kCueTextSlot];
  int n = 0;
  int f = 0;
  uint32_t sum = 0;  // wraps as 32-bit arithmetic does, never undefined
  for (int i = 0; i < length; i++) {
    char c = text[i];
    if (!is_separator(c)) {
      field[n++] = c;
      continue;
    }
    field[n] = 0;
    if (f < 4) sum += static_cast<uint32_t>(field_value(field) * kFieldMs[f]);
    n = 0;
    f++;
  }
  return static_cast<int32_t>(sum);
}

}  // namespace

int read_cue_time(const char* line) {
  int64_t t = int64_t(field_sum(line, kSrtLineMax)) - 600;
  return t <= 0 ? 0 : static_cast<int>(t);
}

int read_cue_end(const char* line) {
  const char* arrow = strstr(line, "-->");
  if (!arrow) return 0;
  int at = static_cast<int>(arrow - line) + 3;
  while (at < kSrtLineMax && line[at] == ' ') at++;
  int32_t end = field_sum(line + at, kSrtLineMax - at);
  return end > 0 ? end : 0;
}

void clean_subtitle_line(char* line) {
  char out[kCueTextSlot];
  int n = 0;
  for (int i = 0; i < kSrtLineMax && line[i]; i++) {
    if (line[i] == '%') {
      out[n++] = 'p';
    } else if (strncmp(line + i, "<i>", 3) == 0) {
      i += 2;
    } else if (strncmp(line + i, "</i>", 4) == 0) {
      i += 3;
    } else {
      out[n++] = line[i];
    }
  }
  out[n] = 0;
  memcpy(line, out, n + 1);
}
