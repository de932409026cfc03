// Pictures read by content: the file, what its header claims, decoding within a
// pixel cap, and turning upright. Safe on any thread.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "platform/kit_internal.h"

struct KitLoadWatch;

// A 7680 x 4320 display (33.2 MP) is the largest on sale. Twice that lets a
// picture fill one at the larger of the two scale factors with a pixel per
// display pixel across camera and panorama shapes, and holds every camera sensor
// (61 MP at most) whole: 256 MiB as 32-bit pixels.
constexpr uint64_t kPicturePixelCap = uint64_t{1} << 26;
// An uncompressed 32-bit picture at the cap, with room for its headers.
constexpr uint64_t kPictureFileCap = kPicturePixelCap * 4 + (uint64_t{1} << 20);
// Zero bytes kept after a file's data: the decoders read ahead in whole words.
constexpr size_t kPicturePadding = 64;

enum PictureKind {
  kPictureNone = 0,
  kPicturePng,
  kPictureJpeg,
  kPictureBmp,
  kPictureTiff,
  kPictureGif,
  kPictureWebp
};

enum PictureAlpha {
  kAlphaFromPixels = 0,  // the header does not say: the decoded format decides
  kAlphaNone,
  kAlphaPresent,
};

struct PictureHeader {
  PictureKind kind = kPictureNone;
  uint32_t width = 0;
  uint32_t height = 0;
  PictureAlpha alpha = kAlphaFromPixels;
  int orientation = 1;       // EXIF 1..8
  bool progressive = false;  // a JPEG whose coefficients are held whole, whatever the scale
};

// ---- file (picture_file.cpp) -----------------------------------------------
// PictureFileId: kit_internal.h.
// Both known and the same: the same file, unchanged between the two readings.
bool sdl_same_picture_file(const PictureFileId& a, const PictureFileId& b);
// Opens a regular file only (never waits on a FIFO or device): a descriptor, or -1.
int sdl_picture_open(const char* path);
// The whole file in a buffer with kPicturePadding zero bytes after it; null when it
// cannot be read, is empty or is over kPictureFileCap, or when the load watching its
// reads (null: none) is given up. Free with sdl_picture_free. id, when given, tells
// which file it was.
uint8_t* sdl_picture_read(const char* path, size_t* size, PictureFileId* id = nullptr,
                          KitLoadWatch* watch = nullptr);
void sdl_picture_free(uint8_t* data);
// The file open at fd as it is now; unknown (size -1) when it cannot be asked.
PictureFileId sdl_picture_file_now(int fd);

// ---- header (picture_header.cpp) ---------------------------------------------
// The kind from the first bytes (16 are enough).
PictureKind sdl_picture_kind(const uint8_t* data, size_t size);
// Kind, size, alpha and orientation from the whole file, without decoding; false
// when the header is damaged or claims no pixels.
bool sdl_picture_header(const uint8_t* data, size_t size, PictureHeader* out);
// A numeric tag of the first directory of a TIFF structure (a TIFF file or an
// Exif block): false when absent or out of bounds.
bool sdl_tiff_tag(const uint8_t* tiff, size_t size, int tag, uint32_t* value);
// How many halvings bring the picture within kPicturePixelCap as its decoder can
// scale (JPEG: up to 3), or -1 when it is refused.
int sdl_picture_shrink(const PictureHeader& header);

// ---- pixels (picture_pixels.cpp) -------------------------------------------------
// ARGB8888 rows of w pixels, packed. Not cleared: every decode writes each pixel.
// The buffer runs on past the last pixel, because libswscale's vector code writes up
// to 32 bytes beyond the end of the picture it makes.
struct PicturePixels {
  uint32_t* data = nullptr;
  int w = 0;
  int h = 0;
  uint32_t* row(size_t y) const { return data + y * static_cast<size_t>(w); }
};
bool sdl_pixels_alloc(PicturePixels* p, int w, int h);
void sdl_pixels_free(PicturePixels* p);

// ---- size (picture_size.cpp) ------------------------------------------------------
// How a picture is decoded: the decoder's scale, the size the picture has for the
// program, and the pixels kept of it. Sizes before the EXIF orientation is applied.
struct PicturePlan {
  int shrink = -1;  // decoded at 1/2^shrink of the header's size; -1: refused
  int full_w = 0;   // the picture's size as placed and drawn: the header's, within the
  int full_h = 0;   // pixel cap and the largest texture
  int keep_w = 0;   // pixels kept, at most full: no more than the picture shows when
  int keep_h = 0;   // it fits the room whole, upright or on its side, at the zoom given
};
// room_w x room_h: the area the picture is shown in (0: every pixel is kept); zoom:
// how far past fitting the room whole it is drawn (1 or more); texture_limit: the
// largest texture side (0: none).
PicturePlan sdl_picture_plan(const PictureHeader& header, int texture_limit, int room_w, int room_h,
                             double zoom);
// The largest scale at which a w x h picture shows whole in room_w x room_h, upright
// or turned a quarter; 0 when either is empty.
double sdl_picture_whole_scale(int room_w, int room_h, int w, int h);

// ---- decoding (picture_decode.cpp) ---------------------------------------------
// ARGB8888, straight alpha, at plan->keep_w x plan->keep_h; false on failure. When the
// decoder's size differs from what the header claimed, the plan becomes the decoded
// size with every pixel kept (within the largest texture, texture_limit). A picture
// with alpha keeps every pixel too: scaling straight alpha would bleed hidden colours.
// decoded_alpha: whether the decoded pixels carry alpha of their own.
bool sdl_picture_decode(const uint8_t* data, size_t size, const PictureHeader& header, int texture_limit,
                        PicturePlan* plan, PicturePixels* out, bool* decoded_alpha);

// ---- orientation (picture_orient.cpp) ------------------------------------------
// The pixels as EXIF orientation 1..8 says they are seen; frees the ones given.
// False when no memory was left (the pixels are then gone).
bool sdl_picture_orient(PicturePixels* p, int orientation);
