// Off-screens cleared and drawn again the same are left as they are.
//
// The menu's panels are cleared and drawn anew in every frame they are shown, and
// each redraw changes the panel's generation, so the window's frame that shows it is
// drawn and presented again though nothing on it changed. So the draws made into an
// off-screen after its clear are held back until the program turns to another target
// (or the off-screen is needed), and are carried out only when they differ from the
// draws that made what the off-screen holds. The records hold everything that decides
// the pixels (see frame.cpp), and the off-screen's own generation tells whether
// anything else touched it since; equal records then mean equal pixels.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/sdl/sdl.h"

namespace {

// What an off-screen holds: the draws after its last clear, and its generation once
// they were drawn.
struct Drawn {
  std::vector<SdlDraw> draws;
  uint64_t generation = 0;
};

std::unordered_map<SDL_Texture*, Drawn> drawn;
SDL_Texture* held_for = nullptr;  // the off-screen cleared whose draws are held back
std::vector<SdlDraw> held;

bool holds(SDL_Texture* texture) {
  if (texture == held_for) return true;
  for (const SdlDraw& d : held) {
    if (d.texture == texture) return true;
  }
  return false;
}

bool held_unchanged(SDL_Texture* target) {
  auto it = drawn.find(target);
  if (it == drawn.end() || it->second.generation != sdl_texture_generation(target)) return false;
  const std::vector<SdlDraw>& was = it->second.draws;
  if (was.size() != held.size()) return false;
  return held.empty() || memcmp(was.data(), held.data(), sizeof(SdlDraw) * held.size()) == 0;
}

}  // namespace

void sdl_screen_clear(SDL_Texture* target) {
  if (held_for != target) sdl_screen_settle();
  held_for = target;
  held.clear();  // a clear wipes what came before it
}

bool sdl_screen_hold(SDL_Texture* target, const SdlDraw& d) {
  if (!target || target != held_for) return false;
  held.push_back(d);
  return true;
}

void sdl_screen_settle() {
  SDL_Texture* target = held_for;
  SDL_Renderer* r = kit_renderer();
  if (!target || !r) return;
  held_for = nullptr;
  if (held_unchanged(target)) return;
  kit_texture_changing(target);
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, target);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  for (const SdlDraw& d : held) sdl_draw_run(d);
  SDL_SetRenderTarget(r, previous);
  Drawn& now = drawn[target];
  now.draws = held;
  now.generation = sdl_texture_generation(target);
}

void sdl_screen_needed(SDL_Texture* texture) {
  if (texture && texture == held_for) sdl_screen_settle();
}

void sdl_screen_changing(SDL_Texture* texture) {
  if (held_for && holds(texture)) sdl_screen_settle();
}

void sdl_screen_dropped(SDL_Texture* texture) {
  if (texture == held_for) {
    held_for = nullptr;
    held.clear();
  }
  sdl_screen_changing(texture);
  drawn.erase(texture);
}

void sdl_screens_end() {
  held_for = nullptr;
  held.clear();
  drawn.clear();
}
