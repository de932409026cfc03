// Faces for every script: fontconfig ranks the faces for the default face once per
// name and weight; a font opens the ones its texts need and keeps them.
#include "platform/sdl/font_faces.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

struct SdlFaceList {
  std::string name;
  bool bold = false;
  FcFontSet* set = nullptr;  // owns the patterns and charsets below
  struct Choice {
    const char* file;
    int index;
    FcCharSet* charset;
    bool colour;
    bool outline;  // false: a bitmap face, glyphs at its own sizes only
  };
  std::vector<Choice> choices;
};

namespace {

std::vector<SdlFaceList*> lists;
std::thread warming;  // ranks the default face beside the making of the window

SdlFaceList* rank_faces(const char* name, bool bold) {
  std::string want_name = name && *name ? name : "sans-serif";
  for (SdlFaceList* l : lists) {
    if (l->name == want_name && l->bold == bold) return l;
  }
  if (!FcInit()) return nullptr;
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(want_name.c_str()));
  if (!want) return nullptr;
  FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  // Trimmed: a face that adds no character to those ranked above it is left out.
  FcFontSet* set = FcFontSort(nullptr, want, FcTrue, nullptr, &result);
  FcPatternDestroy(want);
  if (!set) return nullptr;
  SdlFaceList* l = new SdlFaceList;
  l->name = want_name;
  l->bold = bold;
  l->set = set;
  for (int i = 0; i < set->nfont; i++) {
    FcPattern* p = set->fonts[i];
    FcChar8* file = nullptr;
    FcCharSet* charset = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    if (FcPatternGetCharSet(p, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) continue;
    int index = 0;
    FcBool colour = FcFalse, outline = FcTrue;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    FcPatternGetBool(p, FC_COLOR, 0, &colour);
    FcPatternGetBool(p, FC_OUTLINE, 0, &outline);
    l->choices.push_back({reinterpret_cast<const char*>(file), index, charset, colour == FcTrue,
                          outline == FcTrue});
  }
  lists.push_back(l);
  return l;
}

// Opened so that a line is no taller than the size asked for, as the program's
// off-screens are sized from it.
TTF_Font* open_fitting(const char* file, int index, int size, int* points) {
  TTF_Font* f = TTF_OpenFontIndex(file, size, index);
  if (!f) return nullptr;
  *points = size;
  int height = TTF_FontHeight(f);
  if (height > size && height > 0) {
    *points = std::max(1, size * size / height);
    while (TTF_SetFontSize(f, *points) == 0 && TTF_FontHeight(f) > size && *points > 1) (*points)--;
  }
  return f;
}

void close_face(SdlFace& face) {
  if (face.face) TTF_CloseFont(face.face);
  if (face.outline) TTF_CloseFont(face.outline);
  face.face = face.outline = nullptr;
}

// The edge is an outline of the same face; colour glyphs come as pictures and get none.
bool add_outline(SdlFont* font, SdlFace& face, int points) {
  const SdlFaceList::Choice& c = font->list->choices[face.choice];
  if (font->edge <= 0 || c.colour) return true;
  face.outline = TTF_OpenFontIndex(c.file, points, c.index);
  if (!face.outline) return false;
  TTF_SetFontOutline(face.outline, font->edge);
  return true;
}

// A fallback face at the default face's size, so that every script has one height of
// letters. A bitmap face comes at its own fixed size and is scaled to the line.
SdlFace open_fallback(SdlFont* font, int choice) {
  const SdlFaceList::Choice& c = font->list->choices[choice];
  SdlFace face;
  face.choice = choice;
  face.face = TTF_OpenFontIndex(c.file, font->points, c.index);
  if (!face.face) return face;
  int line = TTF_FontHeight(font->faces[0].face);
  int height = TTF_FontHeight(face.face);
  if (!c.outline && height > line) face.scale = double(line) / height;
  face.colour = c.colour;
  face.ascent = static_cast<int>(std::lround(TTF_FontAscent(face.face) * face.scale));
  if (!add_outline(font, face, font->points)) close_face(face);
  return face;
}

// The index in font->faces of the face ranked first among those having cp; 0 (the
// default face, with its missing-glyph box) when none has it.
int face_for(SdlFont* font, uint32_t cp) {
  const auto& choices = font->list->choices;
  for (int c = 0; c < static_cast<int>(choices.size()); c++) {
    if (!FcCharSetHasChar(choices[c].charset, cp)) continue;
    auto known = std::find_if(font->faces.begin(), font->faces.end(),
                              [c](const SdlFace& f) { return f.choice == c; });
    size_t i = static_cast<size_t>(known - font->faces.begin());
    if (known == font->faces.end()) font->faces.push_back(open_fallback(font, c));
    if (font->faces[i].face) return static_cast<int>(i);
    // One that could not be opened stays listed, so it is tried only once.
  }
  return 0;
}

// Joiners, variation selectors and tags shape the character before them and draw
// nothing themselves: they stay in its run whatever face lists them.
bool invisible_modifier(uint32_t cp) {
  return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2060 && cp <= 0x206F) ||
         (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0000 && cp <= 0xE0FFF);
}

// Combining marks stay with their letter when its face has them.
bool combining_mark(uint32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
         (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
         (cp >= 0xFE20 && cp <= 0xFE2F);
}

bool stays_in_run(const SdlFont* font, int current, uint32_t cp) {
  if (current < 0) return false;
  if (invisible_modifier(cp)) return true;
  const SdlFace& face = font->faces[current];
  return combining_mark(cp) && FcCharSetHasChar(font->list->choices[face.choice].charset, cp);
}

// One character of UTF-8; a byte that starts no valid sequence is one character of its own.
uint32_t next_char(const unsigned char* s, size_t left, size_t* used) {
  unsigned lead = s[0];
  size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  *used = 1;
  if (n == 1) return lead;
  if (n == 0 || n > left) return 0xFFFD;
  uint32_t cp = lead & (0x7F >> n);
  for (size_t k = 1; k < n; k++) {
    if ((s[k] & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (s[k] & 0x3F);
  }
  *used = n;
  return cp;
}

void warmed() {
  if (warming.joinable()) warming.join();
}

}  // namespace

void sdl_font_lists_warm() {
  if (warming.joinable() || !lists.empty()) return;
  static bool joined_at_exit = false;  // a run that ends before its first font
  if (!joined_at_exit) joined_at_exit = std::atexit(warmed) == 0;
  if (!joined_at_exit) return;
  warming = std::thread([] { rank_faces(nullptr, true); });
}

SdlFont* sdl_font_open(const char* name, bool bold, int size, int edge, bool antialiased) {
  warmed();
  SdlFaceList* list = rank_faces(name, bold);
  if (!list) return nullptr;
  SdlFont* font = new SdlFont;
  font->list = list;
  font->size = size;
  font->edge = edge;
  font->antialiased = antialiased;
  for (int c = 0; c < static_cast<int>(list->choices.size()); c++) {
    SdlFace face;
    face.choice = c;
    face.face = open_fitting(list->choices[c].file, list->choices[c].index, size, &font->points);
    if (face.face && !add_outline(font, face, font->points)) close_face(face);
    if (face.face) face.ascent = TTF_FontAscent(face.face);
    font->faces.push_back(face);
    if (face.face) {
      // The default face leads; those ranked above it could not be opened.
      std::rotate(font->faces.begin(), font->faces.end() - 1, font->faces.end());
      return font;
    }
  }
  sdl_font_close(font);
  return nullptr;
}

void sdl_font_close(SdlFont* font) {
  for (SdlFace& f : font->faces) close_face(f);
  delete font;
}

void sdl_text_runs(SdlFont* font, const char* text, size_t length, std::vector<SdlTextRun>* runs) {
  runs->clear();
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  int current = -1;
  for (size_t i = 0; i < length;) {
    size_t used;
    uint32_t cp = next_char(s + i, length - i, &used);
    int face = stays_in_run(font, current, cp) ? current : face_for(font, cp);
    if (face != current) {
      runs->push_back({face, i, used});
      current = face;
    } else {
      runs->back().length += used;
    }
    i += used;
  }
}

const char* sdl_run_text(const char* text, const SdlTextRun& run) {
  static std::string buffer;
  buffer.assign(text + run.start, run.length);
  return buffer.c_str();
}

int sdl_run_width(SdlFont* font, const char* text, const SdlTextRun& run) {
  const SdlFace& f = font->faces[run.face];
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f.face, sdl_run_text(text, run), &w, &h) != 0) return 0;
  return static_cast<int>(std::lround(w * f.scale));
}

void sdl_font_lists_end() {
  warmed();
  for (SdlFaceList* l : lists) {
    FcFontSetDestroy(l->set);
    delete l;
  }
  lists.clear();
}
