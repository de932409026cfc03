// Texture generations, and textures whose destruction waits for the window's frame.
//
// Generations come from one counter that only grows, so two records that name the
// same generation name the same pixels, even when a texture's address is reused.
#include <unordered_map>
#include <vector>

#include "platform/sdl/sdl.h"

namespace {

std::unordered_map<SDL_Texture*, uint64_t> generations;
uint64_t last_generation = 0;
std::vector<SDL_Texture*> doomed;  // released while the frame being built draws them

void destroy(SDL_Texture* texture) {
  generations.erase(texture);
  sdl_window_copy_forget(texture);
  SDL_DestroyTexture(texture);
}

}  // namespace

uint64_t sdl_texture_generation(SDL_Texture* texture) {
  auto [it, added] = generations.try_emplace(texture, 0);
  if (added) it->second = ++last_generation;
  return it->second;
}

void kit_texture_changing(SDL_Texture* texture) {
  if (!texture) return;
  sdl_screen_changing(texture);
  sdl_frame_texture_changing(texture);
  generations[texture] = ++last_generation;
}

void kit_texture_destroy(SDL_Texture* texture) {
  if (!texture) return;
  sdl_screen_dropped(texture);
  if (sdl_frame_uses(texture)) {
    doomed.push_back(texture);
    return;
  }
  destroy(texture);
}

void sdl_textures_collect() {
  for (SDL_Texture* t : doomed) destroy(t);
  doomed.clear();
}

void sdl_textures_end() {
  sdl_screens_end();
  sdl_textures_collect();
  sdl_picture_copy_end();
  sdl_window_copy_end();
  sdl_renderer_kind_end();
  generations.clear();
}
