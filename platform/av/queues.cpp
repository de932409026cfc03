// Bounded queues between the demuxer, the decoders and the window thread.
#include "platform/av/av.h"

void av_queue_put(AvPacketQueue* q, AVPacket* packet) {
  std::lock_guard<std::mutex> hold(q->lock);
  q->items.push_back(packet);
  q->bytes += packet->size;
  q->changed.notify_all();
}

bool av_queue_full(AvPacketQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  return int(q->items.size()) >= q->max_items;
}

AVPacket* av_queue_get(AvPacketQueue* q) {
  std::unique_lock<std::mutex> hold(q->lock);
  q->changed.wait(hold, [q] { return q->abort || q->finished || !q->items.empty(); });
  if (q->abort || q->items.empty()) return nullptr;
  AVPacket* p = q->items.front();
  q->items.pop_front();
  q->bytes -= p->size;
  q->changed.notify_all();
  return p;
}

void av_queue_finish(AvPacketQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  q->finished = true;
  q->changed.notify_all();
}

void av_queue_abort(AvPacketQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  q->abort = true;
  q->changed.notify_all();
}

void av_queue_clear(AvPacketQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  for (AVPacket* p : q->items) av_packet_free(&p);
  q->items.clear();
  q->bytes = 0;
  q->finished = false;
  q->abort = false;
}

bool av_frames_put(AvFrameQueue* q, AVFrame* frame, double time) {
  std::unique_lock<std::mutex> hold(q->lock);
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

void av_frames_finish(AvFrameQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  q->finished = true;
  q->changed.notify_all();
}

void av_frames_abort(AvFrameQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  q->abort = true;
  q->changed.notify_all();
}

void av_frames_clear(AvFrameQueue* q) {
  std::lock_guard<std::mutex> hold(q->lock);
  for (AVFrame* f : q->items) av_frame_free(&f);
  q->items.clear();
  q->times.clear();
  q->finished = false;
  q->abort = false;
}
