// The faces behind one font handle: the default face and, for characters it lacks,
// the faces fontconfig ranks next that have them, each opened at first need.
#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <vector>

struct SdlFaceList;  // fontconfig's ranking for one face name and weight

struct SdlFace {
  int choice = -1;          // rank in the face list
  TTF_Font* face = nullptr;
  TTF_Font* outline = nullptr;  // the same face with the edge as its outline; null for colour faces
  double scale = 1.0;       // below 1 for bitmap faces, whose glyphs come at one fixed size
  int ascent = 0;           // pixels above the baseline, after scale
  bool colour = false;      // glyphs are pictures in their own colours
};

struct SdlFont {
  SdlFaceList* list = nullptr;
  std::vector<SdlFace> faces;  // [0] the default face; the others as characters asked for them
  int size = 0;
  int points = 0;           // the size the default face was opened at
  int edge = 0;
  bool antialiased = true;
};

// A stretch of text drawn with one face.
struct SdlTextRun {
  int face;                 // index into SdlFont::faces
  size_t start, length;     // bytes of the text
};

// Opens the default face for (name or the default sans face, bold); null when none.
SdlFont* sdl_font_open(const char* name, bool bold, int size, int edge, bool antialiased);
void sdl_font_close(SdlFont* font);
// Splits a line of UTF-8 text into runs, opening fallback faces as needed. A character
// no face has stays with the default face, which draws its missing-glyph box.
void sdl_text_runs(SdlFont* font, const char* text, size_t length, std::vector<SdlTextRun>* runs);
// The run's text, NUL-terminated, in a buffer reused from call to call.
const char* sdl_run_text(const char* text, const SdlTextRun& run);
// Width in pixels of the run's glyphs (without the edge).
int sdl_run_width(SdlFont* font, const char* text, const SdlTextRun& run);
void sdl_font_lists_end();
// Ranks the default bold face (what the interface's fonts ask for) on a thread of its
// own, beside whatever the window thread does until it opens its first font.
void sdl_font_lists_warm();
