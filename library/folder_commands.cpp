#include "library/folder_commands.h"

char open_folder_path[2048] = {};
int open_folder_ready = 0;
