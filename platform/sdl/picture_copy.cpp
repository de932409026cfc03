// A frame that is one picture alone, drawn texel for pixel and upright over black,
// whole or darkened by the fade's cover, on a renderer that draws on the CPU: made on
// the CPU into the window's pixels and copied in by the GL blit (window_copy.cpp). The
// renderer would run each pixel through its shader pipeline and wake all its threads,
// several times the cost of a copy; the slideshow's fades are such frames.
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl.h"

namespace {

using GetTexImage = void(APIENTRY*)(GLenum, GLint, GLenum, GLenum, void*);
using GetInteger = void(APIENTRY*)(GLenum, GLint*);
using PixelStore = void(APIENTRY*)(GLenum, GLint);

// The packing of pixels read back, whole rows one after another, and what SDL's own
// reads had left set (put back after).
constexpr GLenum kPacking[] = {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_PACK_ALIGNMENT};
constexpr GLint kPacked[] = {0, 0, 0, 4};

// The last picture's texels read back, by texture and generation.
std::vector<uint32_t> texels;
SDL_Texture* texels_of = nullptr;
uint64_t texels_generation = 0;
// The window-sized copy texture the frame is made in, and whether it holds only black.
SDL_Texture* frame_texture = nullptr;
int frame_w = 0, frame_h = 0;
bool frame_black = false;
int copies = 0;
// Frames drawn the usual way in a row; after this many the copy's memory goes (a movie
// plays, the menu stays up).
constexpr int kFramesBeforeLettingGo = 600;
int drawn_otherwise = 0;

// How far a single-precision fit may leave a corner off a whole pixel or texel.
constexpr float kWholeSlack = 0.01f;

bool near_whole(float v, long* out) {
  *out = std::lround(v);
  return std::fabs(v - static_cast<float>(*out)) < kWholeSlack;
}

// Where the draw puts its texels: the texel at (tx, ty) on the pixel at (x, y), n_w x
// n_h of them, unmirrored; false for any other draw.
struct Placement {
  long x, y, tx, ty, n_w, n_h;
};
bool upright_placement(const SdlDraw& d, int tw, int th, Placement* p) {
  const SDL_Vertex* c = d.corners;
  if (!(c[1].position.x > c[0].position.x && c[3].position.y > c[0].position.y)) return false;
  if (!(c[1].tex_coord.x > c[0].tex_coord.x && c[3].tex_coord.y > c[0].tex_coord.y)) return false;
  long tx1 = 0, ty1 = 0;
  bool whole = near_whole(c[0].position.x, &p->x) && near_whole(c[0].position.y, &p->y) &&
               near_whole(c[0].tex_coord.x * tw, &p->tx) && near_whole(c[0].tex_coord.y * th, &p->ty) &&
               near_whole(c[2].tex_coord.x * tw, &tx1) && near_whole(c[2].tex_coord.y * th, &ty1);
  p->n_w = tx1 - p->tx;
  p->n_h = ty1 - p->ty;
  return whole && p->tx >= 0 && p->ty >= 0 && tx1 <= tw && ty1 <= th && p->n_w > 0 && p->n_h > 0;
}

// The texture's pixels as 0xAARRGGBB, read back once per generation.
bool read_texels(SDL_Texture* t, int tw, int th) {
  const uint64_t generation = sdl_texture_generation(t);
  if (t == texels_of && generation == texels_generation) return true;
  texels_of = nullptr;
  auto get_tex_image = reinterpret_cast<GetTexImage>(SDL_GL_GetProcAddress("glGetTexImage"));
  auto get_integer = reinterpret_cast<GetInteger>(SDL_GL_GetProcAddress("glGetIntegerv"));
  auto pixel_store = reinterpret_cast<PixelStore>(SDL_GL_GetProcAddress("glPixelStorei"));
  if (!get_tex_image || !get_integer || !pixel_store) return false;
  SDL_RenderFlush(kit_renderer());
  float unused_w, unused_h;
  if (SDL_GL_BindTexture(t, &unused_w, &unused_h) != 0) return false;
  GLint name = 0;
  get_integer(GL_TEXTURE_BINDING_2D, &name);
  if (name != 0) {
    GLint kept[4];
    for (int i = 0; i < 4; i++) {
      get_integer(kPacking[i], &kept[i]);
      pixel_store(kPacking[i], kPacked[i]);
    }
    texels.resize(static_cast<size_t>(tw) * th);
    get_tex_image(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    for (int i = 0; i < 4; i++) pixel_store(kPacking[i], kept[i]);
  }
  SDL_GL_UnbindTexture(t);
  if (name == 0) return false;  // not a 2D texture
  texels_of = t;
  texels_generation = generation;
  return true;
}

bool frame_texture_for(int w, int h) {
  if (frame_texture && frame_w == w && frame_h == h) return true;
  if (frame_texture) kit_texture_destroy(frame_texture);
  frame_texture = kit_copy_texture_new(w, h, true);
  frame_w = frame_texture ? w : 0;
  frame_h = frame_texture ? h : 0;
  frame_black = false;
  return frame_texture != nullptr;
}

bool put_in_window(int w, int h) {
  if (!sdl_window_copy(frame_texture, SDL_Rect{0, 0, w, h})) return false;
  copies++;
  drawn_otherwise = 0;
  return true;
}

// A window of black, while pictures are being copied (the cover closed between two).
bool copy_black(int w, int h) {
  if (!frame_texture || frame_w != w || frame_h != h || !sdl_renderer_is_software()) return false;
  if (!frame_black) {
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame_texture, nullptr, &locked, &pitch) != 0) return false;
    for (int y = 0; y < h; y++) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + y * static_cast<long>(pitch));
      std::fill(row, row + w, 0xFF000000u);
    }
    SDL_UnlockTexture(frame_texture);
    frame_black = true;
  }
  return put_in_window(w, h);
}

// Each colour scaled by k / 255, rounded as the renderer rounds; opaque. Byte by byte
// in 16 bits, which the compiler does many at a time.
void scale_row(const uint32_t* from, uint32_t* to, long n, uint32_t k) {
  const uint8_t* in = reinterpret_cast<const uint8_t*>(from);
  uint8_t* out = reinterpret_cast<uint8_t*>(to);
  const uint16_t by = static_cast<uint16_t>(k);
  for (long i = 0; i < 4 * n; i++) {
    const uint16_t t = static_cast<uint16_t>(in[i] * by + 128);
    out[i] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
  }
  for (long i = 0; i < n; i++) to[i] |= 0xFF000000u;
}

}  // namespace

bool sdl_picture_copy(const SdlDraw* alone, int w, int h) {
  if (!alone) return copy_black(w, h);
  const SdlDraw& d = *alone;
  if (!d.texture || (d.pass != kPassCopy && d.pass != kPassBlend) || w <= 0 || h <= 0) return false;
  if (!sdl_renderer_is_software() || !sdl_window_copy_ready() || !sdl_pixel_for_pixel(d)) return false;
  const SDL_Color k = d.corners[0].color;
  for (const SDL_Vertex& v : d.corners) {
    if (memcmp(&v.color, &k, sizeof k) != 0) return false;
  }
  // Over black a premultiplied picture shows its colours scaled by the draw's; only a
  // grey scale keeps the hue.
  if (k.r != k.g || k.g != k.b || (d.pass == kPassCopy && k.a != 255)) return false;
  int tw = 0, th = 0;
  Placement p;
  if (SDL_QueryTexture(d.texture, nullptr, nullptr, &tw, &th) != 0 || !upright_placement(d, tw, th, &p)) return false;
  if (!read_texels(d.texture, tw, th) || !frame_texture_for(w, h)) return false;
  void* locked = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame_texture, nullptr, &locked, &pitch) != 0) return false;
  // The texels that land inside the window.
  const long left = std::max(p.x, 0L), right = std::min(p.x + p.n_w, static_cast<long>(w));
  const long top = std::max(p.y, 0L), bottom = std::min(p.y + p.n_h, static_cast<long>(h));
  for (long y = 0; y < h; y++) {
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + y * static_cast<long>(pitch));
    if (y < top || y >= bottom || left >= right) {
      std::fill(row, row + w, 0xFF000000u);
      continue;
    }
    std::fill(row, row + left, 0xFF000000u);
    const uint32_t* from = texels.data() + (p.ty + y - p.y) * static_cast<long>(tw) + p.tx + left - p.x;
    scale_row(from, row + left, right - left, k.r);
    std::fill(row + right, row + w, 0xFF000000u);
  }
  SDL_UnlockTexture(frame_texture);
  frame_black = false;
  return put_in_window(w, h);
}

void sdl_picture_copy_unused() {
  if (frame_texture && ++drawn_otherwise >= kFramesBeforeLettingGo) sdl_picture_copy_end();
}

int sdl_picture_copies() { return copies; }

void sdl_picture_copy_end() {
  if (frame_texture) kit_texture_destroy(frame_texture);
  frame_texture = nullptr;
  frame_w = frame_h = 0;
  frame_black = false;
  drawn_otherwise = 0;
  texels.clear();
  texels.shrink_to_fit();
  texels_of = nullptr;
}
