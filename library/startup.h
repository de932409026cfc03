// Totals, the library's part of the start-up, and the check of the stored resume point.
#pragma once

// Totals of the enabled folders; restarts both histories.
void recount_library();
// State file, extension list, folder list, scan, totals, subtitle display,
// resume check, stored positions brought into range, histories cleared.
void start_library();
// Takes the stored resume point up (resume_pending, current_folder, current_index)
// when resume_on_start is 1 and the point still holds.
void check_resume_point();
// The interface sheet and buttons, then start_library.
void init_ui_and_library();
