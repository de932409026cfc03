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
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/av/bounds.h"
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

// A JPEG with an Exif segment naming an orientation.
std::string with_exif(const std::string& jpeg, int orientation, bool big_endian) {
  std::string segment = "Exif" + std::string(2, '\0') + exif(orientation, big_endian);
  return jpeg.substr(0, 2) + "\xFF\xE1" + be16(static_cast<uint32_t>(segment.size() + 2)) + segment +
         jpeg.substr(2);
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
    std::string path = temp / "turned.jpg";
    write_bytes(path, with_exif(jpeg, c.orientation, c.big_endian));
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

// ---- pictures loaded in the background keep the pixels the window shows ----------

namespace {

class SdlPictureRoom : public SdlPicture {
 protected:
  SdlPictureRoom() {
    screen_w = 256;
    screen_h = 128;
  }
  int load_in_background(const std::string& path) {
    kit_async_load(1);
    int image = kit_load_image(path.c_str(), 0);
    kit_async_load(0);
    for (int i = 0; i < 4000 && kit_async_state(image) == 1; i++) SDL_Delay(5);
    return kit_async_state(image) == 0 ? image : -1;
  }
  // The picture loaded at once, every pixel kept, and in the background; each
  // reports w x h.
  std::pair<int, int> load_both(const std::string& path, int w, int h) {
    int whole = kit_load_image(path.c_str(), 0);
    int small = load_in_background(path);
    for (int image : {whole, small}) {
      int iw = 0, ih = 0;
      EXPECT_EQ(kit_image_size(image, &iw, &ih), 0);
      EXPECT_EQ(iw, w);
      EXPECT_EQ(ih, h);
    }
    return {whole, small};
  }
  // The pixels the picture's texture holds, w x h.
  std::pair<int, int> kept(int image) {
    SDL_Texture* t = nullptr;
    SDL_Rect rect;
    bool alpha;
    int w = 0, h = 0;
    if (sdl_image_source(image, &t, &rect, &alpha)) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return {w, h};
  }
  // The whole window with the picture drawn about its centre at the window's centre.
  std::vector<uint32_t> drawn(int image, double scale) {
    int w = 0, h = 0;
    kit_image_size(image, &w, &h);
    kit_clear_target();
    kit_draw_pivot(128, 64, w / 2, h / 2, scale, 0, image, 0, 0, 0);
    std::vector<uint32_t> out(256 * 128);
    EXPECT_EQ(sdl_read_pixels(kBackBuffer, 0, 0, 256, 128, out.data()), 0);
    return out;
  }
  // Mean difference of the channels of two drawings, over every pixel.
  static double mean_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); i++) {
      sum += std::abs(red(a[i]) - red(b[i])) + std::abs(green(a[i]) - green(b[i])) +
             std::abs(blue(a[i]) - blue(b[i]));
    }
    return sum / (3.0 * static_cast<double>(a.size()));
  }
};

// cells.*: 1600 x 800, quarters red, lime / blue, white, black bars 24 wide every 200
// from 100. Drawn at 1/8 about the window's centre: the rectangle (28, 14)-(228, 114).
// Letters at the middles of cells and of a bar, and just outside the rectangle.
std::string cells_seen(const std::vector<uint32_t>& window) {
  auto at = [&](int px, int py) { return colour_letter(window[static_cast<size_t>(py) * 256 + px]); };
  std::string seen;
  for (int cy : {212, 612}) {
    for (int cx : {212, 612, 1012, 1412}) seen += at(28 + cx / 8, 14 + cy / 8);
  }
  return seen + at(28 + 312 / 8, 14 + 212 / 8) + at(28, 14) + at(227, 113) + at(27, 64) + at(228, 64) +
         at(128, 13) + at(128, 114);
}

}  // namespace

// The pixels kept: enough to show the whole picture in the room upright or on its
// side at the zoom, no more than the picture has; a JPEG decoded at the smallest
// scale by halves that still gives them.
TEST(SdlPicturePlan, KeepsWhatTheRoomShowsAtTheZoom) {
  struct Case {
    PictureKind kind;
    uint32_t w, h;
    int limit, room_w, room_h;
    double zoom;
    int shrink, full_w, full_h, keep_w, keep_h;
  } cases[] = {
      // 4000 x 3000 whole in 1440 x 810 at 0.27; 1/4 would give 1000 wide.
      {kPictureJpeg, 4000, 3000, 16384, 1440, 810, 1, 1, 4000, 3000, 1080, 810},
      {kPictureJpeg, 4000, 3000, 16384, 1440, 810, 1.8, 1, 4000, 3000, 1944, 1458},
      {kPictureJpeg, 4000, 3000, 16384, 1440, 810, 4, 0, 4000, 3000, 4000, 3000},
      {kPictureJpeg, 4000, 3000, 16384, 1440, 810, 0.5, 1, 4000, 3000, 1080, 810},  // never below 1
      {kPicturePng, 4000, 3000, 16384, 1440, 810, 1, 0, 4000, 3000, 1080, 810},
      // Standing, the picture is largest turned on its side.
      {kPictureJpeg, 3000, 4000, 16384, 1440, 810, 1, 1, 3000, 4000, 810, 1080},
      {kPictureJpeg, 4001, 3001, 16384, 1440, 810, 1, 1, 4001, 3001, 1080, 810},
      {kPictureJpeg, 1000, 750, 16384, 1440, 810, 1, 0, 1000, 750, 1000, 750},  // smaller than the room
      {kPictureJpeg, 4000, 3000, 16384, 0, 0, 1, 0, 4000, 3000, 4000, 3000},    // no room: every pixel
      {kPictureJpeg, 4000, 3000, 16384, 1, 1, 1, 3, 4000, 3000, 1, 1},
      // Over the cap: halved first, then kept for the room.
      {kPictureJpeg, 8200, 8200, 16384, 0, 0, 1, 1, 4100, 4100, 4100, 4100},
      {kPictureJpeg, 8200, 8200, 16384, 1440, 810, 1, 3, 4100, 4100, 810, 810},
      // Over the largest texture: its size is the texture's, kept as before for the room.
      {kPictureJpeg, 4000, 3000, 2048, 0, 0, 1, 0, 2048, 1536, 2048, 1536},
      {kPictureJpeg, 4000, 3000, 2048, 1440, 810, 1, 1, 2048, 1536, 1080, 810},
      {kPicturePng, 60000, 60000, 16384, 1440, 810, 1, -1, 0, 0, 0, 0},  // refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " kind " << c.kind << " in " << c.room_w << " x "
                                    << c.room_h << " zoom " << c.zoom << " limit " << c.limit);
    PictureHeader header;
    header.kind = c.kind;
    header.width = c.w;
    header.height = c.h;
    PicturePlan plan = sdl_picture_plan(header, c.limit, c.room_w, c.room_h, c.zoom);
    EXPECT_EQ(plan.shrink, c.shrink);
    if (plan.shrink < 0) continue;
    EXPECT_EQ(plan.full_w, c.full_w);
    EXPECT_EQ(plan.full_h, c.full_h);
    EXPECT_EQ(plan.keep_w, c.keep_w);
    EXPECT_EQ(plan.keep_h, c.keep_h);
  }
}

// A picture with more pixels than the window shows, loaded in the background, keeps
// what the window shows, reports its own size and draws as the whole picture does.
TEST_F(SdlPictureRoom, KeepsThePixelsTheWindowShowsAndDrawsTheSame) {
  struct Case {
    const char* file;
    int kept_w, kept_h;
  } cases[] = {
      // Fitting the window whole upright takes 1/6.25: 256 x 128, decoded at 1/4.
      {"cells.jpg", 256, 128},
      {"cells.png", 256, 128},           // no scaled decoding: scaled after
      {"cells_lossless.jpg", 256, 128},  // not decoded scaled by FFmpeg: scaled after
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto [whole, small] = load_both(media(c.file), 1600, 800);
    EXPECT_EQ(kept(whole), std::make_pair(1600, 800));
    EXPECT_EQ(kept(small), std::make_pair(c.kept_w, c.kept_h));
    std::vector<uint32_t> from_whole = drawn(whole, 0.125), from_small = drawn(small, 0.125);
    EXPECT_EQ(cells_seen(from_whole), "RRGGBBWWKRWKKKK");
    EXPECT_EQ(cells_seen(from_small), cells_seen(from_whole));
    EXPECT_LT(mean_difference(from_small, from_whole), 4.0);
    kit_release(whole);
    kit_release(small);
  }
}

// A camera's quarter turn is applied to the pixels kept, and the size reported turns.
TEST_F(SdlPictureRoom, KeptPixelsAreTurnedUpright) {
  std::string path = temp / "turned.jpg";
  write_bytes(path, with_exif(read_bytes(media("cells.jpg")), 6, false));
  auto [whole, small] = load_both(path, 800, 1600);
  // Whole on its side takes 1/6.25 of the turned picture: 128 x 256.
  EXPECT_EQ(kept(small), std::make_pair(128, 256));
  std::vector<uint32_t> from_whole = drawn(whole, 0.0625), from_small = drawn(small, 0.0625);
  auto corners = [](const std::vector<uint32_t>& v) {
    // 50 x 100 from (103, 14): the middles of the corner cells.
    auto at = [&](int x, int y) { return colour_letter(v[static_cast<size_t>(y) * 256 + x]); };
    return std::string{at(114, 27), at(139, 27), at(114, 102), at(139, 102)};
  };
  EXPECT_EQ(corners(from_whole), "BRWG");
  EXPECT_EQ(corners(from_small), "BRWG");
  EXPECT_LT(mean_difference(from_small, from_whole), 4.0);
}

// Drawn larger than its pixels, a picture gets more from a background load; the
// next one loaded in the background keeps that much at once, until pictures are
// drawn small again.
TEST_F(SdlPictureRoom, DrawnLargerAPictureIsDecodedAgainWithMorePixels) {
  std::string path = media("cells.jpg");
  int whole = kit_load_image(path.c_str(), 0);
  int small = load_in_background(path);
  ASSERT_EQ(kept(small), std::make_pair(256, 128));
  std::vector<uint32_t> from_whole = drawn(whole, 0.5);
  drawn(small, 0.5);  // asks for 800 x 400
  for (int i = 0; i < 4000 && kept(small).first == 256; i++) {
    SDL_Delay(5);
    drawn(small, 0.5);
  }
  EXPECT_EQ(kept(small), std::make_pair(800, 400));
  int w = 0, h = 0;
  kit_image_size(small, &w, &h);
  EXPECT_EQ(w, 1600);
  EXPECT_LT(mean_difference(drawn(small, 0.5), from_whole), 3.0);
  int next = load_in_background(path);
  EXPECT_EQ(kept(next), std::make_pair(800, 400));
  drawn(next, 0.125);
  int after = load_in_background(path);
  EXPECT_EQ(kept(after), std::make_pair(256, 128));
  for (int image : {whole, small, next, after}) kit_release(image);
}

// On a disk whose every open takes 7 s, against the stall limit at the same scale, the
// picture and the reload that sharpens it are waited for.
TEST_F(SdlPictureRoom, OnAWakingDiskTheReloadIsWaitedFor) {
  constexpr double kTimeScale = 0.05;
  tvk_test_load_stall_seconds(kLoadStallSeconds * kTimeScale);
  tvk_test_read_seam([](int64_t at, int64_t) {
    if (at < 0) SDL_Delay(static_cast<Uint32>(7000 * kTimeScale));
  });
  int small = load_in_background(media("cells.jpg"));
  ASSERT_EQ(kept(small), std::make_pair(256, 128));
  drawn(small, 0.5);  // asks for 800 x 400
  for (int i = 0; i < 4000 && kept(small).first == 256; i++) {
    SDL_Delay(5);
    drawn(small, 0.5);
  }
  EXPECT_EQ(kept(small), std::make_pair(800, 400));
  tvk_test_read_seam(nullptr);
  kit_release(small);
}

// A sharper load takes its pixels only from the file first loaded. Changed before the
// load reads it (written over, another file put in its place with the same size and
// time, deleted, another picture), the picture stays as it was shown; unchanged, it
// is sharpened.
namespace {

enum class FileChange { kNone, kWrittenOver, kRenamedOverWithItsTime, kTouched, kDeleted, kOtherPicture };
struct SharpenCase {
  const char* name;
  FileChange change;
};
void PrintTo(const SharpenCase& c, std::ostream* os) { *os << c.name; }

class SdlPictureFiles : public SdlPictureRoom {
 protected:
  static SdlTexture* shared_of(int image) {
    KitObject* o = kit_handle_find(image);
    return o && o->kind == kKindImage ? static_cast<SdlImage*>(o->data)->shared : nullptr;
  }
  // Marks a file written at a fixed time, long ago.
  static void set_old_time(const std::string& path, time_t when = 1500000000) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // cells.jpg marked upright, and marked turned half round: the same size in bytes
  // and in pixels, another picture.
  std::string upright() { return with_exif(read_bytes(media("cells.jpg")), 1, false); }
  std::string turned() { return with_exif(read_bytes(media("cells.jpg")), 3, false); }
  // The file at path, the upright cells written long ago, changed thus.
  void change_file(const std::string& path, FileChange change) {
    std::string other = temp / "other.jpg";
    switch (change) {
      case FileChange::kNone:
        break;
      case FileChange::kWrittenOver:
        write_bytes(path, turned());
        break;
      case FileChange::kRenamedOverWithItsTime:
        write_bytes(other, turned());
        set_old_time(other);
        ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
        break;
      case FileChange::kTouched:
        set_old_time(path, 1600000000);
        break;
      case FileChange::kDeleted:
        ASSERT_EQ(unlink(path.c_str()), 0);
        break;
      case FileChange::kOtherPicture:
        write_bytes(path, read_bytes(media("photo.jpg")));
        break;
    }
  }
};

class SdlPictureSharpen : public SdlPictureFiles, public ::testing::WithParamInterface<SharpenCase> {};

}  // namespace

TEST_P(SdlPictureSharpen, TakesPixelsOnlyFromTheFileFirstLoaded) {
  ASSERT_EQ(upright().size(), turned().size());
  std::string path = temp / "shown.jpg";
  write_bytes(path, upright());
  set_old_time(path);
  int small = load_in_background(path);
  ASSERT_EQ(kept(small), std::make_pair(256, 128));
  std::vector<uint32_t> shown = drawn(small, 0.125);  // small enough to ask for nothing
  ASSERT_EQ(cells_seen(shown), "RRGGBBWWKRWKKKK");
  change_file(path, GetParam().change);
  SdlTexture* t = shared_of(small);
  ASSERT_NE(t, nullptr);
  drawn(small, 0.5);  // asks for 800 x 400
  // Until the sharper load was taken, or refused (which ends the sharpening).
  for (int i = 0; i < 4000 && !t->source.empty() && kept(small).first == 256; i++) {
    SDL_Delay(5);
    drawn(small, 0.5);
  }
  EXPECT_EQ(t->sharper, -1);
  if (GetParam().change == FileChange::kNone) {
    EXPECT_EQ(kept(small), std::make_pair(800, 400));
    EXPECT_EQ(cells_seen(drawn(small, 0.125)), "RRGGBBWWKRWKKKK");
  } else {
    EXPECT_TRUE(t->source.empty()) << "the sharpening has not ended";
    EXPECT_EQ(kept(small), std::make_pair(256, 128));
    EXPECT_TRUE(drawn(small, 0.125) == shown) << "the pixels shown changed";
  }
  kit_release(small);
}

INSTANTIATE_TEST_SUITE_P(Files, SdlPictureSharpen,
                         ::testing::Values(SharpenCase{"unchanged", FileChange::kNone},
                                           SharpenCase{"written_over", FileChange::kWrittenOver},
                                           SharpenCase{"renamed_over_with_its_time",
                                                       FileChange::kRenamedOverWithItsTime},
                                           SharpenCase{"deleted", FileChange::kDeleted},
                                           SharpenCase{"other_picture", FileChange::kOtherPicture}),
                         [](const ::testing::TestParamInfo<SharpenCase>& info) { return info.param.name; });

// A picture loaded in the background again while a handle still holds it (a lone
// picture shown once more) shares the pixels held and reads nothing of its file, when
// the file is the one first read, unchanged, and pictures are shown at the same size;
// else the file is read and decoded again.
namespace {

enum class Besides { kNothing, kFirstReleased, kShownLarger };
struct AgainCase {
  const char* name;
  FileChange change;
  Besides besides = Besides::kNothing;
};
void PrintTo(const AgainCase& c, std::ostream* os) { *os << c.name; }

std::atomic<int64_t> bytes_asked{0};
void count_reads(int64_t at, int64_t size) {
  if (at >= 0) bytes_asked += size;
}

class SdlPictureAgain : public SdlPictureFiles, public ::testing::WithParamInterface<AgainCase> {};

}  // namespace

TEST_P(SdlPictureAgain, SharesThePixelsHeldOnlyForTheSameFileAndWindow) {
  const AgainCase& c = GetParam();
  std::string path = temp / "again.jpg";
  write_bytes(path, upright());
  set_old_time(path);
  int first = load_in_background(path);
  ASSERT_EQ(kept(first), std::make_pair(256, 128));
  const std::vector<uint32_t> shown = drawn(first, 0.125);
  ASSERT_EQ(cells_seen(shown), "RRGGBBWWKRWKKKK");
  SdlTexture* first_pixels = shared_of(first);
  change_file(path, c.change);
  if (c.besides == Besides::kFirstReleased) {
    kit_release(first);
    first = -1;
  }
  if (c.besides == Besides::kShownLarger) drawn(first, 0.5);  // 800 x 400 kept from now on
  bytes_asked = 0;
  tvk_test_read_seam(count_reads);
  int again = load_in_background(path);
  tvk_test_read_seam(nullptr);
  if (c.change == FileChange::kDeleted) {
    EXPECT_EQ(again, -1);
    kit_release(first);
    return;
  }
  ASSERT_NE(again, -1);
  const bool shares = c.change == FileChange::kNone && c.besides == Besides::kNothing;
  EXPECT_EQ(bytes_asked == 0, shares) << bytes_asked << " bytes read";
  if (first != -1) {
    EXPECT_EQ(shared_of(again) == first_pixels, shares);
  }
  EXPECT_EQ(kept(again), c.besides == Besides::kShownLarger ? std::make_pair(800, 400) : std::make_pair(256, 128));
  kit_release(first);  // the pixels shared stay with the handle that holds them
  const std::string seen = cells_seen(drawn(again, 0.125));
  const int whole = kit_load_image(path.c_str(), 0);  // the file as it is now
  EXPECT_EQ(seen, cells_seen(drawn(whole, 0.125)));
  const bool turned_now = c.change == FileChange::kWrittenOver || c.change == FileChange::kRenamedOverWithItsTime;
  EXPECT_EQ(seen == cells_seen(shown), !turned_now);
  kit_release(whole);
  kit_release(again);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SdlPictureAgain,
    ::testing::Values(AgainCase{"unchanged", FileChange::kNone},
                      AgainCase{"written_over", FileChange::kWrittenOver},
                      AgainCase{"renamed_over_with_its_time", FileChange::kRenamedOverWithItsTime},
                      AgainCase{"touched", FileChange::kTouched}, AgainCase{"deleted", FileChange::kDeleted},
                      AgainCase{"first_released", FileChange::kNone, Besides::kFirstReleased},
                      AgainCase{"shown_larger", FileChange::kNone, Besides::kShownLarger}),
    [](const ::testing::TestParamInfo<AgainCase>& info) { return info.param.name; });
