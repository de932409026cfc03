// Pictures on the real kit: every kind read by content, the alpha rules, EXIF
// orientation, and hostile or damaged files, which must fail (or load) at once
// without allocating what their headers claim. A hang is caught by ctest's timeout.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sdl/picture.h"
#include "tests/platform/test_av_media.h"
#include "tests/platform/test_sdl_fixture.h"

namespace {

std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}
std::string le16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string be16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

uint32_t crc32(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

// A PNG chunk with its length and check.
std::string png_chunk(const std::string& type, const std::string& data) {
  return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc32(type + data));
}

const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

std::string png_header(uint32_t w, uint32_t h) {
  return kPngSignature + png_chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x02\0\0\0", 5));
}

// An Exif block (TIFF structure) naming only an orientation.
std::string exif(int orientation, bool big_endian) {
  if (big_endian)
    return std::string("MM\0*", 4) + be32(8) + be16(1) + be16(0x0112) + be16(3) + be32(1) +
           be16(orientation) + be16(0) + be32(0);
  return std::string("II*\0", 4) + le32(8) + le16(1) + le16(0x0112) + le16(3) + le32(1) + le16(orientation) +
         le16(0) + le32(0);
}

// Offset of a PNG's chunk of this type, or npos.
size_t find_chunk(const std::string& png, const std::string& type) {
  for (size_t at = 8; at + 8 <= png.size();) {
    if (png.compare(at + 4, 4, type) == 0) return at;
    uint32_t length = static_cast<unsigned char>(png[at]) << 24 |
                      static_cast<unsigned char>(png[at + 1]) << 16 |
                      static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]);
    at += 12 + length;
  }
  return std::string::npos;
}

// The main colour of a pixel as one letter: R, G, B, W, K (black) or ?.
char colour_letter(uint32_t p) {
  bool r = red(p) > 160, g = green(p) > 160, b = blue(p) > 160;
  bool r0 = red(p) < 96, g0 = green(p) < 96, b0 = blue(p) < 96;
  if (r && g && b) return 'W';
  if (r && g0 && b0) return 'R';
  if (r0 && g && b0) return 'G';
  if (r0 && g0 && b) return 'B';
  if (r0 && g0 && b0) return 'K';
  return '?';
}

uint32_t surface_pixel(SDL_Surface* s, int x, int y) { return sdl_row(s, y)[x]; }

// Top-left, top-right, bottom-left, bottom-right, three pixels in from each corner.
std::string corner_letters(SDL_Surface* s) {
  int r = s->w - 4, b = s->h - 4;
  return {colour_letter(surface_pixel(s, 3, 3)), colour_letter(surface_pixel(s, r, 3)),
          colour_letter(surface_pixel(s, 3, b)), colour_letter(surface_pixel(s, r, b))};
}

bool near_argb(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance)
      return false;
  }
  return true;
}

class SdlPicture : public SdlKit {
 protected:
  std::string media(const char* name) { return tvk_media(name); }
};

}  // namespace

TEST_F(SdlPicture, EveryKindIsReadByContentWithItsColours) {
  const char* files[] = {"corners.png", "corners.jpg",  "corners.bmp",          "corners.tiff",
                         "corners.gif", "corners.webp", "corners_lossless.webp"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    // A misleading name changes nothing: the content decides.
    std::string path = temp / (std::string(file) + ".dat");
    write_bytes(path, read_bytes(media(file)));
    EXPECT_TRUE(kit_is_image_file(path.c_str()));
    SDL_Surface* s = kit_image_decode(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 32);
    EXPECT_EQ(s->h, 16);
    EXPECT_EQ(corner_letters(s), "RGBW");
    SDL_FreeSurface(s);
  }
  EXPECT_FALSE(kit_is_image_file(media("good.mp4").c_str()));
  EXPECT_FALSE(kit_is_image_file(media("good.wav").c_str()));
}

// Without an alpha channel pure black becomes transparent; with one, black stays
// and colours are premultiplied.
TEST_F(SdlPicture, BlackIsTransparentOnlyWithoutAlphaInEveryKind) {
  const uint32_t kGrey = 0xFFC8C8C8, kHalfRed = 0x80800000;
  struct Case {
    const char* file;
    uint32_t left, right;
    int tolerance;  // of the right half: lossy kinds move colours a little
  } cases[] = {
      {"half.png", 0, kGrey, 0},
      {"half.jpg", 0, kGrey, 4},
      {"half.bmp", 0, kGrey, 0},
      {"half.tiff", 0, kGrey, 0},
      {"half.gif", 0, kGrey, 30},
      {"half.webp", 0, kGrey, 4},  // GIF: 3-3-2 bit palette
      {"half_lossless.webp", 0, kGrey, 0},
      {"alpha.png", 0xFF000000, kHalfRed, 1},
      {"alpha.tiff", 0xFF000000, kHalfRed, 1},
      {"alpha.webp", 0xFF000000, kHalfRed, 1},
      {"alpha.gif", 0xFF000000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SDL_Surface* s = kit_image_decode(media(c.file).c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(surface_pixel(s, 2, 4), c.left) << std::hex << surface_pixel(s, 2, 4);
    EXPECT_TRUE(near_argb(surface_pixel(s, 12, 4), c.right, c.tolerance))
        << std::hex << surface_pixel(s, 12, 4);
    SDL_FreeSurface(s);
  }
}

// Shown upright whatever the camera stored: the stored picture has red, lime /
// blue, white quarters (top-left, top-right / bottom-left, bottom-right).
TEST_F(SdlPicture, ExifOrientationTurnsThePictureUpright) {
  struct Case {
    int orientation;
    bool big_endian;
    const char* corners;  // seen top-left, top-right, bottom-left, bottom-right
  } cases[] = {
      {1, true, "RGBW"}, {2, false, "GRWB"}, {3, true, "WBGR"},  {4, false, "BWRG"},
      {5, true, "RBGW"}, {6, true, "BRWG"},  {6, false, "BRWG"}, {7, false, "WGBR"},
      {8, true, "GWRB"}, {0, true, "RGBW"},  {9, false, "RGBW"},  // out of range: as stored
  };
  std::string jpeg = read_bytes(media("corners.jpg"));
  ASSERT_EQ(jpeg.compare(0, 2, "\xFF\xD8"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << (c.big_endian ? " MM" : " II"));
    std::string segment = "Exif" + std::string(2, '\0') + exif(c.orientation, c.big_endian);
    std::string path = temp / "turned.jpg";
    write_bytes(path, jpeg.substr(0, 2) + "\xFF\xE1" + be16(static_cast<uint32_t>(segment.size() + 2)) +
                          segment + jpeg.substr(2));
    int image = kit_load_image(path.c_str(), 0);
    ASSERT_GT(image, 0);
    int w = 0, h = 0;
    kit_image_size(image, &w, &h);
    bool turned = c.orientation >= 5 && c.orientation <= 8;
    EXPECT_EQ(w, turned ? 16 : 32);
    EXPECT_EQ(h, turned ? 32 : 16);
    kit_clear_target();
    kit_draw(0, 0, image, 0);
    std::string seen = {colour_letter(pixel(kBackBuffer, 3, 3)), colour_letter(pixel(kBackBuffer, w - 4, 3)),
                        colour_letter(pixel(kBackBuffer, 3, h - 4)),
                        colour_letter(pixel(kBackBuffer, w - 4, h - 4))};
    EXPECT_EQ(seen, c.corners);
    kit_release(image);
  }
  // A PNG names its orientation in an eXIf chunk.
  std::string png = read_bytes(media("corners.png"));
  size_t idat = find_chunk(png, "IDAT");
  ASSERT_NE(idat, std::string::npos);
  std::string path = temp / "turned.png";
  write_bytes(path, png.substr(0, idat) + png_chunk("eXIf", exif(6, false)) + png.substr(idat));
  SDL_Surface* s = kit_image_decode(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 16);
  EXPECT_EQ(corner_letters(s), "BRWG");
  SDL_FreeSurface(s);
}

// Headers claiming more pixels than the cap are refused from the header alone: the
// only allocation is the file itself (a few KB here), nothing sized by the claim.
TEST_F(SdlPicture, HugeClaimsAreRefusedBeforeAnythingIsAllocated) {
  std::string pixels(57 * 1024, '\x40');
  auto bmp = [&](int32_t w, int32_t h) {
    std::string info = le32(40) + le32(static_cast<uint32_t>(w)) + le32(static_cast<uint32_t>(h)) + le16(1) +
                       le16(24) + le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
    return "BM" + le32(static_cast<uint32_t>(14 + info.size() + pixels.size())) + le32(0) +
           le32(static_cast<uint32_t>(14 + info.size())) + info + pixels;
  };
  std::string sof2 = "\xFF\xD8\xFF\xC2" + be16(17) + "\x08" + be16(8200) + be16(8200) +
                     std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10) + "\xFF\xD9";
  std::string vp8x =
      "RIFF" + le32(30) + "WEBPVP8X" + le32(10) + std::string(4, '\0') + "\xFF\xFF\xFF\xFF\xFF\xFF";
  std::string tiff = std::string("II*\0", 4) + le32(8) + le16(2) + le16(256) + le16(4) + le32(1) +
                     le32(100000) + le16(257) + le16(4) + le32(1) + le32(100000) + le32(0);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"PNG of 60000 x 60000",
       png_header(60000, 60000) + png_chunk("IDAT", std::string(64, '\0')) + png_chunk("IEND", "")},
      {"PNG of 25200 x 33300", png_header(25200, 33300) + png_chunk("IEND", "")},
      {"BMP of 131168 x 4096", bmp(131168, 4096)},
      {"BMP of 160 x 16777336", bmp(160, 16777336)},
      {"top-down BMP of 160 x 16777336", bmp(160, -16777336)},
      {"BMP of 4000 x 4000 with 57 KB of pixels", bmp(4000, 4000)},
      {"progressive JPEG of 8200 x 8200", sof2},
      {"GIF of 65535 x 65535", "GIF89a" + le16(65535) + le16(65535) + std::string("\0\0\0;", 4)},
      {"WebP of 16777216 x 16777216", vp8x},
      {"TIFF of 100000 x 100000", tiff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = temp / "huge.picture";
    write_bytes(path, c.bytes);
    EXPECT_TRUE(kit_is_image_file(path.c_str()));
    EXPECT_EQ(kit_image_decode(path.c_str()), nullptr);
    EXPECT_EQ(kit_load_image(path.c_str(), 0), -1);
  }
}

// 67.2 megapixels, just over the cap: a sequential JPEG is decoded at half size,
// so only the half-size frame (16.8 MP) is ever allocated.
TEST_F(SdlPicture, LargeJpegIsDecodedScaledWithinTheCap) {
  SDL_Surface* s = kit_image_decode(media("large.jpg").c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 4100);
  EXPECT_EQ(s->h, 4100);
  EXPECT_LE(static_cast<uint64_t>(s->w) * static_cast<uint64_t>(s->h), kPicturePixelCap);
  EXPECT_TRUE(near_argb(surface_pixel(s, 2050, 2050), 0xFF3060C0, 8))
      << std::hex << surface_pixel(s, 2050, 2050);
  SDL_FreeSurface(s);
}

// Damage makes a picture fail (or show what could be read) at once, quietly.
TEST_F(SdlPicture, DamagedPicturesFailAtOnce) {
  std::string png = read_bytes(media("picture.png"));
  auto flip = [&](const char* chunk, int byte, int bit) {
    std::string damaged = png;
    size_t at = find_chunk(png, chunk);
    EXPECT_NE(at, std::string::npos) << chunk;
    if (at != std::string::npos) damaged[at + byte] = static_cast<char>(damaged[at + byte] ^ bit);
    return damaged;
  };
  size_t idat = find_chunk(png, "IDAT");
  ASSERT_NE(idat, std::string::npos);
  std::string jpeg = read_bytes(media("photo.jpg"));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      // One flipped bit: a chunk length past the end of the file.
      {"pHYs length past the end", flip("pHYs", 1, 0x01)},
      {"IDAT length past the end", flip("IDAT", 0, 0x80)},
      {"IHDR length past the end", flip("IHDR", 2, 0x01)},
      {"PNG cut inside its data", png.substr(0, idat + 40)},
      {"PNG signature and noise", kPngSignature + std::string(300, '\x5A')},
      {"JPEG header without data", jpeg.substr(0, jpeg.find("\xFF\xDA"))},
      {"JPEG of noise", "\xFF\xD8\xFF\xE0" + std::string(500, '\x33')},
      {"BMP header only", "BM" + std::string(12, '\0')},
      {"GIF header only", "GIF89a"},
      // Not damaged, but decoded blank: refused rather than shown as nothing.
      {"TIFF of JPEG strips", read_bytes(media("jpeg_strips.tiff"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = temp / "damaged.picture";
    write_bytes(path, c.bytes);
    EXPECT_EQ(kit_image_decode(path.c_str()), nullptr);
    EXPECT_EQ(kit_load_image(path.c_str(), 0), -1);
  }
  // A JPEG cut in half shows its top half: the rest is filled in, not read past the end.
  SDL_Surface* s = kit_image_decode(media("truncated.jpg").c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 320);
  EXPECT_EQ(s->h, 240);
  SDL_FreeSurface(s);
}

// Only regular files are read: a FIFO named like a picture never holds the caller.
TEST_F(SdlPicture, OnlyRegularFilesAreRead) {
  std::string fifo = temp / "waiting.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(kit_is_image_file(fifo.c_str()));
  EXPECT_EQ(kit_image_decode(fifo.c_str()), nullptr);
  EXPECT_FALSE(kit_is_image_file(temp.path.c_str()));
  EXPECT_EQ(kit_image_decode(temp.path.c_str()), nullptr);
  EXPECT_EQ(kit_image_decode((temp / "missing.png").c_str()), nullptr);
  write_bytes(temp / "empty.png", "");
  EXPECT_EQ(kit_image_decode((temp / "empty.png").c_str()), nullptr);
}

// A decoder that complains on every block of a damaged file leaves a few lines on
// standard error, never a stream; the next file gets a few lines again, after a
// count of what was left out.
TEST_F(SdlPicture, FfmpegMessagesAreRateLimited) {
  std::string path = temp / "stderr.txt";
  fflush(stderr);
  int saved = dup(2);
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  sdl_ffmpeg_log_limit();
  for (int i = 0; i < 1000; i++) av_log(nullptr, AV_LOG_ERROR, "block %d damaged\n", i);
  kit_wait_ms(1100);
  av_log(nullptr, AV_LOG_ERROR, "after a pause\n");
  sdl_ffmpeg_log_new_file();
  av_log(nullptr, AV_LOG_ERROR, "next file\n");
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(file);
  std::string text = read_bytes(path);
  int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_GE(lines, 3);
  EXPECT_LE(lines, 20) << text;
  EXPECT_NE(text.find("block 0 damaged"), std::string::npos);
  EXPECT_NE(text.find("messages left out"), std::string::npos);
  EXPECT_EQ(text.find("after a pause"), std::string::npos) << "still the same file";
  EXPECT_NE(text.find("next file"), std::string::npos);
}
