// A plain mutation fuzzer for the picture and movie loaders (kit_load_image decides
// by content) and the sound loader, for a build with AddressSanitizer and UBSan.
// Usage: fuzz_media SEEDS_DIR OUT_DIR SECONDS [random seed]
// Each case is written to OUT_DIR/current.<ext> before it runs, so a crash leaves
// it behind; a case that runs past kHangSeconds is copied to OUT_DIR/hang-*.<ext>
// and the program exits with 3. tools/fuzz_media.sh restarts it and counts.
#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/av/test_hooks.h"
#include "platform/kit.h"

namespace {

constexpr int kHangSeconds = 20;

struct Seed {
  std::string ext;
  std::vector<unsigned char> bytes;
};

std::vector<Seed> read_seeds(const std::string& dir) {
  std::vector<Seed> seeds;
  DIR* d = opendir(dir.c_str());
  if (!d) return seeds;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    size_t dot = name.rfind('.');
    if (name[0] == '.' || dot == std::string::npos) continue;
    FILE* f = fopen((dir + "/" + name).c_str(), "rb");
    if (!f) continue;
    Seed s;
    s.ext = name.substr(dot);
    unsigned char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) s.bytes.insert(s.bytes.end(), buf, buf + n);
    fclose(f);
    if (!s.bytes.empty() && s.bytes.size() < (4u << 20)) seeds.push_back(std::move(s));
  }
  closedir(d);
  return seeds;
}

// Bit flips, interesting bytes and numbers, cut chunks, copied chunks, truncation.
void mutate(std::vector<unsigned char>& b, std::mt19937& rng) {
  int ops = 1 + int(rng() % 8);
  for (int i = 0; i < ops && !b.empty(); i++) {
    size_t at = rng() % b.size();
    switch (rng() % 7) {
      case 0:
        b[at] ^= static_cast<unsigned char>(1u << (rng() % 8));
        break;
      case 1: {
        static const unsigned char interesting[] = {0, 1, 0x7f, 0x80, 0xff, 0x10, 0x40};
        b[at] = interesting[rng() % sizeof interesting];
        break;
      }
      case 2: {
        static const uint32_t numbers[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0x10000, 60000};
        uint32_t v = numbers[rng() % 7];
        for (int k = 0; k < 4 && at + k < b.size(); k++) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
        break;
      }
      case 3: {
        size_t n = std::min<size_t>(b.size() - at, 1 + rng() % 512);
        b.erase(b.begin() + at, b.begin() + at + n);
        break;
      }
      case 4: {
        size_t from = rng() % b.size();
        size_t n = std::min<size_t>(b.size() - from, 1 + rng() % 512);
        std::vector<unsigned char> chunk(b.begin() + from, b.begin() + from + n);
        b.insert(b.begin() + at, chunk.begin(), chunk.end());
        break;
      }
      case 5:
        b.resize(at + 1);
        break;
      case 6:
        for (size_t k = at; k < std::min(b.size(), at + 16); k++) b[k] = static_cast<unsigned char>(rng());
        break;
    }
  }
}

void pump(int handle, int ms) {
  for (int t = 0; t < ms; t += 10) {
    tvk_test_movie_advance(handle);
    kit_set_target(kBackBuffer);
    kit_draw(0, 0, handle, 0);
    kit_present();
    kit_wait_ms(10);
  }
}

// Loads the file as the player does, and plays what loads for a moment.
void run_case(const std::string& path, std::mt19937& rng) {
  bool background = rng() % 2;
  kit_async_load(background);
  int picture = kit_load_image(path.c_str(), 0);
  kit_async_load(0);
  if (picture != -1 && background) {
    if (rng() % 4 == 0) {
      kit_release(picture);  // released while loading
      picture = -1;
    } else {
      while (kit_async_state(picture) == 1) kit_wait_ms(2);
    }
  }
  if (picture != -1 && kit_movie_frames(picture) != -1) {
    kit_movie_volume(0, picture);
    kit_movie_play(picture, 1, 0);
    pump(picture, 150);
    kit_movie_seek_ms(picture, int(rng() % 3000));
    pump(picture, 150);
    kit_movie_state(picture);
    kit_movie_tell(picture);
  } else if (picture != -1) {
    int w, h;
    kit_image_size(picture, &w, &h);
    kit_draw(0, 0, picture, 1);
  }
  kit_release(picture);
  int sound = kit_sound_load(path.c_str(), 3, -1);
  if (sound != -1) {
    kit_sound_volume(0, sound);
    kit_sound_play(sound, 1, 1);
    kit_wait_ms(50);
    kit_sound_seek(int(rng() % 3000), sound);
    kit_sound_tell(sound);
    kit_sound_length(sound);
    kit_release(sound);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: fuzz_media SEEDS_DIR OUT_DIR SECONDS [seed]\n");
    return 2;
  }
  std::string out = argv[2];
  int seconds = atoi(argv[3]);
  std::mt19937 rng(argc > 4 ? unsigned(atol(argv[4])) : unsigned(time(nullptr)));
  std::vector<Seed> seeds = read_seeds(argv[1]);
  if (seeds.empty()) {
    fprintf(stderr, "no seeds in %s\n", argv[1]);
    return 2;
  }
  char config[] = "/tmp/tasvile-fuzz-XXXXXX";
  if (mkdtemp(config)) setenv("XDG_CONFIG_HOME", config, 1);
  if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Smaller than the seed pictures, so that those loaded in the background are
  // decoded scaled and kept at the window's size.
  kit_graphics_mode(40, 30, 32, 60);
  kit_start();

  std::atomic<long> started_at{0};  // seconds since the epoch when the case began, 0 none
  std::string current;
  std::thread([&] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      long s = started_at;
      if (s && time(nullptr) - s > kHangSeconds) {
        std::string hang = out + "/hang-" + std::to_string(time(nullptr)) + current.substr(current.rfind('.'));
        rename(current.c_str(), hang.c_str());
        fprintf(stderr, "hang: %s\n", hang.c_str());
        _exit(3);
      }
    }
  }).detach();

  long tried = 0;
  time_t end = time(nullptr) + seconds;
  while (time(nullptr) < end) {
    const Seed& s = seeds[rng() % seeds.size()];
    std::vector<unsigned char> bytes = s.bytes;
    mutate(bytes, rng);
    current = out + "/current" + s.ext;
    FILE* f = fopen(current.c_str(), "wb");
    if (!f) return 2;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    started_at = time(nullptr);
    run_case(current, rng);
    started_at = 0;
    tried++;
    FILE* count = fopen((out + "/tried").c_str(), "w");
    if (count) {
      fprintf(count, "%ld\n", tried);
      fclose(count);
    }
  }
  printf("files tried: %ld\n", tried);
  kit_end();
  return 0;
}
