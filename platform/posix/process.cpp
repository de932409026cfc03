// The settings folder, the program's folder and opening a folder on the desktop.
#include <limits.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/kit.h"
#include "platform/posix/posix.h"

extern char** environ;

namespace {

int copy_out(const std::string& text, char* out, int size) {
  if (!out || size <= 0 || static_cast<int>(text.size()) >= size) return -1;
  memcpy(out, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

// The child is waited for on a thread of its own so it leaves no zombie behind.
int spawn_detached(const char* program, char* const argv[]) {
  pid_t pid;
  const int failed = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (failed != 0) return failed;
  std::thread([pid] {
    int status;
    waitpid(pid, &status, 0);
  }).detach();
  return 0;
}

}  // namespace

PosixSpawn posix_spawn_program = spawn_detached;

int kit_app_data_folder(char* out, int size) {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return copy_out(xdg, out, size);
  const char* home = getenv("HOME");
  if (!home || home[0] != '/') {
    passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return -1;
  return copy_out(std::string(home) + "/.config", out, size);
}

int kit_program_folder(char* out, int size) {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return -1;
  exe[n] = 0;
  char* slash = strrchr(exe, '/');
  if (!slash) return -1;
  slash[slash == exe ? 1 : 0] = 0;
  return copy_out(exe, out, size);
}

int kit_working_folder(char* out, int size) {
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here)) return -1;
  return copy_out(here, out, size);
}

int kit_enter_program_folder() {
  char folder[PATH_MAX];
  if (kit_program_folder(folder, sizeof folder) < 0) return -1;
  return chdir(folder) == 0 ? 0 : -1;
}

// Only an existing folder is handed over, by its absolute path, so no text of the
// folder name can be read as an option or a command.
int kit_shell_open(const char* folder) {
  if (!folder || !*folder) return -1;
  char absolute[PATH_MAX];
  if (!realpath(folder, absolute)) return -1;
  struct stat st;
  if (stat(absolute, &st) != 0 || !S_ISDIR(st.st_mode) || absolute[0] != '/') return -1;
  char program[] = "xdg-open";
  char* argv[] = {program, absolute, nullptr};
  const int failed = posix_spawn_program(program, argv);
  if (failed == 0) return 0;
  // Otherwise the click would do nothing at all, with no hint why.
  fprintf(stderr, "tasvile: cannot start xdg-open (package xdg-utils) to open %s: %s\n", absolute,
          strerror(failed));
  return -1;
}
