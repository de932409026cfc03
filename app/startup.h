// Start-up and shutdown: the command line, the settings folder, the data file paths,
// the interface font and colours.
#pragma once

#include <cstdint>

extern char command_line[260];
extern int path_given;
extern char settings_folder[2048];
extern char state_path[2048];
extern char folder_list_path[2048];
extern char ext_list_path[2048];
extern int ui_font;
extern int ui_font_half_size;
extern uint32_t text_colour;
extern uint32_t shadow_colour;
extern int menu_show_ms;
extern int app_state;

// The whole run: start-up, main loop, shutdown. 0 when the loop ended, -1 when the
// interface pictures were found nowhere or the kit did not start. command is the
// command line, already one UTF-8 text.
int run_program(const char* command);
