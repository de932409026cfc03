// Commands on the rows of the folder page. (Only what the main loop needs so far.)
#pragma once

extern char open_folder_path[2048];  // the folder the shell opens
extern int open_folder_ready;        // 1 in the frame a folder was put into open_folder_path
