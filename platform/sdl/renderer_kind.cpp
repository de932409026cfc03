// Whether the renderer draws on the CPU (Mesa's llvmpipe, softpipe or swrast): there
// each drawn pixel costs the program's own CPU, so some pictures take cheaper paths.
#include <SDL_opengl.h>

#include <cstring>

#include "platform/sdl/sdl.h"

namespace {

SDL_Renderer* known_for = nullptr;  // the renderer the answer is about
bool software = false;
int forced = -1;  // a test's answer, -1 none

bool names_software(const char* name) {
  static const char* const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};
  if (!name) return false;
  for (const char* s : kSoftware) {
    if (strstr(name, s)) return true;
  }
  return false;
}

// The renderer's GL context is the current one once the renderer exists.
bool detect() {
  if (!SDL_GL_GetCurrentContext()) return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  return get_string && names_software(reinterpret_cast<const char*>(get_string(GL_RENDERER)));
}

}  // namespace

bool sdl_renderer_is_software() {
  if (forced >= 0) return forced == 1;
  SDL_Renderer* r = kit_renderer();
  if (!r) return false;
  if (r != known_for) {
    known_for = r;
    software = detect();
  }
  return software;
}

void sdl_renderer_kind_end() { known_for = nullptr; }

void sdl_test_renderer_software(int on) { forced = on; }
