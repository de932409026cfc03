// The one audio output: an SDL device opened once, or, where none opens, a
// silent sink that takes samples at the same pace, so clocks run and sounds end.
#include <cmath>
#include <cstring>

#include "platform/av/av.h"
#include "platform/av/test_hooks.h"

static std::mutex g_mix_lock;
static constexpr int kMaxVoices = 64;
static AvVoice* g_voices[kMaxVoices];
static int g_voice_count = 0;
static std::once_flag g_open_once;
static SDL_AudioDeviceID g_device = 0;
static std::thread* g_sink = nullptr;
static std::atomic<bool> g_quit{false};
static std::atomic<bool> g_held{false};
static AvMixTap g_tap = nullptr;
static bool g_audio_init = false;

uint64_t av_now_stamp() { return SDL_GetPerformanceCounter(); }

double av_stamp_seconds(uint64_t from, uint64_t to) {
  return double(int64_t(to - from)) / double(SDL_GetPerformanceFrequency());
}

float av_level_gain(int level) {
  if (level <= 0) return 0.0f;
  if (level > 255) level = 255;
  return float(std::pow(10.0, 50.0 * std::log10(level / 255.0) / 20.0));
}

void av_chunk_free(AvChunk* chunk) {
  if (!chunk) return;
  delete[] chunk->samples;
  delete chunk;
}

// Adds one voice's samples to out; the caller holds the voice's lock.
static void mix_voice(AvVoice* v, float* out, int frames, uint64_t stamp) {
  if (!v->playing || v->abort) return;
  float gain = v->gain;
  double start = v->clock_end;
  bool first = true;
  int done = 0;
  while (done < frames && !v->chunks.empty()) {
    AvChunk* c = v->chunks.front();
    if (first) {
      start = c->time + c->used * c->rate / kMixRate;
      v->clock_rate = c->rate;
      first = false;
    }
    int n = c->frames - c->used;
    if (n > frames - done) n = frames - done;
    const float* src = c->samples + 2 * c->used;
    float* dst = out + 2 * done;
    for (int i = 0; i < 2 * n; i++) dst[i] += src[i] * gain;
    c->used += n;
    done += n;
    v->queued_frames -= n;
    v->clock_end = c->time + c->used * c->rate / kMixRate;
    if (c->used == c->frames) {
      v->chunks.pop_front();
      v->spent.push_back(c);
    }
  }
  if (done > 0) v->started = true;
  v->clock_start = start;
  v->clock_stamp = stamp;
  if (v->chunks.empty() && v->finished) v->drained = true;
  v->changed.notify_all();
}

void av_mixer_mix(float* out, int frames) {
  memset(out, 0, sizeof(float) * 2 * frames);
  uint64_t stamp = av_now_stamp();
  std::lock_guard<std::mutex> hold(g_mix_lock);
  for (int i = 0; i < g_voice_count; i++) {
    std::lock_guard<std::mutex> voice_hold(g_voices[i]->lock);
    mix_voice(g_voices[i], out, frames, stamp);
  }
  if (g_tap) g_tap(out, frames, stamp);
}

static void device_callback(void*, Uint8* stream, int len) {
  float* out = reinterpret_cast<float*>(stream);
  int frames = len / int(2 * sizeof(float));
  if (g_held) {
    memset(stream, 0, len);
    return;
  }
  av_mixer_mix(out, frames);
}

// Without a device: takes the samples that real time asks for, and drops them.
static void sink_loop() {
  static float scratch[2 * 1024];
  uint64_t begin = av_now_stamp();
  int64_t taken = 0;
  while (!g_quit) {
    SDL_Delay(5);
    uint64_t now = av_now_stamp();
    int64_t due = int64_t(av_stamp_seconds(begin, now) * kMixRate);
    if (g_held) {
      taken = due;
      continue;
    }
    while (taken < due && !g_quit) {
      int n = due - taken > 1024 ? 1024 : int(due - taken);
      av_mixer_mix(scratch, n);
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
    want.samples = 1024;
    want.callback = device_callback;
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
  atexit(close_output);
}

void av_mixer_add(AvVoice* voice) {
  std::call_once(g_open_once, open_output);
  std::lock_guard<std::mutex> hold(g_mix_lock);
  if (g_voice_count < kMaxVoices) g_voices[g_voice_count++] = voice;
}

void av_mixer_remove(AvVoice* voice) {
  std::lock_guard<std::mutex> hold(g_mix_lock);
  for (int i = 0; i < g_voice_count; i++) {
    if (g_voices[i] == voice) {
      g_voices[i] = g_voices[--g_voice_count];
      break;
    }
  }
}

static void free_spent(AvVoice* v) {
  for (AvChunk* c : v->spent) av_chunk_free(c);
  v->spent.clear();
}

bool av_voice_put(AvVoice* v, AvChunk* chunk) {
  std::unique_lock<std::mutex> hold(v->lock);
  free_spent(v);
  v->changed.wait(hold, [v] { return v->abort || v->queued_frames < v->max_frames; });
  if (v->abort) {
    av_chunk_free(chunk);
    return false;
  }
  v->chunks.push_back(chunk);
  v->queued_frames += chunk->frames - chunk->used;
  return true;
}

void av_voice_finish(AvVoice* v) {
  std::lock_guard<std::mutex> hold(v->lock);
  v->finished = true;
  if (v->chunks.empty()) v->drained = true;
}

void av_voice_abort(AvVoice* v) {
  std::lock_guard<std::mutex> hold(v->lock);
  v->abort = true;
  v->changed.notify_all();
}

void av_voice_reset(AvVoice* v, double time) {
  std::lock_guard<std::mutex> hold(v->lock);
  for (AvChunk* c : v->chunks) av_chunk_free(c);
  v->chunks.clear();
  free_spent(v);
  v->queued_frames = 0;
  v->finished = v->abort = v->started = v->drained = false;
  v->clock_start = v->clock_end = time;
  v->clock_stamp = av_now_stamp();
}

bool av_voice_clock(AvVoice* v, double* time, bool* drained) {
  std::lock_guard<std::mutex> hold(v->lock);
  *drained = v->drained;
  double t = v->clock_end;
  if (v->started && v->playing && !v->drained) {
    t = v->clock_start + av_stamp_seconds(v->clock_stamp, av_now_stamp()) * v->clock_rate;
    if (t > v->clock_end) t = v->clock_end;
  }
  *time = t;
  return v->started || v->drained;
}

void av_mixer_hold(bool held) {
  std::call_once(g_open_once, open_output);
  g_held = held;
}

void av_mixer_tap(AvMixTap tap) {
  std::lock_guard<std::mutex> hold(g_mix_lock);
  g_tap = tap;
}

bool av_mixer_has_device() {
  std::call_once(g_open_once, open_output);
  return g_device != 0;
}
