// What the posix kit shares with the other kit parts and the kit tests.
#pragma once

// Reader and search handles live in their own range so that kit_release can hand
// them here: true when the handle was ours (it is freed), false otherwise.
bool posix_handle_release(int handle);

// The single-copy lock in the settings folder: 0 held (or no folder to hold it in),
// -1 when another copy holds it. Once held, temporary files a killed copy left
// there are removed.
int kit_lock_acquire();
void kit_lock_release();

// How kit_shell_open starts a program; tests put a recorder here. Returns 0 when started,
// else the error number.
using PosixSpawn = int (*)(const char* program, char* const argv[]);
extern PosixSpawn posix_spawn_program;

// Opens a regular file for reading, close-on-exec; -1 for anything else (a FIFO,
// socket or device never blocks the open, a folder is refused).
int posix_open_regular(const char* path);

// Removes the temporary files of the program's data files left in folder.
void posix_remove_stale_temps(const char* folder);

// Folders read by the directory search since the start: each is one pass over the folder.
extern int posix_folder_reads;

// Bounds how many malloc arenas the kit's threads spread over; called before the kit
// starts its threads.
void posix_bound_malloc_arenas();
