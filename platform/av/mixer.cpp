// The one audio output: an SDL device opened once, or, where none opens, a
// silent sink that takes samples at the same pace, so clocks run and sounds end.
#include <cmath>
#include <cstring>

#include "platform/av/av.h"
#include "platform/av/test_hooks.h"

// The mixer takes this lock first and then each voice's lock, in that order. It guards the voice
// list and the tap.
static std::mutex g_mix_lock;
static constexpr int kMaxVoices = 64;
// There are at most kMaxVoices voices; tvk_mixer_add quietly drops any beyond that.
static TvkVoice* g_voices[kMaxVoices];
static int g_voice_count = 0;
static std::once_flag g_open_once;
static SDL_AudioDeviceID g_device = 0;
static std::thread* g_sink = nullptr;
static std::atomic<bool> g_quit{false};
// While held, the device outputs silence and the sink skips the time without mixing, so queued
// samples are not used up.
static std::atomic<bool> g_held{false};
static TvkMixTap g_tap = nullptr;
static bool g_audio_init = false;

uint64_t tvk_now_stamp() { return SDL_GetPerformanceCounter(); }

uint64_t tvk_stamp_after(double seconds) {
  return tvk_now_stamp() + uint64_t(seconds * double(SDL_GetPerformanceFrequency()));
}

// The difference is taken as signed, so a `to` earlier than `from` gives negative seconds.
double tvk_stamp_seconds(uint64_t from, uint64_t to) {
  return double(int64_t(to - from)) / double(SDL_GetPerformanceFrequency());
}

float tvk_level_gain(int level) {
  if (level <= 0) return 0.0f;
  if (level > 255) level = 255;
  // This works out to (level/255)^2.5: level 255 gives 1.0, and level 128 gives about 0.502^2.5 ≈
  // 0.18.
  return float(std::pow(10.0, 50.0 * std::log10(level / 255.0) / 20.0));
}

void tvk_chunk_free(TvkChunk* chunk) {
  if (!chunk) return;
  delete[] chunk->samples;
  delete chunk;
}

// Adds one voice's samples to out; the caller holds the voice's lock.
static void mix_voice(TvkVoice* v, float* out, int frames, uint64_t stamp) {
  // The clock is marked unset so that the next block actually heard sets it afresh.
  if (!v->playing || v->abort) {
    v->clock.set = false;  // it starts again from where the next block says
    return;
  }
  float gain = v->gain;
  double start = v->clock_end;
  double rate = 1;
  bool first = true;
  int done = 0;
  // A block may span several chunks. Only the first chunk's start and rate time the block for the
  // clock.
  while (done < frames && !v->chunks.empty()) {
    TvkChunk* c = v->chunks.front();
    if (first) {
      // The start is the chunk's time plus its used frames scaled by its rate. For example,
      // kMixRate/2 used frames at rate 2 give time + 1.0.
      start = c->time + c->used * c->rate / kMixRate;
      rate = c->rate;
      first = false;
    }
    int n = c->frames - c->used;
    if (n > frames - done) n = frames - done;
    const float* src = c->samples + 2 * c->used;
    float* dst = out + 2 * done;
    // Samples are interleaved stereo, two floats per frame. Each is added after scaling by the
    // gain, so voices sum.
    for (int i = 0; i < 2 * n; i++) dst[i] += src[i] * gain;
    c->used += n;
    done += n;
    v->queued_frames -= n;
    v->clock_end = c->time + c->used * c->rate / kMixRate;
    if (c->used == c->frames) {
      v->chunks.pop_front();
      // Spent chunks are not freed on the mixing thread. free_spent frees them later under
      // tvk_voice_put or tvk_voice_reset.
      v->spent.push_back(c);
    }
  }
  if (done > 0) {
    v->started = true;
    v->heard = true;
    tvk_clock_heard(&v->clock, start, done * rate / kMixRate, stamp, rate);
  }
  if (v->chunks.empty() && v->finished && !v->drained) {
    v->drained = true;
    kit_wake_window();  // played out: the window thread sees the end now, not at its next timer
  }
  // This wakes a producer waiting in tvk_voice_put once at most half of max_frames is queued.
  if (v->queued_frames <= v->max_frames / 2) v->changed.notify_all();
}

void tvk_mixer_mix(float* out, int frames) {
  // The output is zeroed because mix_voice adds into it.
  memset(out, 0, sizeof(float) * 2 * frames);
  // One stamp is taken for every voice in this block and for the tap.
  uint64_t stamp = tvk_now_stamp();
  std::lock_guard<std::mutex> hold(g_mix_lock);
  for (int i = 0; i < g_voice_count; i++) {
    std::lock_guard<std::mutex> voice_hold(g_voices[i]->lock);
    mix_voice(g_voices[i], out, frames, stamp);
  }
  if (g_tap) g_tap(out, frames, stamp);
}

static void device_callback(void*, Uint8* stream, int len) {
  float* out = reinterpret_cast<float*>(stream);
  // Each frame takes two floats, so a block of 4096 bytes holds 512 frames.
  int frames = len / int(2 * sizeof(float));
  if (g_held) {
    memset(stream, 0, len);
    return;
  }
  tvk_mixer_mix(out, frames);
}

// Without a device: takes the samples that real time asks for, and drops them.
static void sink_loop() {
  static float scratch[2 * kDeviceBlockFrames];
  uint64_t begin = tvk_now_stamp();
  int64_t taken = 0;
  while (!g_quit) {
    SDL_Delay(5);
    uint64_t now = tvk_now_stamp();
    // `due` counts the frames real time has asked for since the sink began.
    int64_t due = int64_t(tvk_stamp_seconds(begin, now) * kMixRate);
    if (g_held) {
      // While held, `taken` catches up with `due`, so releasing the hold does not mix a burst for
      // the held time.
      taken = due;
      continue;
    }
    while (taken < due && !g_quit) {
      int n = due - taken > kDeviceBlockFrames ? kDeviceBlockFrames : int(due - taken);
      tvk_mixer_mix(scratch, n);
      taken += n;
    }
  }
}

static void close_output() {
  g_quit = true;
  if (g_sink) {
    g_sink->join();
    delete g_sink;
    g_sink = nullptr;
  }
  // The order is: stop and join the sink, then close the device, then shut down the audio
  // subsystem.
  if (g_device) SDL_CloseAudioDevice(g_device);
  g_device = 0;
  if (g_audio_init) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_audio_init = false;
  // SDL keeps its hint callbacks until SDL_Quit; nothing else runs by now.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

static int open_device(void*) {
  g_audio_init = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (g_audio_init) {
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceBlockFrames;
    want.callback = device_callback;
    // If init or open fails, g_device stays 0 and open_output starts the silent sink instead.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (g_device) SDL_PauseAudioDevice(g_device, 0);
  return 0;
}

static void open_output() {
  // On a thread of SDL's own, which frees SDL's per-thread error text when it ends.
  SDL_Thread* t = SDL_CreateThread(open_device, "audio-open", nullptr);
  if (t) SDL_WaitThread(t, nullptr);
  if (!g_device) g_sink = new std::thread(sink_loop);
  // This runs once under g_open_once, so close_output is registered only once.
  atexit(close_output);
}

void tvk_mixer_add(TvkVoice* voice) {
  std::call_once(g_open_once, open_output);
  std::lock_guard<std::mutex> hold(g_mix_lock);
  if (g_voice_count < kMaxVoices) g_voices[g_voice_count++] = voice;
}

void tvk_mixer_remove(TvkVoice* voice) {
  std::lock_guard<std::mutex> hold(g_mix_lock);
  for (int i = 0; i < g_voice_count; i++) {
    if (g_voices[i] == voice) {
      // The last voice fills the gap, so order is not kept. A voice not in the list is ignored.
      g_voices[i] = g_voices[--g_voice_count];
      break;
    }
  }
}

static void free_spent(TvkVoice* v) {
  for (TvkChunk* c : v->spent) tvk_chunk_free(c);
  v->spent.clear();
}

bool tvk_voice_put(TvkVoice* v, TvkChunk* chunk) {
  std::unique_lock<std::mutex> hold(v->lock);
  free_spent(v);
  // A full voice is topped up once half of it has played: the decoder wakes a few
  // times a second, not for every block the device takes.
  if (v->queued_frames >= v->max_frames) {
    // tvk_voice_abort wakes this wait through `changed`. The mixer wakes it once the queue is at
    // most half full.
    v->changed.wait(hold, [v] { return v->abort || v->queued_frames <= v->max_frames / 2; });
  }
  if (v->abort) {
    // The chunk is owned here either way: it is freed on abort, or queued otherwise.
    tvk_chunk_free(chunk);
    return false;
  }
  v->chunks.push_back(chunk);
  // Only unplayed frames count, so a chunk put with `used` > 0 adds `frames - used`.
  v->queued_frames += chunk->frames - chunk->used;
  return true;
}

void tvk_voice_finish(TvkVoice* v) {
  std::lock_guard<std::mutex> hold(v->lock);
  v->finished = true;
  // With nothing queued, the voice counts as drained at once rather than waiting for the mixer's
  // next pass.
  if (v->chunks.empty() && !v->drained) {
    v->drained = true;
    kit_wake_window();
  }
}

void tvk_voice_abort(TvkVoice* v) {
  std::lock_guard<std::mutex> hold(v->lock);
  v->abort = true;
  v->changed.notify_all();
}

void tvk_voice_reset(TvkVoice* v, double time) {
  std::lock_guard<std::mutex> hold(v->lock);
  for (TvkChunk* c : v->chunks) tvk_chunk_free(c);
  v->chunks.clear();
  free_spent(v);
  v->queued_frames = 0;
  // playing, heard and gain are left as they were.
  v->finished = v->abort = v->started = v->drained = false;
  v->clock_end = time;
  v->clock = TvkClock{};
}

bool tvk_voice_clock(TvkVoice* v, double* time, bool* drained) {
  std::lock_guard<std::mutex> hold(v->lock);
  *drained = v->drained;
  double t = v->clock_end;
  // Between blocks the clock is read forward from the last heard block. Otherwise the result is
  // clock_end, the end of the last samples taken.
  if (v->started && v->playing && !v->drained && v->clock.set) t = tvk_clock_read(&v->clock, tvk_now_stamp());
  *time = t;
  // The result is true once any samples have been taken, or once the voice has drained.
  return v->started || v->drained;
}

int tvk_test_voice_frames(int handle) {
  TvkVoice* v = nullptr;
  if (TvkMovie* m = tvk_find_movie(handle)) v = &m->voice;
  if (TvkSound* s = tvk_find_sound(handle)) v = &s->voice;
  if (!v) return -1;
  std::lock_guard<std::mutex> hold(v->lock);
  return v->queued_frames;
}

bool tvk_voice_heard(TvkVoice* v) {
  std::lock_guard<std::mutex> hold(v->lock);
  return v->heard;
}

void tvk_mixer_hold(bool held) {
  std::call_once(g_open_once, open_output);
  // The output is opened first, so the hold reaches the device callback or the sink.
  g_held = held;
}

void tvk_mixer_tap(TvkMixTap tap) {
  std::lock_guard<std::mutex> hold(g_mix_lock);
  g_tap = tap;
}

bool tvk_mixer_has_device() {
  std::call_once(g_open_once, open_output);
  return g_device != 0;
}
