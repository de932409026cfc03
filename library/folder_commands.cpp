#include "library/folder_commands.h"

char open_folder_path[2048] = {};
int open_folder_ready = 0;
int selected_row = -1;
int delete_row = -1;
int delete_armed_ms = 0;

void age_delete_arm(int ms) {
  if (delete_row >= 0) {
    delete_armed_ms += ms;
    if (delete_armed_ms > 1500) delete_row = -1;
  }
  if (delete_row < 0) delete_armed_ms = 0;
}
