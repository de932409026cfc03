// Totals, the library's part of the start-up, and the check of the stored resume point.
#pragma once

// Totals of the enabled folders; restarts both histories.
void recount_library();
// State file, extension list, folder list, subtitle display; then, once the kit has
// read the folders: scan, totals, resume check, stored positions brought into range,
// histories cleared and the command line's path taken.
void start_library();
// 0 from start_library until the folders are read and its start-up is complete.
int library_ready();
// Each folder of the folder list takes the settings the state record holds for its
// path (the two files disagree when the program stopped between writing them); a
// path the record does not know starts from the defaults. The stored resume folder
// follows its path too.
void take_settings_by_path();
// Takes the stored resume point up (resume_pending, current_folder, current_index)
// when resume_on_start is 1 and the point still holds. The stored outside file stays
// requested only then, and only while it opens.
void check_resume_point();
// The interface sheet and buttons, then start_library.
void init_ui_and_library();
