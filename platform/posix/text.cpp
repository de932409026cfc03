// Text conversion between UTF-8, UTF-16LE and UTF-32LE (wchar_t on Linux).
#include <cstdint>
#include <cstring>

#include "platform/kit.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Bytes per code unit; 0 marks a code this file cannot convert, which kit_convert_text refuses.
int unit_size(int code) {
  if (code == kCodeUtf8) return 1;
  if (code == kCodeUtf16Le) return 2;
  if (code == kCodeUtf32Le) return 4;
  return 0;
}

uint32_t unit_at(const unsigned char* p, int size) {
  uint32_t v = 0;
  // Little-endian: bytes 0x3D, 0xD8 give 0xD83D.
  for (int i = size - 1; i >= 0; i--) v = v << 8 | p[i];
  return v;
}

// One code point from src (0 at the terminator); advances src.
uint32_t decode(int code, const unsigned char*& src) {
  if (code == kCodeUtf32Le) {
    uint32_t v = unit_at(src, 4);
    src += 4;
    return v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF) ? kReplacement : v;
  }
  if (code == kCodeUtf16Le) {
    uint32_t u = unit_at(src, 2);
    src += 2;
    // A high surrogate takes the next unit: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600; an unpaired one gives U+FFFD and leaves that unit to be decoded next.
    if (u >= 0xD800 && u <= 0xDBFF) {
      uint32_t low = unit_at(src, 2);
      if (low < 0xDC00 || low > 0xDFFF) return kReplacement;
      src += 2;
      return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
    }
    return u >= 0xDC00 && u <= 0xDFFF ? kReplacement : u;
  }
  uint32_t c = *src++;
  if (c < 0x80) return c;
  // The lead byte sets the continuation count; C0, C1, F5 and above, and stray continuation bytes
  // give U+FFFD after consuming only the lead.
  int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xC2 && c <= 0xDF ? 1 : -1;
  if (extra < 0) return kReplacement;
  // 0x3F >> extra keeps the lead's payload: 5 bits for two-byte, 4 for three-byte, 3 for four-byte
  // forms.
  uint32_t cp = c & (0x3F >> extra);
  for (int i = 0; i < extra; i++) {
    // A missing continuation is not consumed, so a terminator after a cut-off sequence still ends
    // the loop.
    if ((*src & 0xC0) != 0x80) return kReplacement;
    cp = cp << 6 | (*src++ & 0x3F);
  }
  static const uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms fail here: E0 80 80 decodes to 0, below 0x800.
  if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

// Encodes cp into out; the number of bytes.
int encode(int code, uint32_t cp, unsigned char* out) {
  if (code == kCodeUtf32Le || (code == kCodeUtf16Le && cp < 0x10000)) {
    int size = unit_size(code);
    for (int i = 0; i < size; i++) out[i] = static_cast<unsigned char>(cp >> (8 * i));
    return size;
  }
  if (code == kCodeUtf16Le) {
    // 0x1F600 gives v = 0xF600, so units D83D and DE00.
    uint32_t v = cp - 0x10000;
    encode(code, 0xD800 + (v >> 10), out);
    encode(code, 0xDC00 + (v & 0x3FF), out + 2);
    return 4;
  }
  if (cp < 0x80) {
    out[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | cp >> 6);
    out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | cp >> 12);
    out[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | cp >> 18);
  out[1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 4;
}

}  // namespace

int kit_wide_code() { return kCodeUtf32Le; }

int kit_convert_text(int from_code, const void* src, int to_code, void* dst, int dst_size) {
  int out_unit = unit_size(to_code);
  if (!dst || dst_size < out_unit || out_unit == 0) return -1;
  unsigned char* out = static_cast<unsigned char*>(dst);
  // The output is emptied before src is checked, so dst holds an empty string even when the input
  // is refused.
  memset(out, 0, out_unit);
  if (!src || unit_size(from_code) == 0) return -1;
  const unsigned char* in = static_cast<const unsigned char*>(src);
  int written = 0;
  for (;;) {
    uint32_t cp = decode(from_code, in);
    if (cp == 0) break;
    unsigned char bytes[4];
    int n = encode(to_code, cp, bytes);
    // Room for a terminator of the output's unit size is always kept; on overflow dst becomes an
    // empty string instead of a cut-off one.
    if (written + n + out_unit > dst_size) {
      memset(out, 0, out_unit);
      return -1;
    }
    memcpy(out + written, bytes, n);
    written += n;
  }
  memset(out + written, 0, out_unit);
  // Bytes written, not counting the terminator.
  return written;
}
