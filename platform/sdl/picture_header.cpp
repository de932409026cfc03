// What a picture's header claims (kind, size, alpha, orientation), read before
// anything is decoded so that a size is checked before it is allocated.
#include <cstring>

#include "platform/sdl/picture.h"

namespace {

// Bounds-checked reads of a byte range: 0 past the end.
struct Bytes {
  const uint8_t* data;
  size_t size;
  bool has(uint64_t at, uint64_t n) const { return at <= size && n <= size - at; }
  uint32_t u8(uint64_t at) const { return has(at, 1) ? data[at] : 0; }
  uint32_t be16(uint64_t at) const { return u8(at) << 8 | u8(at + 1); }
  uint32_t le16(uint64_t at) const { return u8(at) | u8(at + 1) << 8; }
  uint32_t be32(uint64_t at) const { return be16(at) << 16 | be16(at + 2); }
  uint32_t le32(uint64_t at) const { return le16(at) | le16(at + 2) << 16; }
  uint32_t le24(uint64_t at) const { return le16(at) | u8(at + 2) << 16; }
  bool is(uint64_t at, const char* text) const {
    size_t n = strlen(text);
    return has(at, n) && memcmp(data + at, text, n) == 0;
  }
};

int orientation_from_exif(const uint8_t* data, size_t size) {
  // Some writers start the block with the JPEG segment's "Exif\0\0" name.
  if (size >= 6 && memcmp(data, "Exif\0\0", 6) == 0) {
    data += 6;
    size -= 6;
  }
  uint32_t value = 1;
  if (!sdl_tiff_tag(data, size, 0x0112, &value) || value < 1 || value > 8) return 1;
  return static_cast<int>(value);
}

bool read_png(const Bytes& b, PictureHeader* out) {
  if (b.be32(8) != 13 || !b.is(12, "IHDR")) return false;
  out->width = b.be32(16);
  out->height = b.be32(20);
  uint32_t colour = b.u8(25);
  out->alpha = colour & 4 ? kAlphaPresent : kAlphaNone;
  // The chunks name transparency and orientation; a length past the end stops the walk.
  for (uint64_t at = 8; b.has(at, 12);) {
    uint64_t length = b.be32(at);
    if (b.is(at + 4, "tRNS")) out->alpha = kAlphaPresent;
    if (b.is(at + 4, "eXIf") && b.has(at + 8, length))
      out->orientation = orientation_from_exif(b.data + at + 8, length);
    if (b.is(at + 4, "IEND")) break;
    at += 12 + length;
  }
  return true;
}

bool read_jpeg(const Bytes& b, PictureHeader* out) {
  out->alpha = kAlphaNone;
  uint64_t at = 2;
  while (b.has(at, 2)) {
    if (b.u8(at) != 0xFF) return false;
    uint32_t marker = b.u8(at + 1);
    if (marker == 0xFF) {  // fill byte
      at++;
      continue;
    }
    at += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) break;  // the picture data follows: no size was given
    uint32_t length = b.be16(at);
    if (length < 2 || !b.has(at, length)) return false;
    if (marker == 0xE1 && b.is(at + 2, "Exif") && out->orientation == 1)
      out->orientation = orientation_from_exif(b.data + at + 2, length - 2);
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      out->height = b.be16(at + 3);
      out->width = b.be16(at + 5);
      out->progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      return true;
    }
    at += length;
  }
  return false;
}

bool read_bmp(const Bytes& b, PictureHeader* out) {
  uint32_t data_at = b.le32(10);
  uint32_t info = b.le32(14);
  int64_t width, height;
  uint32_t bits, compression = 0;
  if (info == 12) {  // the old core header: 16-bit sizes
    width = b.le16(18);
    height = b.le16(20);
    bits = b.le16(24);
  } else if (info >= 16) {
    width = static_cast<int32_t>(b.le32(18));
    height = static_cast<int32_t>(b.le32(22));  // negative: rows stored top down
    bits = b.le16(28);
    compression = b.le32(30);
  } else {
    return false;
  }
  if (height < 0) height = -height;
  if (width <= 0 || width > UINT32_MAX || height > UINT32_MAX) return false;
  out->width = static_cast<uint32_t>(width);
  out->height = static_cast<uint32_t>(height);
  // Uncompressed rows must all be in the file, even packed without row padding:
  // a short file claiming a large size is refused before anything is allocated.
  bool uncompressed = compression == 0 || compression == 3 || compression == 6;
  uint64_t row = (static_cast<uint64_t>(width) * bits + 7) / 8;
  if (uncompressed && bits > 0 && (row > b.size || !b.has(data_at, row * static_cast<uint64_t>(height))))
    return false;
  return true;
}

bool read_tiff(const Bytes& b, PictureHeader* out) {
  if (!sdl_tiff_tag(b.data, b.size, 256, &out->width) || !sdl_tiff_tag(b.data, b.size, 257, &out->height))
    return false;
  // FFmpeg decodes JPEG strips only in camera raw files: elsewhere it returns a
  // blank picture as if it had succeeded.
  uint32_t compression = 1;
  sdl_tiff_tag(b.data, b.size, 259, &compression);
  if (compression == 6 || compression == 7) return false;
  out->orientation = orientation_from_exif(b.data, b.size);
  return true;
}

bool read_gif(const Bytes& b, PictureHeader* out) {
  out->width = b.le16(6);
  out->height = b.le16(8);
  out->alpha = kAlphaNone;
  uint32_t flags = b.u8(10);
  uint64_t at = 13 + (flags & 0x80 ? 3u << ((flags & 7) + 1) : 0);
  // Transparency is named by the control block before the first image.
  while (b.has(at, 2) && b.u8(at) == 0x21) {
    if (b.u8(at + 1) == 0xF9 && b.u8(at + 2) == 4) out->alpha = b.u8(at + 3) & 1 ? kAlphaPresent : kAlphaNone;
    at += 2;
    while (b.has(at, 1) && b.u8(at) != 0) at += 1 + b.u8(at);
    at++;
  }
  return true;
}

bool read_webp(const Bytes& b, PictureHeader* out) {
  out->alpha = kAlphaNone;
  if (b.is(12, "VP8X")) {
    if (b.u8(20) & 0x10) out->alpha = kAlphaPresent;
    out->width = b.le24(24) + 1;
    out->height = b.le24(27) + 1;
    for (uint64_t at = 12; b.has(at, 8);) {
      uint64_t length = b.le32(at + 4);
      if (b.is(at, "EXIF") && b.has(at + 8, length))
        out->orientation = orientation_from_exif(b.data + at + 8, length);
      at += 8 + length + (length & 1);
    }
    return true;
  }
  if (b.is(12, "VP8 ")) {
    if (b.u8(23) != 0x9D || b.u8(24) != 0x01 || b.u8(25) != 0x2A) return false;
    out->width = b.le16(26) & 0x3FFF;
    out->height = b.le16(28) & 0x3FFF;
    return true;
  }
  if (b.is(12, "VP8L")) {
    if (b.u8(20) != 0x2F) return false;
    uint32_t bits = b.le32(21);
    out->width = (bits & 0x3FFF) + 1;
    out->height = (bits >> 14 & 0x3FFF) + 1;
    if (bits >> 28 & 1) out->alpha = kAlphaPresent;
    return true;
  }
  return false;
}

}  // namespace

PictureKind sdl_picture_kind(const uint8_t* data, size_t size) {
  Bytes b{data, size};
  if (b.is(0, "\x89PNG\r\n\x1a\n")) return kPicturePng;
  if (b.is(0, "\xFF\xD8\xFF")) return kPictureJpeg;
  if (b.is(0, "BM")) return kPictureBmp;
  if (b.is(0, "II*") || b.is(0, "MM")) {
    if ((b.u8(0) == 'I' && b.u8(3) == 0) || (b.u8(0) == 'M' && b.u8(2) == 0 && b.u8(3) == '*'))
      return kPictureTiff;
  }
  if (b.is(0, "GIF87a") || b.is(0, "GIF89a")) return kPictureGif;
  if (b.is(0, "RIFF") && b.is(8, "WEBP")) return kPictureWebp;
  return kPictureNone;
}

bool sdl_picture_header(const uint8_t* data, size_t size, PictureHeader* out) {
  *out = PictureHeader{};
  Bytes b{data, size};
  out->kind = sdl_picture_kind(data, size);
  bool read = false;
  switch (out->kind) {
    case kPicturePng: read = read_png(b, out); break;
    case kPictureJpeg: read = read_jpeg(b, out); break;
    case kPictureBmp: read = read_bmp(b, out); break;
    case kPictureTiff: read = read_tiff(b, out); break;
    case kPictureGif: read = read_gif(b, out); break;
    case kPictureWebp: read = read_webp(b, out); break;
    case kPictureNone: break;
  }
  return read && out->width > 0 && out->height > 0;
}

bool sdl_tiff_tag(const uint8_t* tiff, size_t size, int tag, uint32_t* value) {
  Bytes b{tiff, size};
  bool big = b.is(0, "MM");
  if (!big && !b.is(0, "II")) return false;
  auto u16 = [&](uint64_t at) { return big ? b.be16(at) : b.le16(at); };
  auto u32 = [&](uint64_t at) { return big ? b.be32(at) : b.le32(at); };
  uint64_t dir = u32(4);
  uint32_t count = u16(dir);
  if (!b.has(dir + 2, uint64_t{12} * count)) return false;
  for (uint32_t i = 0; i < count; i++) {
    uint64_t entry = dir + 2 + uint64_t{12} * i;
    if (u16(entry) != static_cast<uint32_t>(tag)) continue;
    uint32_t type = u16(entry + 2);
    if (u32(entry + 4) < 1) return false;
    if (type != 3 && type != 4) return false;  // SHORT or LONG
    *value = type == 3 ? u16(entry + 8) : u32(entry + 8);
    return true;
  }
  return false;
}

int sdl_picture_shrink(const PictureHeader& header) {
  // Only a sequential JPEG is decoded scaled; a progressive one keeps its
  // coefficients for the whole picture whatever the scale.
  int most = header.kind == kPictureJpeg && !header.progressive ? 3 : 0;
  for (int shrink = 0; shrink <= most; shrink++) {
    uint64_t w = (uint64_t{header.width} + (1u << shrink) - 1) >> shrink;
    uint64_t h = (uint64_t{header.height} + (1u << shrink) - 1) >> shrink;
    if (w * h <= kPicturePixelCap) return shrink;
  }
  return -1;
}
