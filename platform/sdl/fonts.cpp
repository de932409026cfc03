// Fonts and text: SDL_ttf faces found through fontconfig, glyphs premultiplied.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kit.h"
#include "platform/sdl/sdl.h"

bool sdl_premultiply_glyphs = true;

namespace {

struct SdlFont {
  TTF_Font* face = nullptr;
  TTF_Font* outline = nullptr;  // the same face with the edge as its outline
  int size = 0;
  int edge = 0;
  bool antialiased = true;
};

int default_font = -1;

bool find_face(const char* name, bool bold, std::string* file, int* index) {
  if (!FcInit()) return false;
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(name && *name ? name : "sans-serif"));
  if (!want) return false;
  FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  if (!found) return false;
  FcChar8* path = nullptr;
  bool ok = FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path;
  if (ok) *file = reinterpret_cast<const char*>(path);
  if (FcPatternGetInteger(found, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  FcPatternDestroy(found);
  return ok;
}

// Opened so that a line is no taller than the size asked for, as the program's
// off-screens are sized from it.
TTF_Font* open_face(const std::string& file, int index, int size) {
  TTF_Font* f = TTF_OpenFontIndex(file.c_str(), size, index);
  if (!f) return nullptr;
  int height = TTF_FontHeight(f);
  if (height > size && height > 0) {
    int points = std::max(1, size * size / height);
    while (TTF_SetFontSize(f, points) == 0 && TTF_FontHeight(f) > size && points > 1) points--;
  }
  return f;
}

SdlFont* find_font(int handle) {
  KitObject* o = kit_handle_find(handle);
  return o && o->kind == kKindFont ? static_cast<SdlFont*>(o->data) : nullptr;
}

int line_width(SdlFont* f, const char* text, size_t len) {
  if (len == 0) return 0;
  std::string line(text, len);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f->face, line.c_str(), &w, &h) != 0) return 0;
  return w + 2 * f->edge;
}

SDL_Surface* render_line(TTF_Font* face, const char* text, uint32_t colour, bool antialiased) {
  SDL_Color c{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
              static_cast<Uint8>(colour), 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(face, text, c);
  if (!s) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (argb && !antialiased) {
    for (int y = 0; y < argb->h; y++) {
      uint32_t* row = sdl_row(argb, y);
      for (int x = 0; x < argb->w; x++) row[x] = (row[x] >> 24) >= 128 ? row[x] | 0xFF000000u : 0;
    }
  }
  return argb;
}

// Source-over of straight-alpha src onto straight-alpha dst at (ox, oy).
void blend_over(SDL_Surface* dst, SDL_Surface* src, int ox, int oy) {
  for (int y = 0; y < src->h && y + oy < dst->h; y++) {
    const uint32_t* s = sdl_row(src, y);
    uint32_t* d = sdl_row(dst, y + oy);
    for (int x = 0; x < src->w && x + ox < dst->w; x++) {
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

// One line of text with its edge, as a premultiplied picture.
SDL_Surface* render_text(SdlFont* f, const char* text, uint32_t colour, uint32_t edge_colour) {
  if (!text || !*text) return nullptr;
  SDL_Surface* inner = render_line(f->face, text, colour, f->antialiased);
  if (!inner) return nullptr;
  SDL_Surface* out = inner;
  if (f->outline) {
    out = render_line(f->outline, text, edge_colour, f->antialiased);
    if (out) {
      blend_over(out, inner, f->edge, f->edge);
      SDL_FreeSurface(inner);
    } else {
      out = inner;
    }
  }
  if (sdl_premultiply_glyphs) premultiply(out);
  return out;
}

}  // namespace

void sdl_font_free(void* font) {
  SdlFont* f = static_cast<SdlFont*>(font);
  if (f->face) TTF_CloseFont(f->face);
  if (f->outline) TTF_CloseFont(f->outline);
  delete f;
}

void sdl_fonts_end() { default_font = -1; }

void kit_premultiplied_glyphs(int on) { sdl_premultiply_glyphs = on != 0; }

int CreateFontToHandle(const char* face, int size, int thickness, int type, int, int edge, int,
                       int handle) {
  if (!kit_started() || size <= 0) return -1;
  std::string file;
  int index = 0;
  if (!find_face(face, thickness >= 7, &file, &index)) return -1;
  SdlFont* f = new SdlFont;
  f->size = size;
  f->antialiased = type == kFontAntialiased;
  f->edge = type == kFontEdged && edge > 0 ? edge : 0;
  f->face = open_face(file, index, size);
  if (f->face && f->edge > 0) {
    f->outline = open_face(file, index, size);
    if (f->outline) TTF_SetFontOutline(f->outline, f->edge);
  }
  if (!f->face || (f->edge > 0 && !f->outline)) {
    sdl_font_free(f);
    return -1;
  }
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
  return line_width(f, text, strlen(text));
}

int kit_text_extent(int* w, int* h, int* lines, int font, const char* text) {
  SdlFont* f = find_font(font);
  if (!f || !text) return -1;
  int widest = 0, count = 1;
  for (const char* p = text;; count++) {
    const char* end = strchr(p, '\n');
    size_t len = end ? static_cast<size_t>(end - p) : strlen(p);
    widest = std::max(widest, line_width(f, p, len));
    if (!end) break;
    p = end + 1;
  }
  if (w) *w = widest;
  if (h) *h = count * (TTF_FontHeight(f->face) + 2 * f->edge);
  if (lines) *lines = count;
  return 0;
}

void kit_text_draw_scaled(int x, int y, double scale_x, double scale_y, const char* text,
                          uint32_t colour, int font, uint32_t edge_colour) {
  SdlFont* f = find_font(font);
  SDL_Renderer* r = kit_renderer();
  if (!f || !r) return;
  SDL_Surface* s = render_text(f, text, colour, edge_colour);
  if (!s) return;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!t) return;
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  float l = static_cast<float>(x), top = static_cast<float>(y);
  float rr = static_cast<float>(x + w * scale_x), b = static_cast<float>(y + h * scale_y);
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
