// Reading the .srt file beside a movie or sound into the cue table.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/kit.h"
#include "subtitles/subtitles.h"

namespace {

constexpr int kPathMax = 259;

enum LineState { kExpectNumber = 0, kExpectTiming = 1, kExpectText = 2 };


// The media path with its part from the last dot replaced by ".srt". False when the
// result would not fit a path slot: a shortened name would be another file's.
bool subtitle_path(const char* media_path, char (&out)[kCueTextSlot]) {
  char base[kCueTextSlot];
  snprintf(base, sizeof base, "%s", media_path);
  if (strlen(media_path) > kPathMax) return false;
  char* dot = strrchr(base, '.');
  if (dot) *dot = 0;
  int n = snprintf(out, sizeof out, "%s.srt", base);
  return n >= 0 && n <= kPathMax;
}

// Line ends are found by looking for a CR among the first bytes: with one, lines
// end at LF, CR or CR LF; without, only LF ends a line and a CR stays in it.
bool has_cr_line_ends(int reader) {
  bool found = false;
  for (int i = 0; i < kSrtLineMax; i++) {
    int c = kit_file_getc(reader);
    if (c < 0) break;
    if (c == '\r') {
      found = true;
      break;
    }
  }
  kit_file_seek(reader, 0, SEEK_SET);
  return found;
}

// One line into the cleared buffer; its length in bytes.
int read_line(int reader, bool cr_mode, char* buffer) {
  if (cr_mode) {
    int n = kit_file_gets(buffer, kSrtLineMax, reader);
    return n < 0 ? 0 : n;
  }
  int n = 0;
  while (n < kSrtLineMax) {
    int c = kit_file_getc(reader);
    if (c < 0 || c == '\n') break;
    buffer[n++] = static_cast<char>(c);
  }
  return n;
}

}  // namespace

void load_subtitles(const char* media_path) {
  char path[kCueTextSlot];
  int reader = subtitle_path(media_path, path) ? kit_file_open(path, 0) : -1;
  if (reader < 0) {
    subtitles_found = 0;
    return;
  }
  subtitles_found = 1;
  memset(cue_text, 0, sizeof cue_text);
  bool cr_mode = has_cr_line_ends(reader);
  char line[kCueTextSlot];
  int cue = -1;
  int state = kExpectNumber;
  for (int lines = 0; lines < kSrtLinesRead && !kit_file_eof(reader) && cue < kCueCount - 1; lines++) {
    memset(line, 0, sizeof line);
    if (read_line(reader, cr_mode, line) == 0) {
      state = kExpectNumber;
    } else if (state == kExpectNumber) {
      cue++;
      state = kExpectTiming;
    } else if (state == kExpectTiming) {
      cue_times[cue] = read_cue_time(line);
      state = kExpectText;
    } else {
      int slot = state - kExpectText;
      clean_subtitle_line(line);
      memcpy(cue_text[cue][slot], line, strlen(line) + 1);
      state = slot + 1 < kCueLines ? state + 1 : kExpectNumber;
    }
  }
  // The cue whose number line ended the reading at the limit is not complete.
  cue_count = std::min(cue + 1, kCueCount - 1);
  kit_release(reader);
}
