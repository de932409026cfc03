// The line reader: UTF-8 bytes out of a UTF-8 or UTF-16 file.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/kit.h"
#include "platform/posix/handles.h"
#include "platform/posix/posix.h"

namespace {

enum class Source { kBytes, kUtf16Le, kUtf16Be };

struct Reader {
  FILE* file = nullptr;
  Source source = Source::kBytes;
  long text_start = 0;       // file offset after the byte-order mark
  long pos = 0;              // bytes handed out since text_start
  int peeked = -2;           // a byte read ahead, -2 none
  int unit_back = -1;        // a UTF-16 unit read ahead while pairing surrogates
  unsigned char out[4];      // the rest of a decoded character
  int out_len = 0, out_next = 0;
  void* stream = nullptr;     // a file still being read by the kit's thread, or none
};

Reader* find_reader(int handle) {
  PosixObject* o = posix_handle_find(handle, PosixKind::kReader);
  return o ? static_cast<Reader*>(o->data) : nullptr;
}

int read_unit(Reader* r) {
  if (r->unit_back >= 0) {
    int u = r->unit_back;
    r->unit_back = -1;
    return u;
  }
  int a = getc_unlocked(r->file);
  int b = a < 0 ? -1 : getc_unlocked(r->file);
  if (b < 0) return -1;  // a lone last byte is no character
  return r->source == Source::kUtf16Le ? (a | b << 8) : (a << 8 | b);
}

void put_utf8(Reader* r, unsigned cp) {
  unsigned char* o = r->out;
  int n = 0;
  if (cp < 0x80) {
    o[n++] = static_cast<unsigned char>(cp);
  } else if (cp < 0x800) {
    o[n++] = static_cast<unsigned char>(0xC0 | cp >> 6);
    o[n++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    o[n++] = static_cast<unsigned char>(0xE0 | cp >> 12);
    o[n++] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
    o[n++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else {
    o[n++] = static_cast<unsigned char>(0xF0 | cp >> 18);
    o[n++] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
    o[n++] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
    o[n++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  }
  r->out_len = n;
  r->out_next = 0;
}

// The next byte of the text as UTF-8, or -1 at the end.
int pull(Reader* r) {
  // A reader is used by one thread at a time: no lock for each byte (a subtitle file
  // is read byte by byte in the frame that starts its item).
  if (r->source == Source::kBytes) return getc_unlocked(r->file);
  if (r->out_next < r->out_len) return r->out[r->out_next++];
  int u = read_unit(r);
  if (u < 0) return -1;
  unsigned cp = static_cast<unsigned>(u);
  if (u >= 0xD800 && u <= 0xDBFF) {
    int low = read_unit(r);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + static_cast<unsigned>(low - 0xDC00);
    } else {
      cp = 0xFFFD;
      r->unit_back = low;
    }
  } else if (u >= 0xDC00 && u <= 0xDFFF) {
    cp = 0xFFFD;
  }
  put_utf8(r, cp);
  return r->out[r->out_next++];
}

int peek(Reader* r) {
  if (r->peeked == -2) r->peeked = pull(r);
  return r->peeked;
}

int next(Reader* r) {
  int c = peek(r);
  r->peeked = -2;
  if (c >= 0) r->pos++;
  return c;
}

void restart(Reader* r) {
  fseek(r->file, r->text_start, SEEK_SET);
  r->pos = 0;
  r->peeked = -2;
  r->unit_back = -1;
  r->out_len = r->out_next = 0;
}

// Without a byte-order mark, UTF-16 shows by units with one zero byte, which UTF-8
// text never holds: a quarter of the units at least, as the numbers and times of a
// subtitle file give (units of two zero bytes, such as a zero-filled tail, count for
// nothing). Which byte comes first is read from the line ends, as a letter's zero
// byte may be either one: U+4E00 has a zero low byte, "1" a zero high byte. Without
// line ends, the side with more zeros is the high byte.
Source guess_utf16(const unsigned char* head, size_t n) {
  size_t zeros[2] = {}, ends[2] = {};  // [0] little-endian, [1] big-endian
  for (size_t i = 0; i + 1 < n; i += 2) {
    unsigned char first = head[i], second = head[i + 1];
    if ((first == 0) == (second == 0)) continue;
    bool line_end = first == '\n' || first == '\r' || second == '\n' || second == '\r';
    int side = second == 0 ? 0 : 1;
    zeros[side]++;
    ends[side] += line_end;
  }
  if ((zeros[0] + zeros[1]) * 4 < n / 2) return Source::kBytes;
  if (ends[0] != ends[1]) return ends[0] > ends[1] ? Source::kUtf16Le : Source::kUtf16Be;
  if (zeros[0] != zeros[1]) return zeros[0] > zeros[1] ? Source::kUtf16Le : Source::kUtf16Be;
  return Source::kBytes;
}

void detect(Reader* r) {
  unsigned char head[4096];
  fseek(r->file, 0, SEEK_SET);
  size_t n = fread(head, 1, sizeof head, r->file);
  r->source = Source::kBytes;
  r->text_start = 0;
  if (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
    r->text_start = 3;
  } else if (n >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
    r->source = Source::kUtf16Le;
    r->text_start = 2;
  } else if (n >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
    r->source = Source::kUtf16Be;
    r->text_start = 2;
  } else {
    r->source = guess_utf16(head, n);
  }
  restart(r);
}

bool starts_with(FILE* f, const unsigned char* mark, size_t n) {
  unsigned char head[3] = {};
  fseek(f, 0, SEEK_SET);
  return fread(head, 1, n, f) == n && memcmp(head, mark, n) == 0;
}

int utf8_length(int lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void reader_free(void* reader) {
  Reader* r = static_cast<Reader*>(reader);
  fclose(r->file);
  delete r;
}

void* reader_from_stream(FILE* file, void* stream) {
  Reader* r = new Reader;
  r->file = file;
  r->stream = stream;
  detect(r);
  return r;
}

int kit_file_ready(int reader) {
  Reader* r = find_reader(reader);
  if (!r || !r->stream) return INT_MAX;
  // Where the text handed out has got to in the file, at the most (asking stdio would
  // drop its buffer): a byte looked at ahead, or a unit pair and a character ahead.
  long at = r->text_start + (r->source == Source::kBytes ? r->pos + 1 : 2 * r->pos + 8);
  long ready = file_stream_ready(r->stream, at);
  if (ready == LONG_MAX) return INT_MAX;
  // A read that came too early is taken back once more has come.
  if (ready > 0 && feof(r->file)) {
    clearerr(r->file);
    if (r->peeked == -1) r->peeked = -2;
  }
  // Converted text gives at least one byte for every two of the file.
  if (r->source != Source::kBytes) ready /= 2;
  return ready > INT_MAX ? INT_MAX : static_cast<int>(ready);
}

int kit_file_open(const char* path, int) {
  if (!path) return -1;
  int fd = posix_open_regular(path);
  FILE* f = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (!f) {
    if (fd >= 0) close(fd);
    return -1;
  }
  Reader* r = new Reader;
  r->file = f;
  detect(r);
  int handle = posix_handle_add(PosixKind::kReader, r);
  if (handle < 0) reader_free(r);
  return handle;
}

// An encoding named by the caller is taken as it stands: a UTF-8 mark is then text.
void kit_file_encoding(int reader, int code) {
  Reader* r = find_reader(reader);
  if (!r) return;
  static const unsigned char le[2] = {0xFF, 0xFE}, be[2] = {0xFE, 0xFF};
  if (code == kCodeUtf8) {
    r->source = Source::kBytes;
    r->text_start = 0;
  } else if (code == kCodeUtf16Le) {
    r->source = Source::kUtf16Le;
    r->text_start = starts_with(r->file, le, 2) ? 2 : 0;
  } else if (code == 1201) {
    r->source = Source::kUtf16Be;
    r->text_start = starts_with(r->file, be, 2) ? 2 : 0;
  } else {
    return;
  }
  restart(r);
}

int kit_file_gets(char* buffer, int max, int reader) {
  Reader* r = find_reader(reader);
  if (!r || !buffer || max <= 0) return -1;
  buffer[0] = 0;
  if (peek(r) < 0) return -1;
  int n = 0;
  for (;;) {
    int c = peek(r);
    if (c < 0) break;
    if (c == '\n') {
      next(r);
      break;
    }
    if (c == '\r') {
      next(r);
      if (peek(r) == '\n') next(r);
      break;
    }
    int len = utf8_length(c);
    if (n + len > max - 1) {
      // A character that does not fit whole waits for the next read.
      if (n > 0 || max - 1 == 0) break;
      len = 1;
    }
    buffer[n++] = static_cast<char>(next(r));
    for (int k = 1; k < len && (peek(r) & 0xC0) == 0x80; k++) buffer[n++] = static_cast<char>(next(r));
  }
  buffer[n] = 0;
  return n;
}

int kit_file_getc(int reader) {
  Reader* r = find_reader(reader);
  return r ? next(r) : -1;
}

int kit_file_eof(int reader) {
  Reader* r = find_reader(reader);
  return !r || peek(r) < 0 ? 1 : 0;
}

// Positions count the bytes of the text as read (UTF-8), from its first character.
int kit_file_seek(int reader, long offset, int origin) {
  Reader* r = find_reader(reader);
  if (!r) return -1;
  long target;
  if (origin == SEEK_SET) {
    target = offset;
  } else if (origin == SEEK_CUR) {
    target = r->pos + offset;
  } else if (origin == SEEK_END) {
    if (r->source == Source::kBytes) {
      if (fseek(r->file, 0, SEEK_END) != 0) return -1;
      target = ftell(r->file) - r->text_start + offset;
    } else {
      while (next(r) >= 0) {
      }
      target = r->pos + offset;
    }
  } else {
    return -1;
  }
  if (target < 0) return -1;
  if (r->source == Source::kBytes) {
    if (fseek(r->file, r->text_start + target, SEEK_SET) != 0) return -1;
    r->pos = target;
    r->peeked = -2;
    return 0;
  }
  restart(r);
  while (r->pos < target && next(r) >= 0) {
  }
  return 0;
}
