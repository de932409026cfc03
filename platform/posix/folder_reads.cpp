// kit_folder_reads: folders read by the kit's background reads, so that a scan never
// waits on a disk. The scan asks as it always does; while the reads are in use it is
// answered from what has been read, and what has not been read yet is counted missing
// and read next. Each folder is read once: a scan run again finds the same answers.
// A folder none of whose reads came back for the stall limit is given up: from then on
// it is answered as a folder that cannot be read, so the scan goes on without it.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/kit.h"
#include "platform/posix/handles.h"
#include "platform/posix/posix.h"

namespace {

struct IdAnswer {
  int result = -1;  // kit_folder_id's: 0, or -1 for no folder
  KitFolderId id{};
};

struct FolderReads;

// The reading of one folder: its listing, its identity, and those of the sub-folders listed.
struct FolderJob {
  PosixReadJob job;
  FolderReads* reads = nullptr;
  std::string folder;
  bool done = false;      // finished: the reads no longer wait for it
  bool given_up = false;  // answered as unreadable; what it may still bring is dropped
};

struct FolderReads {
  std::mutex lock;
  std::unordered_set<std::string> asked;
  std::vector<std::unique_ptr<FolderJob>> jobs;  // freed with the reads
  // Read: a folder's listing (null: it cannot be read), and the identities of the
  // folder and of every sub-folder its listing holds, by the path a scan forms.
  std::unordered_map<std::string, PosixListing*> listings;
  std::unordered_map<std::string, IdAnswer> ids;
  int answered = 0;  // folders read
  int missing = 0;
  int users = 1;  // the handle, and each job not finished
  bool abandoned = false;
  bool at_once = false;  // tests: no background reads, the disk asked at once
  // On the asking thread: the answers at the last look, and when they last grew.
  int seen_answered = 0;
  int moved_ms = 0;
};

FolderReads* in_use = nullptr;  // the reads answering kit_list_folder and kit_folder_id

IdAnswer id_now(const std::string& path) {
  IdAnswer a;
  a.result = posix_folder_id_now(path.c_str(), &a.id);
  return a;
}

void free_reads(FolderReads* r) {
  for (auto& [folder, listing] : r->listings) posix_listing_free(listing);
  delete r;
}

// Drops one user of the reads; the last frees them.
void drop_user(FolderReads* r) {
  bool last;
  {
    std::lock_guard<std::mutex> hold(r->lock);
    last = --r->users == 0;
  }
  if (last) free_reads(r);
}

PosixStep read_folder(PosixReadJob* job) {
  FolderJob* j = static_cast<FolderJob*>(job->owner);
  FolderReads* r = j->reads;
  {
    std::lock_guard<std::mutex> hold(r->lock);
    if (r->abandoned || j->given_up) return PosixStep::kDone;
  }
  posix_read_seam_call(j->folder.c_str());
  PosixListing* listing = posix_listing_read(j->folder.c_str());
  std::unordered_map<std::string, IdAnswer> ids;
  ids.emplace(j->folder, id_now(j->folder));
  const int n = listing ? posix_listing_count(listing) : 0;
  const KitFolderEntry* entries = listing ? posix_listing_entries(listing) : nullptr;
  for (int e = 0; e < n; e++) {
    if (!entries[e].is_directory) continue;
    std::string path = j->folder + "/" + entries[e].name;
    ids.emplace(path, id_now(path));
  }
  std::lock_guard<std::mutex> hold(r->lock);
  if (j->given_up || !r->listings.emplace(j->folder, listing).second) {
    posix_listing_free(listing);
    return PosixStep::kDone;
  }
  for (auto& [path, answer] : ids) r->ids.emplace(path, answer);
  r->answered++;
  return PosixStep::kDone;
}

void job_done(PosixReadJob* job) {
  FolderJob* j = static_cast<FolderJob*>(job->owner);
  {
    std::lock_guard<std::mutex> hold(j->reads->lock);
    j->done = true;
  }
  drop_user(j->reads);
}

// Under the lock: the jobs still to come back.
std::vector<FolderJob*> waited_for(FolderReads* r) {
  std::vector<FolderJob*> out;
  for (auto& j : r->jobs) {
    if (!j->done && !j->given_up) out.push_back(j.get());
  }
  return out;
}

// Under the lock: a folder to read next, counted as a missing answer. The stall is
// counted from the first folder asked for while none was waited for.
void ask(FolderReads* r, const char* folder) {
  r->missing++;
  if (!r->asked.insert(folder).second) return;
  if (waited_for(r).empty()) {
    r->moved_ms = kit_now_ms();
    r->seen_answered = r->answered;
  }
  auto j = std::make_unique<FolderJob>();
  j->reads = r;
  j->folder = folder;
  j->job.step = read_folder;
  j->job.finish = job_done;
  j->job.owner = j.get();
  j->job.place = folder;
  r->users++;
  r->jobs.push_back(std::move(j));
  posix_read_start(&r->jobs.back()->job);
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
  std::vector<FolderJob*> stalled;
  bool more;
  {
    std::lock_guard<std::mutex> hold(r->lock);
    std::vector<FolderJob*> waiting = waited_for(r);
    if (waiting.empty()) return 0;
    // Only folders whose reads wait on their device are given up; one that waits for a
    // thread gets one (a thread stuck on a device is replaced).
    for (FolderJob* j : waiting) {
      if (posix_read_begun(&j->job)) stalled.push_back(j);
    }
    const int now = kit_now_ms();
    if (r->answered != r->seen_answered || stalled.empty()) {
      r->seen_answered = r->answered;
      r->moved_ms = now;
    }
    if (kit_ms_between(r->moved_ms, now) < posix_read_stall_seconds() * 1000) stalled.clear();
    for (FolderJob* j : stalled) {
      j->given_up = true;
      r->listings.emplace(j->folder, nullptr);
      r->ids.emplace(j->folder, IdAnswer{});
    }
    more = stalled.size() < waiting.size();
  }
  // Those not on a thread yet never touch the disk; one waiting on its device is left to it.
  for (FolderJob* j : stalled) posix_read_withdraw(&j->job);
  if (more) posix_read_look();
  return more ? 1 : 0;
}

void folder_reads_release(void* reads) {
  FolderReads* r = static_cast<FolderReads*>(reads);
  if (in_use == r) in_use = nullptr;
  std::vector<FolderJob*> jobs;
  {
    std::lock_guard<std::mutex> hold(r->lock);
    r->abandoned = true;
    for (auto& j : r->jobs) jobs.push_back(j.get());
  }
  for (FolderJob* j : jobs) posix_read_withdraw(&j->job);
  drop_user(r);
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
