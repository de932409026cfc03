#include "library/folder_commands.h"

char open_folder_path[2048] = {};
int open_folder_ready = 0;
int selected_row = -1;
int delete_row = -1;
int delete_armed_ms = 0;
