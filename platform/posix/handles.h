// The posix kit's own handle table (readers and directory searches).
#pragma once

#include <cstdio>

constexpr int kPosixHandleBase = 0x40000000;

enum class PosixKind { kFree, kReader, kSearch, kFileLoad, kFolderReads };

struct PosixObject {
  PosixKind kind = PosixKind::kFree;
  void* data = nullptr;
};

int posix_handle_add(PosixKind kind, void* data);  // -1 when the table is full
PosixObject* posix_handle_find(int handle, PosixKind kind);
PosixObject* posix_handle_any(int handle);           // of any kind; null when free

void reader_free(void* reader);
void search_free(void* search);
// A reader of a file the kit's thread is still reading (file reads what has come).
void* reader_from_stream(FILE* file, void* stream);
// Bytes of the file come beyond position, or LONG_MAX once no more will come.
long file_stream_ready(void* stream, long position);
// Background loads and folder reads: a release leaves what is still being read to
// the kit's thread, which frees it when it is done.
void file_load_release(void* load);
int file_load_state(int handle, void* load);
void folder_reads_release(void* reads);
int folder_reads_state(void* reads);
