// Reader and search handles: a small table of its own, numbered far above the
// window kit's handles so that one kit_release serves both.
#include "platform/posix/handles.h"

#include "platform/posix/posix.h"

namespace {

// Handles are kPosixHandleBase plus the slot index, so slot 3 is 0x40000003; 256 slots keep them
// far above the window kit's handles.
constexpr int kSlots = 256;
PosixObject slots[kSlots];

}  // namespace

// First fit: the lowest free slot is taken; with all 256 in use it returns -1 and the caller still
// owns data, as kit_file_open frees its reader then.
int posix_handle_add(PosixKind kind, void* data) {
  for (int i = 0; i < kSlots; i++) {
    if (slots[i].kind != PosixKind::kFree) continue;
    slots[i].kind = kind;
    slots[i].data = data;
    return kPosixHandleBase + i;
  }
  return -1;
}

PosixObject* posix_handle_find(int handle, PosixKind kind) {
  int i = handle - kPosixHandleBase;
  // Below-base handles from the window kit give a negative index and fail here, as do freed slots
  // and slots of another kind.
  if (i < 0 || i >= kSlots || slots[i].kind != kind) return nullptr;
  return &slots[i];
}

PosixObject* posix_handle_any(int handle) {
  int i = handle - kPosixHandleBase;
  if (i < 0 || i >= kSlots || slots[i].kind == PosixKind::kFree) return nullptr;
  return &slots[i];
}

int posix_async_state(int handle) {
  PosixObject* o = posix_handle_any(handle);
  if (!o) return kNotPosixLoad;
  if (o->kind == PosixKind::kFileLoad) return file_load_state(handle, o->data);
  if (o->kind == PosixKind::kFolderReads) return folder_reads_state(o->data);
  // Readers and searches have no background load, so they report 0, ready.
  return 0;
}

bool posix_handle_release(int handle) {
  int i = handle - kPosixHandleBase;
  if (i < 0 || i >= kSlots || slots[i].kind == PosixKind::kFree) return false;
  if (slots[i].kind == PosixKind::kReader) reader_free(slots[i].data);
  if (slots[i].kind == PosixKind::kSearch) search_free(slots[i].data);
  if (slots[i].kind == PosixKind::kFileLoad) file_load_release(slots[i].data);
  if (slots[i].kind == PosixKind::kFolderReads) folder_reads_release(slots[i].data);
  // The slot returns to kFree only after its data was released, so posix_handle_add may hand the
  // same number out again.
  slots[i] = PosixObject{};
  return true;
}
