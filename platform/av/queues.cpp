// Bounded queues between the demuxer, the decoders and the window thread.
#include "platform/av/av.h"

// The cost adds kPacketCostBytes to each packet's size, so even empty packets weigh something. Put
// never waits for room or checks max_items; producers ask tvk_queue_full first.
void tvk_queue_put(TvkPacketQueue* q, AVPacket* packet) {
  std::lock_guard<std::mutex> hold(q->lock);
  q->items.push_back(packet);
  q->cost += packet->size + kPacketCostBytes;
  q->changed.notify_all();
}

// Fullness counts items only; cost plays no part.
bool tvk_queue_full(TvkPacketQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  return int(q->items.size()) >= q->max_items;
}

uint64_t tvk_signal_count(TvkSignal* s) {
  std::lock_guard<std::mutex> hold(s->lock);
  return s->count;
}

void tvk_signal_raise(TvkSignal* s) {
  if (!s) return;
  std::lock_guard<std::mutex> hold(s->lock);
  s->count++;
  s->changed.notify_all();
}

// Returns once count differs from seen. A caller takes seen from tvk_signal_count before checking
// its own condition, so a raise landing in between still ends the wait.
void tvk_signal_wait(TvkSignal* s, uint64_t seen) {
  std::unique_lock<std::mutex> hold(s->lock);
  s->changed.wait(hold, [s, seen] { return s->count != seen; });
}

bool tvk_queue_get(TvkPacketQueue* q, AVPacket** packet) {
  *packet = nullptr;
  {
    std::unique_lock<std::mutex> hold(q->lock);
    auto ready = [q] { return q->abort || q->finished || !q->items.empty(); };
    // Only an empty, live queue waits; abort or finish ends the wait at once.
    if (!ready()) {
      // The producer may be asleep waiting for room elsewhere: it is told.
      q->starved = true;
      // The queue lock is dropped before raising taken so that this thread never holds both locks.
      // A null taken is ignored by the raise.
      hold.unlock();
      tvk_signal_raise(q->taken);
      hold.lock();
      q->changed.wait(hold, ready);
      q->starved = false;
    }
    // Abort wins even over queued packets: the packets stay queued until tvk_queue_clear frees
    // them.
    if (q->abort) return false;
    // Finished and empty: true with a null packet means the stream is over.
    if (q->items.empty()) return true;
    *packet = q->items.front();
    q->items.pop_front();
    q->cost -= (*packet)->size + kPacketCostBytes;
  }
  // Raised after the lock is released, so a producer waiting on taken sees the room just made.
  tvk_signal_raise(q->taken);
  return true;
}

void tvk_queue_finish(TvkPacketQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  q->finished = true;
  q->changed.notify_all();
}

void tvk_queue_abort(TvkPacketQueue* q) {
  {
    std::lock_guard<std::mutex> hold(q->lock);
    q->abort = true;
    q->changed.notify_all();
  }
  // Wakes a producer waiting on taken as well as consumers, so both see the abort.
  tvk_signal_raise(q->taken);
}

void tvk_queue_clear(TvkPacketQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  for (AVPacket* p : q->items) av_packet_free(&p);
  q->items.clear();
  q->cost = 0;
  // Both flags are reset, so the cleared queue takes and gives packets again.
  q->finished = false;
  q->abort = false;
}

bool tvk_frames_put(TvkFrameQueue* q, AVFrame* frame, double time) {
  std::unique_lock<std::mutex> hold(q->lock);
  // Blocks while max_items frames are queued. The frame passes to the queue, or is freed on abort,
  // so the caller never frees it.
  q->changed.wait(hold, [q] { return q->abort || int(q->items.size()) < q->max_items; });
  if (q->abort) {
    av_frame_free(&frame);
    return false;
  }
  q->items.push_back(frame);
  q->times.push_back(time);
  q->changed.notify_all();
  return true;
}

void tvk_frames_finish(TvkFrameQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  q->finished = true;
  q->changed.notify_all();
}

void tvk_frames_abort(TvkFrameQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  q->abort = true;
  q->changed.notify_all();
}

void tvk_frames_clear(TvkFrameQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  for (AVFrame* f : q->items) av_frame_free(&f);
  q->items.clear();
  q->times.clear();
  q->finished = false;
  q->abort = false;
}
