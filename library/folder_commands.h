// Commands on the rows of the folder page: the library's folder edits. Each takes
// the cooldown of its command, sets it first and acts on the row in button_row.
#pragma once

extern char open_folder_path[2048];  // the folder the shell opens
extern int open_folder_ready;        // 1 in the frame a folder was put into open_folder_path

extern int selected_row;     // the row selected for editing, -1 none
extern int delete_row;       // the row armed for deletion, -1 none
extern int delete_armed_ms;  // ms since delete_row was armed

// At the start of every dispatch: a folder is opened only in the frame that asked for it.
void clear_open_folder_request();
// No row selected, none armed for deletion.
void clear_folder_selection();
// Once per frame in which the folder page is drawn: an armed deletion lapses after 1500 ms.
void count_delete_arm(int ms);

void folder_mode_command(int cooldown);      // off, in order, random
void folder_depth_command(int cooldown);     // sub-folder levels 0..2, rescans
void folder_position_command(int cooldown);  // stored position +1 / -1
void select_row_command(int cooldown);
void delete_row_command(int cooldown);       // arm, then delete
void move_row_up_command(int cooldown);
void volume_offset_command(int cooldown);
void rarity_command(int cooldown);
void interval_command(int cooldown);
void open_folder_command(int cooldown);
void rescan_command(int cooldown);
void images_only_command(int cooldown);
