// The kit's handle table and kit_release, which frees every kind of handle.
#include <vector>

#include "platform/kit.h"
#include "platform/posix/posix.h"
#include "platform/sdl/sdl.h"

namespace {

// Handle h is slot h - 1, so 0 is never a handle.
std::vector<KitObject> table;

void free_object(int handle, KitObject object) {
  switch (object.kind) {
    case kKindImage:
      sdl_image_free(static_cast<SdlImage*>(object.data));
      break;
    case kKindScreen:
      sdl_target_released(handle);
      sdl_image_free(static_cast<SdlImage*>(object.data));
      break;
    case kKindFont:
      sdl_font_free(object.data);
      break;
    case kKindMovie:
    case kKindSound:
    case kKindPending:
      tvk_release(object.kind, object.data);
      break;
    case kKindFree:
      break;
  }
}

}  // namespace

int kit_handle_add(KitKind kind, void* data) {
  for (size_t i = 0; i < table.size(); i++) {
    if (table[i].kind != kKindFree) continue;
    table[i] = KitObject{kind, data};
    return static_cast<int>(i) + 1;
  }
  table.push_back(KitObject{kind, data});
  return static_cast<int>(table.size());
}

KitObject* kit_handle_find(int handle) {
  if (handle < 1 || handle > static_cast<int>(table.size())) return nullptr;
  KitObject* o = &table[handle - 1];
  return o->kind == kKindFree ? nullptr : o;
}

void kit_handle_set(int handle, KitKind kind, void* data) {
  if (handle < 1) return;
  if (handle > static_cast<int>(table.size())) table.resize(handle);
  table[handle - 1] = KitObject{kind, data};
}

void kit_handle_remove(int handle) {
  if (handle >= 1 && handle <= static_cast<int>(table.size())) table[handle - 1] = KitObject{};
}

// A load still running is not waited for: the loader frees what it made.
int kit_release(int handle) {
  if (posix_handle_release(handle)) return 0;
  KitObject* o = kit_handle_find(handle);
  if (!o) return 0;
  KitObject object = *o;
  kit_handle_remove(handle);
  free_object(handle, object);
  return 0;
}

// At the end of the kit every handle still held is freed.
void sdl_handles_end() {
  for (size_t i = table.size(); i > 0; i--) {
    if (table[i - 1].kind != kKindFree) kit_release(static_cast<int>(i));
  }
  table.clear();
  tvk_end_loads();
}
