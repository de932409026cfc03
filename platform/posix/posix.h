// What the posix kit shares with the other kit parts and the kit tests.
#pragma once

#include "platform/kit.h"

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

// A folder as stat and opendir find it now, on the calling thread: its identity, 0, or -1
// when the path names no folder.
int posix_folder_id_now(const char* path, KitFolderId* id);
// One reading of a folder: the entries a listing of it keeps, in search order.
struct PosixListing;
PosixListing* posix_listing_read(const char* folder);  // null when it cannot be read
void posix_listing_free(PosixListing* listing);
int posix_listing_count(const PosixListing* listing);
const KitFolderEntry* posix_listing_entries(const PosixListing* listing);
// A search handle over a copy of the entries, as kit_list_folder gives one: the handle,
// or -1 (entries none, count 0).
int posix_listing_search(const PosixListing* listing, const KitFolderEntry** entries, int* count);

// ---- background work of the posix kit ---------------------------------------
// The load state of a posix handle as kit_async_state gives it (1 loading, 0 ready,
// -1 failed and gone), or kNotPosixLoad for a handle that is not one of ours.
constexpr int kNotPosixLoad = -2;
int posix_async_state(int handle);
// The answer of the folder reads in use for a folder or its identity, or kNotRead when
// none are in use (the disk is asked then).
constexpr int kNotRead = -2;
int posix_reads_list_folder(const char* folder, const KitFolderEntry** entries, int* count);
int posix_reads_folder_id(const char* path, KitFolderId* id);

// Each piece of the kit's background work (a file or a folder to read) counts itself
// busy from when it is asked for until it is done, and waits before it touches the
// disk while tests hold it.
void posix_background_busy();
void posix_background_done();
void posix_background_wait_turn();
// Tests: hold background work before it touches the disk, or let it go on; wait until
// none is busy (never while it is held).
void posix_test_hold_background(bool held);
void posix_test_wait_background();
// Tests: files and folders read in the background are read at once on the asking
// thread instead, as from a disk that never waits (the scripted kit's default).
void posix_test_disk_at_once(bool on);
bool posix_disk_at_once();

// Bounds how many malloc arenas the kit's threads spread over; called before the kit
// starts its threads.
void posix_bound_malloc_arenas();
