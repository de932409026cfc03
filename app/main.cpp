#include <string>

#include "app/startup.h"

// The arguments joined by single spaces are the one command line.
int main(int argc, char** argv) {
  std::string command;
  for (int i = 1; i < argc; i++) {
    if (i > 1) command += ' ';
    command += argv[i];
  }
  return run_program(command.c_str());
}
