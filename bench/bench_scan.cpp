// The folder scan on the real kit: 25 folders at depth 2 holding 60,000 files in all,
// straight from the disk and after the kit has read the folders in the background.
// bench/bench_scan.sh runs it beside `find` over the same tree.
// The tree is made in TASVILE_SCAN_TREE when given (and kept), else in a temporary folder.
// With --once it makes the tree, scans it once (the first scan of a run, its list
// pages still untouched), prints the milliseconds and ends.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/startup.h"
#include "library/extensions.h"
#include "library/folders.h"
#include "library/pending_scan.h"
#include "library/scan.h"

namespace {

constexpr int kFolders = 25;
constexpr int kFiles = 60000;
const char* const kExtensions[] = {".mp4", ".mp3", ".jpg", ".png", ".avi", ".wav", ".txt", ".bmp"};

std::string tree_root;
bool own_tree = false;

// Per folder: the folder, 4 sub-folders and 4 x 4 below them, the files dealt round-robin.
void make_tree() {
  namespace fs = std::filesystem;
  if (fs::exists(tree_root + "/settings/done")) return;
  for (int f = 0; f < kFolders; f++) {
    std::string folder = tree_root + "/folder" + std::to_string(f);
    std::string dirs[21];
    int n = 0;
    dirs[n++] = folder;
    for (int a = 0; a < 4; a++) {
      std::string sub = folder + "/sub" + std::to_string(a);
      dirs[n++] = sub;
      for (int b = 0; b < 4; b++) dirs[n++] = sub + "/deep" + std::to_string(b);
    }
    for (const std::string& d : dirs) fs::create_directories(d);
    for (int i = 0; i < kFiles / kFolders; i++) {
      std::string name = dirs[i % n] + "/item " + std::to_string(i) + kExtensions[i % 8];
      std::ofstream(name).put('x');
    }
  }
  std::ofstream(tree_root + "/settings/done") << "";
}

void set_up() {
  const char* given = getenv("TASVILE_SCAN_TREE");
  if (given && *given) {
    tree_root = given;
  } else {
    tree_root = "/tmp/tasvile-bench-scan-" + std::to_string(getpid());
    own_tree = true;
  }
  std::filesystem::create_directories(tree_root + "/settings");
  make_tree();
  snprintf(ext_list_path, sizeof ext_list_path, "%s/settings/zt_ext.txt", tree_root.c_str());
  load_extension_list();  // the default list: 5 video and 3 sound extensions
  for (int f = 0; f < kFolders; f++) {
    snprintf(folder_path[f], sizeof folder_path[f], "%s/folder%d", tree_root.c_str(), f);
    folder_depth[f] = 2;
  }
}

void BM_RescanLibrary(benchmark::State& state) {
  rescan_library();  // warm the directory cache, as find below meets it warm too
  for (auto _ : state) rescan_library();
  int media = 0, images = 0;
  for (int f = 0; f < kFolders; f++) {
    media += media_count[f];
    images += image_count[f];
  }
  state.counters["media_files"] = media;
  state.counters["image_files"] = images;
}
BENCHMARK(BM_RescanLibrary)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same scan as the program asks for it now: the kit's thread reads the folders
// while the window's thread goes on, and polls once a frame; the scan itself runs in
// the frame in which every folder is in. The longest poll is what a frame pays.
void BM_RescanAfterFolderReads(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  rescan_library();  // as above: a warm directory cache
  double longest = 0, polls = 0;
  for (auto _ : state) {
    auto step = [&longest](auto work) {
      auto start = Clock::now();
      work();
      std::chrono::duration<double, std::milli> took = Clock::now() - start;
      if (took.count() > longest) longest = took.count();
    };
    step([] { edit_after_folder_reads([](int, const char*) { rescan_library(); }); });
    while (folder_scan_pending()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      step(continue_folder_scan);
      polls++;
    }
  }
  state.counters["longest_poll_ms"] = longest;
  state.counters["polls"] = benchmark::Counter(polls, benchmark::Counter::kAvgIterations);
  int media = 0;
  for (int f = 0; f < kFolders; f++) media += media_count[f];
  state.counters["media_files"] = media;
}
BENCHMARK(BM_RescanAfterFolderReads)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  set_up();
  // One scan and nothing else, for counting its system calls.
  if (argc > 1 && strcmp(argv[1], "--once") == 0) {
    auto start = std::chrono::steady_clock::now();
    rescan_library();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    printf("%.3f\n", took.count());
    if (own_tree) std::filesystem::remove_all(tree_root);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (own_tree) std::filesystem::remove_all(tree_root);
  return 0;
}
