// The posix kit's background reads: a few threads of the kit serve every file and folder
// read however many are asked for. A read asked for and taken back before it starts
// never touches the disk. Only one read per folder runs at a time, so a folder whose
// device never answers holds one thread however often it is asked again, and reads
// elsewhere go on on the others. A thread whose read has not come back for the stall
// limit is left to it and another takes its place, up to a bound of all threads.
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/av/bounds.h"
#include "platform/posix/posix.h"

namespace {

enum Stage { kIdle = 0, kQueued, kRunning, kParked, kFinished };

struct Pool {
  std::mutex lock;
  std::condition_variable work;     // a job to take, or the hold let go
  std::condition_variable changed;  // a job done or parked (tests wait on it)
  std::condition_variable device;   // the tests' device may answer now
  std::deque<PosixReadJob*> queue;
  std::vector<PosixReadJob*> on_threads;
  int threads = 0;
  int free_threads = 0;  // started and not on a job
  int running = 0;  // jobs on a thread, their finish included
  std::vector<const char*> in_seam;  // of those, the paths waiting for the tests' device
  int device_waits = 0;
  bool held = false;
  bool at_once = false;
};

// Never destroyed: a thread of the kit may still be reading while the program exits.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

std::atomic<double> stall_seconds{kLoadStallSeconds};
std::atomic<PosixReadSeam> read_seam{nullptr};

bool place_busy(const Pool& p, const std::string& place) {
  for (const PosixReadJob* job : p.on_threads) {
    if (job->place == place) return true;
  }
  return false;
}

// Under the lock: the first job whose folder is not being read, taken off the queue.
PosixReadJob* next_job(Pool& p) {
  if (p.held) return nullptr;
  for (auto it = p.queue.begin(); it != p.queue.end(); ++it) {
    if (place_busy(p, (*it)->place)) continue;
    PosixReadJob* job = *it;
    p.queue.erase(it);
    return job;
  }
  return nullptr;
}

void serve() {
  pthread_setname_np(pthread_self(), "kit-read");
  Pool& p = pool();
  std::unique_lock<std::mutex> hold(p.lock);
  for (;;) {
    PosixReadJob* job;
    p.work.wait(hold, [&p, &job] { return (job = next_job(p)) != nullptr; });
    p.free_threads--;
    job->stage = kRunning;
    job->started = std::chrono::steady_clock::now();
    p.running++;
    p.on_threads.push_back(job);
    hold.unlock();
    PosixStep step = job->step(job);
    hold.lock();
    p.on_threads.erase(std::find(p.on_threads.begin(), p.on_threads.end(), job));
    if (step == PosixStep::kPark && job->wake) step = PosixStep::kAgain;
    job->wake = false;
    if (step == PosixStep::kAgain) {
      job->stage = kQueued;
      p.queue.push_back(job);
    } else {
      job->stage = step == PosixStep::kPark ? kParked : kFinished;
    }
    // Its folder is free again: a job that waited for it may start.
    p.work.notify_all();
    if (step == PosixStep::kDone) {
      hold.unlock();
      job->finish(job);
      hold.lock();
    }
    p.running--;
    p.free_threads++;
    p.changed.notify_all();
  }
}

// Under the lock: a thread for each job waiting, while fewer than kReadThreads read and
// there are fewer than kReadThreadsMost in all.
void grow(Pool& p) {
  const auto now = std::chrono::steady_clock::now();
  const std::chrono::duration<double> stall(stall_seconds);
  int stuck = 0;
  for (const PosixReadJob* job : p.on_threads) stuck += now - job->started >= stall ? 1 : 0;
  while (static_cast<int>(p.queue.size()) > p.free_threads && p.threads - stuck < kReadThreads &&
         p.threads < kReadThreadsMost) {
    p.threads++;
    p.free_threads++;
    std::thread(serve).detach();
  }
}

void enqueue(Pool& p, PosixReadJob* job) {
  job->stage = kQueued;
  p.queue.push_back(job);
  grow(p);
  p.work.notify_all();
}

}  // namespace

void posix_read_start(PosixReadJob* job) {
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.lock);
  enqueue(p, job);
}

void posix_read_resume(PosixReadJob* job) {
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.lock);
  if (job->stage == kParked) {
    enqueue(p, job);
  } else if (job->stage == kRunning) {
    job->wake = true;
  }
}

bool posix_read_withdraw(PosixReadJob* job) {
  Pool& p = pool();
  {
    std::lock_guard<std::mutex> hold(p.lock);
    if (job->stage == kRunning) return false;
    if (job->stage != kQueued && job->stage != kParked) return true;
    if (job->stage == kQueued) p.queue.erase(std::find(p.queue.begin(), p.queue.end(), job));
    p.changed.notify_all();
    job->stage = kFinished;
  }
  job->finish(job);
  return true;
}

bool posix_read_begun(const PosixReadJob* job) {
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.lock);
  return job->stage == kRunning || (job->stage == kQueued && place_busy(p, job->place));
}

void posix_read_look() {
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.lock);
  if (!p.queue.empty()) grow(p);
}

double posix_read_stall_seconds() { return stall_seconds; }

void posix_read_seam_call(const char* path) {
  PosixReadSeam answers = read_seam;
  if (!answers) return;
  Pool& p = pool();
  std::unique_lock<std::mutex> hold(p.lock);
  if (answers(path)) return;
  p.in_seam.push_back(path);
  p.device_waits++;
  p.changed.notify_all();
  p.device.wait(hold, [&] { return answers(path); });
  p.in_seam.erase(std::find(p.in_seam.begin(), p.in_seam.end(), path));
}

void posix_test_read_stall_seconds(double seconds) { stall_seconds = seconds; }

void posix_test_read_seam(PosixReadSeam seam) { read_seam = seam; }

void posix_test_device_answers() {
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.lock);
  p.device.notify_all();
}

int posix_test_device_waits() {
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.device_waits;
}

int posix_test_read_threads() {
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.threads;
}

void posix_test_hold_background(bool on) {
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.lock);
  p.held = on;
  p.work.notify_all();
}

void posix_test_disk_at_once(bool on) { pool().at_once = on; }

bool posix_disk_at_once() { return pool().at_once; }

void posix_test_wait_background() {
  Pool& p = pool();
  std::unique_lock<std::mutex> hold(p.lock);
  // Done when nothing runs but what waits on the tests' device, and what is queued
  // waits for a folder such a read holds, or for a thread.
  PosixReadSeam answers = read_seam;
  p.changed.wait(hold, [&p, answers] {
    int stuck = 0;
    for (const char* path : p.in_seam) stuck += answers && !answers(path) ? 1 : 0;
    if (p.running != stuck) return false;
    if (p.free_threads == 0) return true;
    for (PosixReadJob* job : p.queue) {
      if (!place_busy(p, job->place)) return false;
    }
    return true;
  });
}
