// The .srt file beside a movie or sound: read by the kit in the background, and into
// the cue table a frame's worth of lines at a time as it comes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/kit.h"
#include "playback/engine.h"
#include "subtitles/subtitles.h"

namespace {

constexpr int kPathMax = 259;

enum LineState { kExpectNumber = 0, kExpectTiming = 1, kExpectText = 2 };

// What one line can take of the file: its bytes, its end and a character looked at past it.
constexpr int kLineBytesAtMost = kSrtLineMax + 8;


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

// The file of the item chosen last: until its head is in, then while its lines go into
// the cue table, a frame's worth at a time and no faster than the kit reads them.
enum class SrtStage { kNone, kLoading, kTaking };
struct SrtRead {
  SrtStage stage = SrtStage::kNone;
  int reader = -1;
  bool cr_mode = false;
  int cue = -1;
  int state = kExpectNumber;
  int lines = 0;
};
SrtRead srt;

void drop_read() {
  if (srt.reader >= 0) kit_release(srt.reader);
  srt = SrtRead{};
}

// The file is in: the cue table is taken over from here.
void begin_taking() {
  memset(cue_text, 0, sizeof cue_text);
  srt.cr_mode = has_cr_line_ends(srt.reader);
  srt.stage = SrtStage::kTaking;
}

// Up to a frame's worth of lines, of what has come; true when the file is read to its
// end or a limit.
bool take_lines() {
  char line[kCueTextSlot];
  for (int n = 0; n < kSrtLinesPerFrame; n++) {
    if (srt.lines >= kSrtLinesRead || srt.cue >= kCueCount - 1) return true;
    if (kit_file_ready(srt.reader) < kLineBytesAtMost) return false;
    if (kit_file_eof(srt.reader)) return true;
    srt.lines++;
    memset(line, 0, sizeof line);
    if (read_line(srt.reader, srt.cr_mode, line) == 0) {
      srt.state = kExpectNumber;
    } else if (srt.state == kExpectNumber) {
      srt.cue++;
      srt.state = kExpectTiming;
    } else if (srt.state == kExpectTiming) {
      cue_times[srt.cue] = read_cue_time(line);
      cue_ends[srt.cue] = read_cue_end(line);
      srt.state = kExpectText;
    } else {
      int slot = srt.state - kExpectText;
      clean_subtitle_line(line);
      memcpy(cue_text[srt.cue][slot], line, strlen(line) + 1);
      srt.state = slot + 1 < kCueLines ? srt.state + 1 : kExpectNumber;
    }
  }
  return false;
}

bool item_playing() { return media_state == kMediaMoviePlaying || media_state == kMediaSoundPlaying; }

}  // namespace

void load_subtitles(const char* media_path) {
  drop_read();
  subtitles_found = 0;
  char path[kCueTextSlot];
  if (!subtitle_path(media_path, path)) return;
  srt.reader = kit_file_load(path, kSrtBytesRead);
  if (srt.reader >= 0) srt.stage = SrtStage::kLoading;
}

void read_subtitle_file() {
  if (srt.stage == SrtStage::kLoading) {
    int state = kit_async_state(srt.reader);
    if (state == 1) return;
    if (state != 0) {
      // Not there, or it cannot be opened: the tables stay as they were.
      srt.reader = -1;
      drop_read();
      return;
    }
    begin_taking();
  }
  if (srt.stage != SrtStage::kTaking || !take_lines()) return;
  // The cue whose number line ended the reading at the limit is not complete.
  cue_count = std::min(srt.cue + 1, kCueCount - 1);
  drop_read();
  subtitles_found = 1;
  // An item that started before its file was in finds its place now, as after a seek,
  // and what would be showing had the file been there from the start shows.
  if (item_playing()) {
    subtitle_control('*', 0, 0);
    show_cue_in_effect();
  }
}

int subtitle_file_pending() { return srt.stage != SrtStage::kNone ? 1 : 0; }
