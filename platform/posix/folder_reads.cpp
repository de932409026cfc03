// kit_folder_reads: folders read by a thread of the kit, so that a scan never waits on
// a disk. The scan asks as it always does; while the reads are in use it is answered
// from what the thread has read, and what it has not read yet is counted missing and
// read next. Each folder is read once: a scan run again finds the same answers.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/kit.h"
#include "platform/posix/handles.h"
#include "platform/posix/posix.h"

namespace {

struct IdAnswer {
  int result = -1;  // kit_folder_id's: 0, or -1 for no folder
  KitFolderId id{};
};

struct FolderReads {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::string> queue;  // asked for, not read yet; the front is being read
  std::unordered_set<std::string> asked;
  // Read: a folder's listing (null: it cannot be read), and the identities of the
  // folder and of every sub-folder its listing holds, by the path a scan forms.
  std::unordered_map<std::string, PosixListing*> listings;
  std::unordered_map<std::string, IdAnswer> ids;
  int missing = 0;
  bool abandoned = false;
  bool at_once = false;  // tests: no thread, the disk asked at once
};

FolderReads* in_use = nullptr;  // the reads answering kit_list_folder and kit_folder_id

IdAnswer id_now(const std::string& path) {
  IdAnswer a;
  a.result = posix_folder_id_now(path.c_str(), &a.id);
  return a;
}

// One folder: its listing, its identity, and those of the sub-folders listed.
void read_one(FolderReads* r, const std::string& folder) {
  PosixListing* listing = posix_listing_read(folder.c_str());
  std::unordered_map<std::string, IdAnswer> ids;
  ids.emplace(folder, id_now(folder));
  const int n = listing ? posix_listing_count(listing) : 0;
  const KitFolderEntry* entries = listing ? posix_listing_entries(listing) : nullptr;
  for (int e = 0; e < n; e++) {
    if (!entries[e].is_directory) continue;
    std::string path = folder + "/" + entries[e].name;
    ids.emplace(path, id_now(path));
  }
  std::lock_guard<std::mutex> hold(r->lock);
  r->listings.emplace(folder, listing);
  for (auto& [path, answer] : ids) r->ids.emplace(path, answer);
}

void free_reads(FolderReads* r) {
  for (auto& [folder, listing] : r->listings) posix_listing_free(listing);
  delete r;
}

void run(FolderReads* r) {
  for (;;) {
    std::string folder;
    {
      std::unique_lock<std::mutex> hold(r->lock);
      r->changed.wait(hold, [r] { return r->abandoned || !r->queue.empty(); });
      if (r->abandoned) break;
      folder = r->queue.front();
    }
    posix_background_wait_turn();
    bool dropped;
    {
      std::lock_guard<std::mutex> hold(r->lock);
      dropped = r->abandoned;
    }
    if (!dropped) read_one(r, folder);
    {
      std::lock_guard<std::mutex> hold(r->lock);
      r->queue.pop_front();
      r->changed.notify_all();
    }
    posix_background_done();
  }
  // Folders asked for and never read are no longer waited for.
  for (size_t i = 0; i < r->queue.size(); i++) posix_background_done();
  free_reads(r);
}

// Under the lock: a folder to read next, counted as a missing answer.
void ask(FolderReads* r, const char* folder) {
  r->missing++;
  if (!r->asked.insert(folder).second) return;
  r->queue.emplace_back(folder);
  posix_background_busy();
  r->changed.notify_all();
}

}  // namespace

int kit_folder_reads() {
  FolderReads* r = new FolderReads;
  r->at_once = posix_disk_at_once();
  int handle = posix_handle_add(PosixKind::kFolderReads, r);
  if (handle < 0) {
    delete r;
    return -1;
  }
  if (!r->at_once) std::thread(run, r).detach();
  return handle;
}

void kit_folder_reads_use(int reads) {
  PosixObject* o = posix_handle_find(reads, PosixKind::kFolderReads);
  in_use = o ? static_cast<FolderReads*>(o->data) : nullptr;
}

int kit_folder_reads_missing(int reads) {
  PosixObject* o = posix_handle_find(reads, PosixKind::kFolderReads);
  if (!o) return 0;
  FolderReads* r = static_cast<FolderReads*>(o->data);
  std::lock_guard<std::mutex> hold(r->lock);
  return r->missing;
}

int folder_reads_state(void* reads) {
  FolderReads* r = static_cast<FolderReads*>(reads);
  std::lock_guard<std::mutex> hold(r->lock);
  return r->queue.empty() ? 0 : 1;
}

void folder_reads_release(void* reads) {
  FolderReads* r = static_cast<FolderReads*>(reads);
  if (in_use == r) in_use = nullptr;
  if (r->at_once) {
    free_reads(r);
    return;
  }
  std::lock_guard<std::mutex> hold(r->lock);
  r->abandoned = true;
  r->changed.notify_all();
}

int posix_reads_list_folder(const char* folder, const KitFolderEntry** entries, int* count) {
  FolderReads* r = in_use;
  if (!r || r->at_once) return kNotRead;
  const PosixListing* listing;
  {
    std::lock_guard<std::mutex> hold(r->lock);
    auto it = r->listings.find(folder);
    if (it == r->listings.end()) {
      ask(r, folder);
      return -1;
    }
    listing = it->second;
  }
  // A listing, once read, is not changed until the reads are released.
  return listing ? posix_listing_search(listing, entries, count) : -1;
}

int posix_reads_folder_id(const char* path, KitFolderId* id) {
  FolderReads* r = in_use;
  if (!r || r->at_once) return kNotRead;
  std::lock_guard<std::mutex> hold(r->lock);
  auto it = r->ids.find(path);
  if (it == r->ids.end()) {
    ask(r, path);
    return -1;
  }
  *id = it->second.id;
  return it->second.result;
}
