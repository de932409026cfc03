// Fonts and text: a line is drawn in runs, each with a face that has its characters,
// on one baseline; glyphs premultiplied.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/kit.h"
#include "platform/sdl/font_faces.h"
#include "platform/sdl/sdl.h"

bool sdl_premultiply_glyphs = true;

namespace {

int default_font = -1;

// Reused from line to line: the window thread is the only caller.
std::vector<SdlTextRun> runs;
std::vector<int> run_widths;

SdlFont* find_font(int handle) {
  KitObject* o = kit_handle_find(handle);
  return o && o->kind == kKindFont ? static_cast<SdlFont*>(o->data) : nullptr;
}

// Splits the line and measures its runs; the width of the whole line with its edge.
int measure_runs(SdlFont* f, const char* text, size_t len) {
  sdl_text_runs(f, text, len, &runs);
  run_widths.clear();
  int w = 0;
  for (const SdlTextRun& r : runs) {
    run_widths.push_back(sdl_run_width(f, text, r));
    w += run_widths.back();
  }
  return len == 0 ? 0 : w + 2 * f->edge;
}

// Area average of a straight-alpha picture: colours weighted by their alpha, so a
// transparent pixel lends no colour to its neighbours.
SDL_Surface* resample(SDL_Surface* src, int w, int h) {
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!dst) return nullptr;
  double fx = double(src->w) / w, fy = double(src->h) / h;
  for (int y = 0; y < h; y++) {
    uint32_t* out = sdl_row(dst, y);
    double y0 = y * fy, y1 = y0 + fy;
    for (int x = 0; x < w; x++) {
      double x0 = x * fx, x1 = x0 + fx;
      double sum[4] = {}, area = 0;
      for (int sy = static_cast<int>(y0); sy < src->h && sy < y1; sy++) {
        double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        const uint32_t* row = sdl_row(src, sy);
        for (int sx = static_cast<int>(x0); sx < src->w && sx < x1; sx++) {
          double wt = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
          uint32_t p = row[sx];
          double a = (p >> 24) * wt;
          sum[3] += a;
          for (int c = 0; c < 3; c++) sum[c] += (p >> (8 * c) & 0xFF) * a;
          area += wt;
        }
      }
      uint32_t a = area > 0 ? static_cast<uint32_t>(std::lround(sum[3] / area)) : 0;
      uint32_t p = std::min(a, 255u) << 24;
      for (int c = 0; c < 3 && sum[3] > 0; c++) {
        p |= std::min(static_cast<uint32_t>(std::lround(sum[c] / sum[3])), 255u) << (8 * c);
      }
      out[x] = p;
    }
  }
  return dst;
}

SDL_Surface* replace(SDL_Surface* old, SDL_Surface* made) {
  if (!made) return old;
  SDL_FreeSurface(old);
  return made;
}

SDL_Surface* render_run(TTF_Font* face, double scale, const char* text, uint32_t colour,
                        bool antialiased) {
  SDL_Color c{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
              static_cast<Uint8>(colour), 255};
  // Without antialiasing, FreeType's own one-bit rendering, hinted for it.
  SDL_Surface* s = antialiased ? TTF_RenderUTF8_Blended(face, text, c) : TTF_RenderUTF8_Solid(face, text, c);
  if (!s) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) return nullptr;
  if (scale != 1.0) {
    argb = replace(argb, resample(argb, std::max(1, static_cast<int>(std::lround(argb->w * scale))),
                                  std::max(1, static_cast<int>(std::lround(argb->h * scale)))));
  }
  return argb;
}

// Source-over of straight-alpha src onto straight-alpha dst at (ox, oy), clipped.
void blend_over(SDL_Surface* dst, SDL_Surface* src, int ox, int oy) {
  for (int y = std::max(0, -oy); y < src->h && y + oy < dst->h; y++) {
    const uint32_t* s = sdl_row(src, y);
    uint32_t* d = sdl_row(dst, y + oy);
    for (int x = std::max(0, -ox); x < src->w && x + ox < dst->w; x++) {
      uint32_t sa = s[x] >> 24, da = d[x + ox] >> 24;
      if (sa == 0) continue;
      uint32_t oa = sa + da * (255 - sa) / 255;
      uint32_t out = oa << 24;
      for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t sc = s[x] >> shift & 0xFF, dc = d[x + ox] >> shift & 0xFF;
        uint32_t c = (sc * sa + dc * da * (255 - sa) / 255) / std::max(oa, 1u);
        out |= std::min(c, 255u) << shift;
      }
      d[x + ox] = out;
    }
  }
}

void premultiply(SDL_Surface* s) {
  for (int y = 0; y < s->h; y++) {
    uint32_t* row = sdl_row(s, y);
    for (int x = 0; x < s->w; x++) {
      uint32_t p = row[x], a = p >> 24;
      row[x] = a << 24 | ((p >> 16 & 0xFF) * a / 255) << 16 | ((p >> 8 & 0xFF) * a / 255) << 8 |
               (p & 0xFF) * a / 255;
    }
  }
}

// One pass over the runs (the edges, or the letters) onto the line at its baseline.
void draw_runs(SdlFont* f, SDL_Surface* line, const char* text, uint32_t colour, bool edges) {
  int x = edges ? 0 : f->edge;
  int baseline = f->faces[0].ascent + (edges ? 0 : f->edge);
  for (size_t i = 0; i < runs.size(); i++) {
    const SdlFace& face = f->faces[runs[i].face];
    TTF_Font* ttf = edges ? face.outline : face.face;
    if (ttf) {
      SDL_Surface* s = render_run(ttf, face.scale, sdl_run_text(text, runs[i]), colour,
                                  f->antialiased || face.colour);
      if (s) blend_over(line, s, x, baseline - face.ascent);
      SDL_FreeSurface(s);
    }
    x += run_widths[i];
  }
}

// One line of text with its edge as a straight-alpha picture: every edge is laid
// before any letter, so no run's edge covers the letters of the run beside it.
SDL_Surface* render_text(SdlFont* f, const char* text, uint32_t colour, uint32_t edge_colour) {
  size_t len = text ? strlen(text) : 0;
  int w = measure_runs(f, text, len);
  if (w <= 0) return nullptr;
  int h = TTF_FontHeight(f->faces[0].face) + 2 * f->edge;
  SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!line) return nullptr;
  if (f->edge > 0) draw_runs(f, line, text, edge_colour, true);
  draw_runs(f, line, text, colour, false);
  return line;
}

}  // namespace

void sdl_font_free(void* font) { sdl_font_close(static_cast<SdlFont*>(font)); }

void sdl_fonts_end() {
  default_font = -1;
  sdl_font_lists_end();
}

void kit_premultiplied_glyphs(int on) { sdl_premultiply_glyphs = on != 0; }

int CreateFontToHandle(const char* face, int size, int thickness, int type, int, int edge, int,
                       int handle) {
  if (!kit_started() || size <= 0) return -1;
  SdlFont* f = sdl_font_open(face, thickness >= 7, size, type == kFontEdged && edge > 0 ? edge : 0,
                             type == kFontAntialiased);
  if (!f) return -1;
  if (handle != -1 && !kit_handle_find(handle)) {
    kit_handle_set(handle, kKindFont, f);
    return handle;
  }
  return kit_handle_add(kKindFont, f);
}

int kit_font_size(int font) {
  SdlFont* f = find_font(font);
  return f ? f->size : -1;
}

int kit_text_width(int font, const char* text) {
  SdlFont* f = find_font(font);
  if (!f || !text) return -1;
  return measure_runs(f, text, strlen(text));
}

int kit_text_extent(int* w, int* h, int* lines, int font, const char* text) {
  SdlFont* f = find_font(font);
  if (!f || !text) return -1;
  int widest = 0, count = 1;
  for (const char* p = text;; count++) {
    const char* end = strchr(p, '\n');
    size_t len = end ? static_cast<size_t>(end - p) : strlen(p);
    widest = std::max(widest, measure_runs(f, p, len));
    if (!end) break;
    p = end + 1;
  }
  if (w) *w = widest;
  if (h) *h = count * (TTF_FontHeight(f->faces[0].face) + 2 * f->edge);
  if (lines) *lines = count;
  return 0;
}

// A line squeezed below its width is averaged down to the width it is drawn at, so
// that every letter keeps its share, and a line wider than the largest texture
// (a long line at a large size) is still drawn.
void kit_text_draw_scaled(int x, int y, double scale_x, double scale_y, const char* text,
                          uint32_t colour, int font, uint32_t edge_colour) {
  SdlFont* f = find_font(font);
  SDL_Renderer* r = kit_renderer();
  if (!f || !r) return;
  SDL_Surface* s = render_text(f, text, colour, edge_colour);
  if (!s) return;
  double drawn_w = s->w * scale_x;
  if (scale_x < 1.0) {
    s = replace(s, resample(s, std::max(1, static_cast<int>(std::ceil(drawn_w))), s->h));
  }
  if (sdl_premultiply_glyphs) premultiply(s);
  // Only a line drawn wider than its own width can still pass the largest texture:
  // what lies past it is cut.
  int limit = sdl_max_texture_size();
  int w = limit > 0 ? std::min(s->w, limit) : s->w, h = s->h;
  double per_px = drawn_w / s->w;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
    kit_texture_destroy(t);
    t = nullptr;
  }
  SDL_FreeSurface(s);
  if (!t) return;
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  float l = static_cast<float>(x), top = static_cast<float>(y);
  float rr = static_cast<float>(x + w * per_px), b = static_cast<float>(y + h * scale_y);
  const SDL_FPoint corners[4] = {{l, top}, {rr, top}, {rr, b}, {l, b}};
  sdl_draw_texture(t, SDL_Rect{0, 0, w, h}, corners, false, false, true, true);
  kit_texture_destroy(t);
}

void kit_text_printf(int x, int y, uint32_t colour, const char* format, ...) {
  if (default_font == -1 || !find_font(default_font)) {
    default_font = CreateFontToHandle(nullptr, 16, 6, 0, 0, -1, 0, -1);
  }
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  kit_text_draw_scaled(x, y, 1.0, 1.0, text, colour, default_font, 0);
}
