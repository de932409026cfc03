// Commands on the rows of the folder page.
#pragma once

extern char open_folder_path[2048];  // the folder the shell opens
extern int open_folder_ready;        // 1 in the frame a folder was put into open_folder_path

extern int selected_row;     // the row selected for editing, -1 none
extern int delete_row;       // the row armed for deletion, -1 none
extern int delete_armed_ms;  // ms since delete_row was armed

// Counts ms onto an armed deletion; the arm lapses once it has run over 1500 ms.
void age_delete_arm(int ms);
