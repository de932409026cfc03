#include <cstring>

#include "app/startup.h"

// The arguments joined by single spaces are the one command line. Anything longer than
// the buffer is far past what a path slot holds, and the start-up refuses it anyway.
int main(int argc, char** argv) {
  static char command[4096];
  size_t used = 0;
  for (int i = 1; i < argc && used < sizeof command - 1; i++) {
    if (i > 1) command[used++] = ' ';
    size_t n = strnlen(argv[i], sizeof command - 1 - used);
    memcpy(command + used, argv[i], n);
    used += n;
  }
  command[used] = 0;
  return run_program(command);
}
