// Whether a movie or sound stopped because its file could no longer be read, and whether
// the file still answered after.
#include <errno.h>

#include "platform/av/av.h"
#include "platform/av/test_hooks.h"
#include "platform/kit.h"

static TvkInput* input_of(int handle) {
  if (TvkMovie* m = tvk_find_movie(handle)) return &m->input;
  if (TvkSound* s = tvk_find_sound(handle)) return &s->input;
  return nullptr;
}

int kit_media_read_error(int handle) {
  TvkInput* in = input_of(handle);
  if (!in) return -1;
  if (!in->read_failed) return kReadsWork;
  return in->damaged ? kReadsFailedHere : kReadsGone;
}

void tvk_test_fail_reads(int handle, int64_t after_bytes, int error, bool file_answers) {
  TvkInput* in = input_of(handle);
  if (!in) return;
  in->fault_error = error != 0 ? error : EIO;
  in->fault_answers = file_answers;
  in->fault_left = after_bytes < 0 ? -1 : after_bytes;
}
