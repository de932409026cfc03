// Pictures copied into the window as they are, by the GL framebuffer blit.
//
// A software renderer runs every pixel of a drawn texture through its shader
// pipeline, several nanoseconds a pixel; a blit of the same size between two BGRA
// surfaces is a plain memory copy. SDL stores a 32-bit texture as RGBA, so the
// texture's storage is given again as BGRA: uploads too are then plain copies.
// SDL's renderer allows direct GL calls between its own once flushed; the bindings
// it relies on are put back.
#include <SDL_opengl.h>

#include <cstring>
#include <unordered_map>

#include "platform/sdl/sdl.h"

namespace {

struct GlCalls {
  PFNGLGENFRAMEBUFFERSPROC gen_framebuffers;
  PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers;
  PFNGLBINDFRAMEBUFFERPROC bind_framebuffer;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebuffer_texture;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer;
  PFNGLBLITFRAMEBUFFERPROC blit_framebuffer;
  void(APIENTRY* get_integer)(GLenum, GLint*);
  void(APIENTRY* tex_image)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
};

GlCalls gl;
SDL_Renderer* loaded_for = nullptr;  // the renderer gl was looked up for
bool usable = false;
std::unordered_map<SDL_Texture*, GLuint> framebuffers;  // each copy texture's read framebuffer
int copies = 0;

template <typename T>
bool look_up(T* call, const char* name) {
  *call = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
  return *call != nullptr;
}

// Desktop GL's renderer only: OpenGL ES 2 has no blit.
bool load(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || strcmp(info.name, "opengl") != 0) return false;
  if (!SDL_GL_GetCurrentContext() || !SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) return false;
  return look_up(&gl.gen_framebuffers, "glGenFramebuffers") &&
         look_up(&gl.delete_framebuffers, "glDeleteFramebuffers") &&
         look_up(&gl.bind_framebuffer, "glBindFramebuffer") &&
         look_up(&gl.framebuffer_texture, "glFramebufferTexture2D") &&
         look_up(&gl.check_framebuffer, "glCheckFramebufferStatus") &&
         look_up(&gl.blit_framebuffer, "glBlitFramebuffer") && look_up(&gl.get_integer, "glGetIntegerv") &&
         look_up(&gl.tex_image, "glTexImage2D");
}

// The framebuffers bound now, put back by the destructor.
struct KeptBindings {
  GLint read = 0, draw = 0;
  KeptBindings() {
    gl.get_integer(GL_READ_FRAMEBUFFER_BINDING, &read);
    gl.get_integer(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  }
  ~KeptBindings() {
    gl.bind_framebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    gl.bind_framebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
  }
};

// BGRA storage, and a framebuffer to read the texture through; false when either fails.
bool prepare(SDL_Texture* t, int w, int h) {
  float unused_w, unused_h;
  if (SDL_GL_BindTexture(t, &unused_w, &unused_h) != 0) return false;
  GLint name = 0;
  gl.get_integer(GL_TEXTURE_BINDING_2D, &name);
  // An unsized format lets GL keep the pixels in the order they are given.
  if (name != 0) gl.tex_image(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  SDL_GL_UnbindTexture(t);
  if (name == 0) return false;  // not a 2D texture
  KeptBindings kept;
  GLuint fb = 0;
  gl.gen_framebuffers(1, &fb);
  gl.bind_framebuffer(GL_READ_FRAMEBUFFER, fb);
  gl.framebuffer_texture(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(name), 0);
  if (gl.check_framebuffer(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    gl.delete_framebuffers(1, &fb);
    return false;
  }
  framebuffers[t] = fb;
  return true;
}

}  // namespace

bool sdl_window_copy_ready() {
  SDL_Renderer* r = kit_renderer();
  if (!r) return false;
  if (r != loaded_for) {
    loaded_for = r;
    usable = load(r);
  }
  return usable;
}

SDL_Texture* kit_copy_texture_new(int w, int h, bool locked_whole) {
  if (!sdl_window_copy_ready()) return nullptr;
  // Static where it is updated a band at a time from the kit's own buffers: it needs no
  // copy of its pixels on the CPU, which a streaming texture keeps to be locked.
  int access = locked_whole ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
  SDL_Texture* t = SDL_CreateTexture(kit_renderer(), SDL_PIXELFORMAT_ARGB8888, access, w, h);
  if (!t) return nullptr;
  SDL_RenderFlush(kit_renderer());
  if (!prepare(t, w, h)) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  return t;
}

bool sdl_window_copy(SDL_Texture* t, const SDL_Rect& to) {
  SDL_Renderer* r = kit_renderer();
  auto it = framebuffers.find(t);
  int out_w = 0, out_h = 0;
  if (!r || it == framebuffers.end() || SDL_GetRenderTarget(r) ||
      SDL_GetRendererOutputSize(r, &out_w, &out_h) != 0) {
    return false;
  }
  SDL_RenderFlush(r);
  KeptBindings kept;
  gl.bind_framebuffer(GL_READ_FRAMEBUFFER, it->second);
  gl.bind_framebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The window's rows go bottom-up in GL, the texture's from the picture's top: given
  // flipped here, the copy runs row for row in memory.
  gl.blit_framebuffer(0, 0, to.w, to.h, to.x, out_h - to.y, to.x + to.w, out_h - to.y - to.h,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  copies++;
  return true;
}

int sdl_window_copies() { return copies; }

SdlDraw sdl_window_copy_draw(SDL_Texture* t, const SDL_Rect& to, int room_w, int room_h) {
  SdlDraw d;
  memset(&d, 0, sizeof d);
  d.texture = t;
  d.generation = sdl_texture_generation(t);
  d.pass = kPassWindowCopy;
  d.rect_count = 1;
  d.rects[0] = to;
  // Also a texture draw, the way taken where the copy cannot be made.
  float l = static_cast<float>(to.x), r = static_cast<float>(to.x + to.w);
  float top = static_cast<float>(to.y), b = static_cast<float>(to.y + to.h);
  float u = static_cast<float>(to.w) / room_w, v = static_cast<float>(to.h) / room_h;
  const SDL_FPoint at[4] = {{l, top}, {r, top}, {r, b}, {l, b}};
  const SDL_FPoint uv[4] = {{0, 0}, {u, 0}, {u, v}, {0, v}};
  for (int i = 0; i < 4; i++) d.corners[i] = SDL_Vertex{at[i], SDL_Color{255, 255, 255, 255}, uv[i]};
  return d;
}

void sdl_window_copy_forget(SDL_Texture* t) {
  auto it = framebuffers.find(t);
  if (it == framebuffers.end()) return;
  if (kit_renderer() && sdl_window_copy_ready()) gl.delete_framebuffers(1, &it->second);
  framebuffers.erase(it);
}

void sdl_window_copy_end() {
  if (usable) {
    for (auto& [t, fb] : framebuffers) gl.delete_framebuffers(1, &fb);
  }
  framebuffers.clear();
  loaded_for = nullptr;
  usable = false;
}
