// Movies and sounds of the scripted kit: files registered by path, loads that take
// a number of polls or fail, positions that run with the virtual clock.
#include <cmath>

#include "tests/fake_kit/fake_kit.h"

FakeMediaWorld fake_av;

void fake_add_movie(const std::string& path, int length_ms, int w, int h, int frame_us,
                    int load_polls) {
  FakeMediaFile f;
  f.sound = false;
  f.length_ms = length_ms;
  f.frame_us = frame_us;
  // Frames are truncated: 10000 ms at 40000 us gives 250 frames, but 1010 ms gives 25, so the
  // playable length is then 1000 ms; a frame_us of 0 or less gives -1 frames and length_ms is
  // used.
  f.frames = frame_us > 0 ? static_cast<int>(int64_t(length_ms) * 1000 / frame_us) : -1;
  f.w = w;
  f.h = h;
  f.load_polls = load_polls;
  fake_av.files[path] = f;
}

void fake_add_sound(const std::string& path, int length_ms, int load_polls) {
  FakeMediaFile f;
  f.sound = true;
  f.length_ms = length_ms;
  // Sounds have no frames and no picture size, so the movie calls and fake_media_image_size refuse
  // them.
  f.frames = -1;
  f.frame_us = 0;
  f.w = f.h = 0;
  f.load_polls = load_polls;
  fake_av.files[path] = f;
}

FakeMediaObject* fake_media_find(int handle) {
  auto it = fake_av.objects.find(handle);
  return it == fake_av.objects.end() ? nullptr : &it->second;
}

namespace {

// A call on a handle still loading waits for the load, as the real kit does.
FakeMediaObject* ready(int handle) {
  // A load still pending is completed here, so a call on it behaves as if the program had waited;
  // a failed load is erased and the caller gets null.
  FakeMediaObject* m = fake_media_find(handle);
  if (!m) return nullptr;
  if (!m->loaded) {
    if (m->file.fail) {
      fake_av.objects.erase(handle);
      return nullptr;
    }
    m->loaded = true;
    m->load_polls = 0;
  }
  return m;
}

double length_of(const FakeMediaObject& m) {
  // A movie's length comes from whole frames, so it can fall short of length_ms when the division
  // truncated.
  if (m.file.sound || m.file.frames < 0) return m.file.length_ms;
  return double(m.file.frames) * m.file.frame_us / 1000.0;
}

int load(const char* path, bool sound) {
  // Every attempt is logged, including those that fail below.
  fake_av.loads.push_back(path);
  auto it = fake_av.files.find(path);
  // An unregistered path, or a sound path asked for as a movie or the other way round, fails at
  // once.
  if (it == fake_av.files.end() || it->second.sound != sound) return -1;
  if (it->second.fail && !fake.async) return -1;
  FakeMediaObject m;
  m.path = path;
  m.file = it->second;
  m.load_polls = fake.async ? it->second.load_polls : 0;
  // loaded stays false for async loads until polled or used, and for failing ones until they are
  // found out.
  m.loaded = !fake.async && !m.file.fail;
  int h = fake_new_handle();
  fake_av.objects[h] = m;
  return h;
}

}  // namespace

int fake_media_load_image(const char* path) {
  auto it = fake_av.files.find(path);
  // A sound path is left to kit_load_image's picture files, so a picture load never opens a sound.
  if (it == fake_av.files.end() || it->second.sound) return kNotFakeMedia;
  return load(path, false);
}

bool fake_media_owns(int handle) { return fake_av.objects.count(handle) != 0; }

// With load_polls 1 the first poll answers 1 and the second 0, or -1 with the handle erased when
// the file fails.
int fake_media_async_state(int handle) {
  FakeMediaObject* m = fake_media_find(handle);
  if (!m) return -1;
  if (m->loaded) return 0;
  if (m->load_polls > 0) {
    m->load_polls--;
    return 1;
  }
  if (m->file.fail) {
    fake_av.objects.erase(handle);
    return -1;
  }
  m->loaded = true;
  return 0;
}

int fake_media_image_size(int handle, int* w, int* h) {
  FakeMediaObject* m = ready(handle);
  if (!m || m->file.sound) return -1;
  *w = m->file.w;
  *h = m->file.h;
  return 0;
}

int fake_media_release(int handle) {
  fake_av.objects.erase(handle);
  return 0;
}

void fake_media_reset() { fake_av = FakeMediaWorld{}; }

void fake_media_tick(int64_t ms) {
  for (auto& [handle, m] : fake_av.objects) {
    if (!m.playing) continue;
    // moved is set only when time passes and the item has something to present.
    if (ms > 0 && !m.file.blank) m.moved = true;
    m.pos_ms += double(ms) * m.speed;
    // A read error stops playback at that point and takes precedence over reaching the end in the
    // same tick.
    if (m.file.read_error_ms >= 0 && m.pos_ms >= m.file.read_error_ms) {
      m.pos_ms = std::fmax(m.file.read_error_ms, 0);
      m.playing = false;
      m.read_failed = true;
      continue;
    }
    double end = length_of(m);
    if (m.pos_ms >= end) {
      // The position is held at the end so kit_movie_tell and kit_sound_tell report the length.
      m.pos_ms = end;
      m.playing = false;
      // Played out by itself: all it holds was shown, within a frame or not.
      if (m.moved) m.presented = true;
    }
  }
}

void fake_media_frame_passed() {
  for (auto& [handle, m] : fake_av.objects) {
    // Something was presented only if the item was playing at the previous poll and played on
    // since; moved is not cleared here.
    if (m.was_playing && m.moved) m.presented = true;
    m.was_playing = m.playing;
  }
}

int kit_media_presented(int handle) {
  FakeMediaObject* m = ready(handle);
  return m ? (m->presented ? 1 : 0) : -1;
}

// ---- movies ----
static FakeMediaObject* movie(int handle) {
  FakeMediaObject* m = ready(handle);
  return m && !m->file.sound ? m : nullptr;
}

void kit_movie_play(int handle, int, int) {
  FakeMediaObject* m = movie(handle);
  if (!m) return;
  m->plays++;
  // Playing from the end changes nothing but the play count.
  m->playing = m->pos_ms < length_of(*m);
}
void kit_movie_pause(int handle, int) {
  FakeMediaObject* m = movie(handle);
  if (!m) return;
  m->pauses++;
  m->playing = false;
}
int kit_movie_state(int handle) {
  FakeMediaObject* m = movie(handle);
  return m ? (m->playing ? 1 : 0) : -1;
}
int kit_movie_frames(int handle) {
  FakeMediaObject* m = movie(handle);
  return m ? m->file.frames : -1;
}
int kit_movie_frame_us(int handle) {
  FakeMediaObject* m = movie(handle);
  return m ? m->file.frame_us : -1;
}
int kit_movie_seek_ms(int handle, int ms) {
  FakeMediaObject* m = movie(handle);
  if (!m) return -1;
  m->seek_ms = ms;
  m->read_failed = false;
  // The seek target is clamped to 0 through the movie's length, and a seek clears a read error.
  m->pos_ms = std::fmin(std::fmax(ms, 0), length_of(*m));
  return 0;
}
int kit_movie_seek_frame(int handle, int frame) {
  FakeMediaObject* m = movie(handle);
  if (!m) return -1;
  m->seek_frames = frame;
  m->read_failed = false;
  m->pos_ms = std::fmin(std::fmax(double(frame) * m->file.frame_us / 1000.0, 0), length_of(*m));
  return 0;
}
int kit_movie_tell(int handle) {
  FakeMediaObject* m = movie(handle);
  return m ? static_cast<int>(m->pos_ms) : -1;
}
// The next frame boundary after the position, in real ms at the movie's speed.
int kit_movie_due_ms(int handle) {
  FakeMediaObject* m = movie(handle);
  if (!m || !m->playing || m->file.frame_us <= 0) return -1;
  const double frame = m->file.frame_us / 1000.0;
  // With 40 ms frames at position 95 the next boundary is 120: 25 ms at speed 1, and ceil(12.5) =
  // 13 at speed 2.
  const double next = (std::floor(m->pos_ms / frame) + 1) * frame;
  return static_cast<int>(std::ceil((next - m->pos_ms) / m->speed));
}
int kit_movie_speed(int handle, double rate) {
  FakeMediaObject* m = movie(handle);
  if (!m) return -1;
  m->speed = rate;
  return 0;
}
int kit_movie_volume(int level, int handle) {
  FakeMediaObject* m = movie(handle);
  if (!m) return -1;
  m->volume = level;
  m->volumes.push_back(level);
  return 0;
}

// ---- sounds ----
static FakeMediaObject* sound(int handle) {
  FakeMediaObject* m = ready(handle);
  return m && m->file.sound ? m : nullptr;
}

void kit_sound_storage(int) {}
int kit_sound_load(const char* path, int, int) { return load(path, true); }
int kit_sound_play(int handle, int, int from_start) {
  FakeMediaObject* m = sound(handle);
  if (!m) return -1;
  m->plays++;
  // Only a start from the beginning rewinds and clears a read error; otherwise play resumes from
  // the kept position.
  if (from_start) {
    m->pos_ms = 0;
    m->read_failed = false;
  }
  m->playing = m->pos_ms < m->file.length_ms;
  return 0;
}
int kit_sound_stop(int handle) {
  FakeMediaObject* m = sound(handle);
  if (!m) return -1;
  m->stops++;
  m->playing = false;
  return 0;
}
int kit_sound_playing(int handle) {
  FakeMediaObject* m = sound(handle);
  // Unknown or non-sound handles answer 0, not -1.
  return m && m->playing ? 1 : 0;
}
int kit_sound_tell(int handle) {
  FakeMediaObject* m = sound(handle);
  return m ? static_cast<int>(m->pos_ms) : -1;
}
int kit_sound_length(int handle) {
  FakeMediaObject* m = sound(handle);
  return m ? m->file.length_ms : -1;
}
int kit_sound_seek(int ms, int handle) {
  FakeMediaObject* m = sound(handle);
  if (!m) return -1;
  m->seek_ms = ms;
  m->read_failed = false;
  m->pos_ms = std::fmin(std::fmax(ms, 0), m->file.length_ms);
  return 0;
}
int kit_sound_volume(int level, int handle) {
  FakeMediaObject* m = sound(handle);
  if (!m) return -1;
  m->volume = level;
  m->volumes.push_back(level);
  return 0;
}

// ---- both ----
int kit_media_read_error(int handle) {
  FakeMediaObject* m = ready(handle);
  if (!m) return -1;
  if (!m->read_failed) return kReadsWork;
  // damaged tells a read failure at one spot in a file that still answers from a disk that is
  // gone.
  return m->file.damaged ? kReadsFailedHere : kReadsGone;
}
