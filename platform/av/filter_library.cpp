// libavfilter and the many libraries it pulls in (speech, linear algebra, Vulkan...)
// cost a start tens of milliseconds of linking, and only a play rate other than 1
// needs it: it is opened on first use.
#include <dlfcn.h>

#include "platform/av/av.h"

extern "C" {
#include <libavfilter/version_major.h>
}

namespace {

#define TVK_NAME(x) #x
#define TVK_SONAME(major) "libavfilter.so." TVK_NAME(major)

template <typename F>
bool take(void* library, const char* name, F* to) {
  void* found = dlsym(library, name);
  *to = reinterpret_cast<F>(found);
  return found != nullptr;
}

TvkFilterCalls opened() {
  TvkFilterCalls calls;
  void* library = dlopen(TVK_SONAME(LIBAVFILTER_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
  if (!library) return calls;
  calls.ready = take(library, "avfilter_graph_alloc", &calls.graph_alloc) &&
                take(library, "avfilter_graph_free", &calls.graph_free) &&
                take(library, "avfilter_graph_create_filter", &calls.graph_create_filter) &&
                take(library, "avfilter_get_by_name", &calls.get_by_name) &&
                take(library, "avfilter_inout_alloc", &calls.inout_alloc) &&
                take(library, "avfilter_inout_free", &calls.inout_free) &&
                take(library, "avfilter_graph_parse_ptr", &calls.graph_parse_ptr) &&
                take(library, "avfilter_graph_config", &calls.graph_config) &&
                take(library, "av_buffersrc_add_frame", &calls.buffersrc_add_frame) &&
                take(library, "av_buffersink_get_frame", &calls.buffersink_get_frame);
  // Once open it stays open: graphs made from it may live until the exit.
  return calls;
}

}  // namespace

const TvkFilterCalls* tvk_filter_calls() {
  static const TvkFilterCalls calls = opened();
  return calls.ready ? &calls : nullptr;
}
