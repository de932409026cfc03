// What the posix kit shares with the other kit parts and the kit tests.
#pragma once

#include <chrono>
#include <string>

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

// ---- the kit's background reads (background.cpp) -------------------------------
// A file or folder read that kit threads carry out a step at a time. kReadThreads
// threads serve them all, and one folder is read by one job at a time. A thread whose
// read has not come back for the stall limit does not count among them: another may
// start in its place, while there are fewer than kReadThreadsMost in all.
constexpr int kReadThreads = 4;
constexpr int kReadThreadsMost = 8;
enum class PosixStep {
  kDone,   // finished: the job's finish follows
  kAgain,  // more to do, after the jobs waiting
  kPark,   // nothing to do until posix_read_resume; takes no thread meanwhile
};
struct PosixReadJob {
  PosixStep (*step)(PosixReadJob* job) = nullptr;  // on a reading thread
  void (*finish)(PosixReadJob* job) = nullptr;     // once the reads are done with the job
  std::string place;                               // the folder it reads in
  void* owner = nullptr;                           // what the job reads for
  int stage = 0;  // the pool's own
  bool wake = false;
  std::chrono::steady_clock::time_point started;
};
void posix_read_start(PosixReadJob* job);
// While reads are awaited, once a frame: a thread left to a read that does not come
// back is replaced.
void posix_read_look();
// The job is on a thread, or waits for the read of its folder on its way: what it waits
// for is the device, not a thread. The stall limit counts only such waits.
bool posix_read_begun(const PosixReadJob* job);
// A parked job taken up again; one on a thread does its next step at once.
void posix_read_resume(PosixReadJob* job);
// Takes a job back before it starts or while parked: its finish is called here and
// true returned; true as well for a job already finished. A job on a thread (maybe
// waiting on its device) answers false and finishes there.
bool posix_read_withdraw(PosixReadJob* job);
// The stall limit of background reads, in seconds: kLoadStallSeconds unless a test set one.
double posix_read_stall_seconds();
// Called on the reading thread before a job opens or lists path: waits while the tests'
// device does not answer.
void posix_read_seam_call(const char* path);

// Tests: the stall limit; a device that may not answer: an open or listing of a path
// it does not answer waits, as on a dead share, until posix_test_device_answers finds it
// answering (the seam is asked under the reads' lock); the reads that waited so far;
// the reading threads started so far.
void posix_test_read_stall_seconds(double seconds);
using PosixReadSeam = bool (*)(const char* path);
void posix_test_read_seam(PosixReadSeam answers);
void posix_test_device_answers();
int posix_test_device_waits();
int posix_test_read_threads();
// Tests: hold background reads before they start, or let them go on; wait until none
// is queued or reading but those waiting in the seam (never while held).
void posix_test_hold_background(bool held);
void posix_test_wait_background();
// Tests: files and folders read in the background are read at once on the asking
// thread instead, as from a disk that never waits (the scripted kit's default).
void posix_test_disk_at_once(bool on);
bool posix_disk_at_once();

// Bounds how many malloc arenas the kit's threads spread over; called before the kit
// starts its threads.
void posix_bound_malloc_arenas();
