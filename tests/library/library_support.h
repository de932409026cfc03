// Real temporary folders for the library and state file tests, and the settings
// paths pointed into one of them.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "library/folders.h"
#include "tests/fake_kit/fake_kit.h"

class TempTree {
 public:
  TempTree() {
    char name[] = "/tmp/tasvile_lib_XXXXXX";
    root = mkdtemp(name);
  }
  ~TempTree() { std::filesystem::remove_all(root); }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  std::string at(const std::string& relative) const { return root + "/" + relative; }

  // A file (parent folders made as needed) holding text.
  void file(const std::string& relative, const std::string& text = "") const {
    std::filesystem::path p(at(relative));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  void folder(const std::string& relative) const {
    std::filesystem::create_directories(at(relative));
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(at(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists(const std::string& relative) const {
    return std::filesystem::exists(at(relative));
  }

  std::string root;
};

// The settings folder and its three data files inside the tree.
inline void use_settings_folder(const TempTree& tree, const std::string& relative = "settings") {
  tree.folder(relative);
  std::string folder = tree.at(relative);
  snprintf(settings_folder, sizeof settings_folder, "%s", folder.c_str());
  snprintf(state_path, sizeof state_path, "%s/zt_save.dat", folder.c_str());
  snprintf(folder_list_path, sizeof folder_list_path, "%s/zt_folderlist.txt", folder.c_str());
  snprintf(ext_list_path, sizeof ext_list_path, "%s/zt_ext.txt", folder.c_str());
}

// For its life, the working directory and the settings folder lie in the tree.
class WorkingInTree {
 public:
  explicit WorkingInTree(const TempTree& tree) : old_dir_(std::filesystem::current_path()) {
    std::filesystem::current_path(tree.root);
    use_settings_folder(tree);
  }
  ~WorkingInTree() { std::filesystem::current_path(old_dir_); }
  WorkingInTree(const WorkingInTree&) = delete;
  WorkingInTree& operator=(const WorkingInTree&) = delete;

 private:
  std::filesystem::path old_dir_;
};

// A test that runs inside a fresh tree: the working directory (where the default
// "files" folder is looked up) and the settings folder both lie in it.
class InTempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    old_dir = std::filesystem::current_path();
    std::filesystem::current_path(tree.root);
    use_settings_folder(tree);
  }
  void TearDown() override { std::filesystem::current_path(old_dir); }

  TempTree tree;
  std::filesystem::path old_dir;
};

// The text last drawn into an off-screen: what a label or caption shows.
// The slot's label as a page shows it: made first when it is due.
inline int shown_label(int slot) {
  make_due_folder_labels();
  return folder_label[slot];
}

inline std::string text_drawn_into(int handle) {
  std::string text;
  bool found = false;
  for (const FakeDraw& d : fake.draws) {
    if (d.op == "text" && d.target == handle) {
      text = d.text;
      found = true;
    }
  }
  return found ? text : "<none>";
}

// The default extension list file, byte for byte.
inline std::string default_extension_file() {
  const char* lines[25] = {"Video", ".avi", ".mp4", ".ogv", ".wmv", ".divx", "", "", "", "",
                           "Sound", ".wav", ".mp3", ".wma", "", "", "", "", "", "",
                           "", "", "", "", ""};
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}
