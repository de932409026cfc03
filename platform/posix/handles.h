// The posix kit's own handle table (readers and directory searches).
#pragma once

constexpr int kPosixHandleBase = 0x40000000;

enum class PosixKind { kFree, kReader, kSearch };

struct PosixObject {
  PosixKind kind = PosixKind::kFree;
  void* data = nullptr;
};

int posix_handle_add(PosixKind kind, void* data);  // -1 when the table is full
PosixObject* posix_handle_find(int handle, PosixKind kind);

void reader_free(void* reader);
void search_free(void* search);
