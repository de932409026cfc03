// Reader and search handles: a small table of its own, numbered far above the
// window kit's handles so that one kit_release serves both.
#include "platform/posix/handles.h"

#include "platform/posix/posix.h"

namespace {

constexpr int kSlots = 256;
PosixObject slots[kSlots];

}  // namespace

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
  if (i < 0 || i >= kSlots || slots[i].kind != kind) return nullptr;
  return &slots[i];
}

bool posix_handle_release(int handle) {
  int i = handle - kPosixHandleBase;
  if (i < 0 || i >= kSlots || slots[i].kind == PosixKind::kFree) return false;
  if (slots[i].kind == PosixKind::kReader) reader_free(slots[i].data);
  if (slots[i].kind == PosixKind::kSearch) search_free(slots[i].data);
  slots[i] = PosixObject{};
  return true;
}
