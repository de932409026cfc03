// Movies, sounds and background loading on FFmpeg: what the folder's files share.
//
// A movie runs three worker threads (demux, video decode, audio decode) joined by
// bounded queues; a sound runs one (read and decode). Both read their file as
// they play.
// Decoded audio goes to a voice of the one mixer; the voice's position is the
// movie's clock. The window thread picks the frame due and uploads it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/av/bounds.h"
#include "platform/kit_internal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// ---- input (input.cpp) -----------------------------------------------------
// A container opened through our own I/O: a local file read by its exact name,
// never a URL, and never more of it at a time than bounds.h allows.
struct TvkInput {
  AVFormatContext* fmt = nullptr;
  AVIOContext* io = nullptr;
  FILE* file = nullptr;
  int64_t start = 0;  // where the container starts in the file: past leading tags
  int64_t size = 0;   // from start to the end of the file
  int64_t unproductive = 0;  // bytes read since the last packet was handed over
  int64_t read_limit = 0;    // how many of them may be read (bounds.h)
  bool cut = false;          // they reached the limit: the file ends there
  int probe_packets = -1;    // packets probed so far; -1 when not probing
  // Reads give up once the workers stop, and while loading once the load's watch
  // gives it up.
  const std::atomic<bool>* stop = nullptr;
  std::shared_ptr<KitLoadWatch> watch;  // kept to the end: a worker may still hold it
  std::atomic<bool> loading{false};
  std::atomic<bool> given_up{false};  // a read was refused for the watch
  // The last read failed: the device gave an error (a disk pulled out, a bad sector, a
  // share gone stale), which is not the end of the file. Cleared by a read that delivers
  // and at the start of every run.
  std::atomic<bool> read_failed{false};
  // And the file still answered after it (tvk_file_answers): it is damaged at that spot.
  std::atomic<bool> damaged{false};
  std::string path;  // what it was opened as, to ask again
  // Test hook: bytes still read before every read fails with fault_error; -1 none. The
  // file then answers or not as fault_answers says: when not, it is not asked.
  std::atomic<int64_t> fault_left{-1};
  std::atomic<int> fault_error{0};
  std::atomic<bool> fault_answers{false};
};
// Reading thread: whether the file at path, whose read failed at failed_at, opens again
// and reads from its device away from that spot (file_probe.cpp).
bool tvk_file_answers(const char* path, int64_t failed_at);
// Its reads work again: a new run starts (input.cpp).
void tvk_input_reads_anew(TvkInput* in);
// Takes fd, a regular file open for reading; path only helps the probe. A movie's
// frames must be within the picture pixel cap. Reads go through watch until loaded.
bool tvk_input_open(TvkInput* in, const char* path, int fd, bool movie, std::shared_ptr<KitLoadWatch> watch);
// The load is over: its watch no longer stops reads. False when a read was refused
// because the load was given up, or failed: the load failed.
bool tvk_input_loaded(TvkInput* in);
void tvk_input_close(TvkInput* in);
// The next packet, as av_read_frame gives it.
int tvk_input_read(TvkInput* in, AVPacket* packet);
// Seconds of the container's first timestamp (0 when unknown): our time zero.
double tvk_input_origin(const TvkInput* in);
// Moves to a key frame at or before t (media seconds), else to the start.
void tvk_input_seek(TvkInput* in, double t);
// With pooled set its pictures come from tvk_frame_pools_use, and it is freed with
// tvk_free_pooled_decoder.
AVCodecContext* tvk_open_decoder(AVStream* stream, int threads, bool pooled);
// frame_pool.cpp: the decoder's picture buffers from pools of the kit's own, mapped
// zeroed by the kernel instead of cleared page by page (set before the decoder opens).
void tvk_frame_pools_use(AVCodecContext* c);
void tvk_free_pooled_decoder(AVCodecContext** c);

// ---- bounded queues (queues.cpp) -------------------------------------------
// A count raised whenever a consumer takes something, so the producer of several
// queues can sleep until there is room in one of them.
struct TvkSignal {
  std::mutex lock;
  std::condition_variable changed;
  uint64_t count = 0;
};
uint64_t tvk_signal_count(TvkSignal* s);
void tvk_signal_raise(TvkSignal* s);
// Sleeps until the count differs from seen.
void tvk_signal_wait(TvkSignal* s, uint64_t seen);

struct TvkPacketQueue {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<AVPacket*> items;
  int64_t cost = 0;  // payloads and kPacketCostBytes each
  int max_items = 0;
  bool finished = false;  // no more packets will come
  bool abort = false;
  bool starved = false;   // its consumer waits on it empty
  TvkSignal* taken = nullptr;  // raised by every take, abort and start of a starved wait
};
// Never waits: the demuxer paces itself by tvk_queue_full over every queue and
// sleeps on their signal.
void tvk_queue_put(TvkPacketQueue* q, AVPacket* packet);
bool tvk_queue_full(TvkPacketQueue* q);
// Waits while empty; false on abort, else *packet is the next one (null at the end).
bool tvk_queue_get(TvkPacketQueue* q, AVPacket** packet);
void tvk_queue_finish(TvkPacketQueue* q);
void tvk_queue_abort(TvkPacketQueue* q);
void tvk_queue_clear(TvkPacketQueue* q);  // drops the items, clears the flags

struct TvkFrameQueue {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<AVFrame*> items;
  std::deque<double> times;  // each frame's media time
  int max_items = 0;
  bool finished = false;
  bool abort = false;
};
bool tvk_frames_put(TvkFrameQueue* q, AVFrame* frame, double time);
void tvk_frames_finish(TvkFrameQueue* q);
void tvk_frames_abort(TvkFrameQueue* q);
void tvk_frames_clear(TvkFrameQueue* q);

// ---- mixer (mixer.cpp) -----------------------------------------------------
constexpr int kMixRate = 48000;
constexpr int kDeviceBlockFrames = 1024;  // what the device asks for at a time

// A block of decoded stereo float samples at kMixRate, with the media time of its
// first sample and the play rate that turned media into these samples.
struct TvkChunk {
  float* samples = nullptr;
  int frames = 0;
  int used = 0;
  double time = 0;
  double rate = 1;
};

// A position that runs on by itself between the blocks the device takes
// (audio_clock.cpp).
struct TvkClock {
  double time = 0;     // media time at stamp
  uint64_t stamp = 0;
  double rate = 1;     // the play rate of the blocks
  double speed = 1;    // media seconds a second: the rate, leaning towards the blocks
  double end = 0;      // media time after the last block
  bool set = false;
};
// The device took a block of `length` media seconds beginning at `time`, at `stamp`.
void tvk_clock_heard(TvkClock* c, double time, double length, uint64_t stamp, double rate);
// The position at `now`.
double tvk_clock_read(const TvkClock* c, uint64_t now);

struct TvkVoice {
  std::mutex lock;
  std::condition_variable changed;  // the mixer took samples, or abort
  std::deque<TvkChunk*> chunks;
  std::deque<TvkChunk*> spent;  // mixed out, freed by the decoder side
  int queued_frames = 0;
  int max_frames = int(kMixRate * kVoiceSeconds);
  std::atomic<float> gain{1.0f};
  std::atomic<bool> playing{false};
  bool finished = false;  // the decoder has put its last chunk
  bool abort = false;
  bool started = false;   // a sample of this run was mixed
  bool heard = false;     // a sample was mixed at all: kept through resets
  bool drained = false;   // finished and every sample mixed
  // The position: the media time after the last mixed block, and the clock that
  // runs on between blocks.
  double clock_end = 0;
  TvkClock clock;
};
// Gain for a level 0..255: 50*log10(v/255) dB, 0 silent.
float tvk_level_gain(int level);
void tvk_mixer_add(TvkVoice* voice);
void tvk_mixer_remove(TvkVoice* voice);
// Waits while the voice is full; false on abort (the chunk is then freed).
bool tvk_voice_put(TvkVoice* voice, TvkChunk* chunk);
void tvk_voice_finish(TvkVoice* voice);
void tvk_voice_abort(TvkVoice* voice);
// Drops queued samples and sets the position to time (media seconds).
void tvk_voice_reset(TvkVoice* voice, double time);
// The media time being heard now; false when nothing of this run was mixed yet.
bool tvk_voice_clock(TvkVoice* voice, double* time, bool* drained);
void tvk_chunk_free(TvkChunk* chunk);

// ---- libavfilter, opened on first use (filter_library.cpp) ------------------
struct TvkFilterCalls {
  bool ready = false;
  decltype(&avfilter_graph_alloc) graph_alloc = nullptr;
  decltype(&avfilter_graph_free) graph_free = nullptr;
  decltype(&avfilter_graph_create_filter) graph_create_filter = nullptr;
  decltype(&avfilter_get_by_name) get_by_name = nullptr;
  decltype(&avfilter_inout_alloc) inout_alloc = nullptr;
  decltype(&avfilter_inout_free) inout_free = nullptr;
  decltype(&avfilter_graph_parse_ptr) graph_parse_ptr = nullptr;
  decltype(&avfilter_graph_config) graph_config = nullptr;
  decltype(&av_buffersrc_add_frame) buffersrc_add_frame = nullptr;
  decltype(&av_buffersink_get_frame) buffersink_get_frame = nullptr;
};
// Null when the library or one of its calls cannot be found.
const TvkFilterCalls* tvk_filter_calls();

// ---- audio decoding (audio_decoder.cpp) -----------------------------------
// Turns one audio stream into chunks of a voice at the given rate (tempo kept),
// dropping what lies before start (media seconds).
struct TvkAudioDecoder {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  double origin = 0;
  double rate = 1;
  double start = 0;
  // At rate 1 the resampler alone; at another rate the tempo filter's graph.
  SwrContext* resampler = nullptr;
  AVFilterGraph* graph = nullptr;
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  const TvkFilterCalls* filters = nullptr;  // the calls the graph was made with
  double first_time = -1;  // media time of the first sample fed after start
  int64_t out_frames = 0;  // frames taken out since then
  int64_t in_samples = 0;  // samples fed, the filter's timestamps
  int in_channels = 0;     // what the resampler takes
  std::vector<float> scratch;  // the resampler's output
  TvkVoice* voice = nullptr;
};
bool tvk_audio_begin(TvkAudioDecoder* d, double start, double rate);
// Feeds a packet (null: the end) and puts what comes out; false on abort.
bool tvk_audio_feed(TvkAudioDecoder* d, AVPacket* packet);
void tvk_audio_end(TvkAudioDecoder* d);

// ---- movies (movie.cpp, movie_threads.cpp, movie_frame.cpp, movie_scaled.cpp) ----
// The shown frame converted and scaled for the window to copy (movie_scaled.cpp).
constexpr int kConverterKey = 9;
struct TvkConverter {
  SwsContext* sws = nullptr;
  // What sws was made for: size and format in and out, flags, matrix and range.
  int key[kConverterKey] = {};
};
struct TvkScaled {
  TvkConverter scaler;        // the frame's planes to the size shown, filtered
  TvkConverter colours;       // a band of those planes into BGRA
  TvkConverter last_colours;  // the last band, when it is shorter
  SDL_Texture* texture = nullptr;
  int room_w = 0, room_h = 0;  // the texture's size
  // Buffers that only grow: the planes at the size shown, a band of them as BGRA, and
  // that band turned (for a movie turned by a quarter).
  uint8_t* planes = nullptr;
  size_t planes_bytes = 0;
  uint8_t* band = nullptr;
  size_t band_bytes = 0;
  uint8_t* strip = nullptr;
  size_t strip_bytes = 0;
  // What the texture holds: the frame (by serial, 0 none) as asked.
  uint64_t serial = 0;
  KitMovieCopy made;
  int idle = 0;  // window frames since the copy was last asked for
};
void tvk_scaled_free(TvkScaled* s);
// Window thread, once a frame: a copy not asked for in a while is freed (the movie
// plays on under pictures, or is not shown).
void tvk_scaled_frame_passed(TvkScaled* s);

struct TvkMovie {
  TvkInput input;
  int video_index = -1;
  int audio_index = -1;
  AVCodecContext* video = nullptr;
  TvkAudioDecoder audio;
  TvkVoice voice;
  double origin = 0;
  double video_start = 0;  // media time of frame 0
  double frame_seconds = 0.04;
  double duration = 0;     // seconds, 0 unknown
  int64_t frames = -1;
  int width = 0, height = 0;

  // Workers of the current run.
  TvkPacketQueue video_packets, audio_packets;
  TvkSignal packets_taken;  // the demuxer waits on it for room
  std::atomic<int> demux_wakes{0};  // test hook
  TvkFrameQueue video_frames;
  std::thread demux_thread, video_thread, audio_thread;
  std::atomic<bool> stop{false};
  double run_start = 0;  // frames and samples before this are dropped
  bool audio_on = false;  // the audio decoder of this run started
  SwsContext* sws = nullptr;  // the video thread's converter
  std::atomic<double> late_clock{-1};  // the clock while playing, for the decoder to drop late frames
  bool is_ogg = false;
  int64_t skip_audio_page = -1;  // -2: the next audio page is dropped; else its position
  bool seek_input = false;  // the demuxer moves to run_start before it reads
  // Until the first frame is taken. The demuxer finds it beyond its reach when the
  // queues are full and the video decoder waits for packets: it then never comes.
  std::atomic<bool> loading{false};
  std::atomic<bool> first_beyond_queues{false};
  bool running = false;
  // A seek swaps the workers on a thread of its own, as stopping them waits for the
  // decoder; until restarted the window thread leaves the run's state alone.
  std::thread restart_thread;
  std::atomic<bool> restarted{true};
  double restart_to = 0;

  // Window thread.
  double rate = 1;
  int level = 255;
  bool playing = false;
  bool ended = false;
  // A seek whose first frame is not shown yet: the clock holds at run_start and the
  // sound stays quiet until it is.
  bool seek_pending = false;
  bool played = false;  // the run has played since it started
  double sys_anchor_time = 0;  // system clock: media time at sys_anchor_stamp
  uint64_t sys_anchor_stamp = 0;
  AVFrame* current = nullptr;  // the frame shown
  double current_time = -1;
  bool shown_early = false;  // current was taken before its stamp: damaged
  bool uploaded = false;
  uint64_t shown_serial = 0;  // counts the frames shown
  TvkScaled scaled;
  SDL_Texture* texture = nullptr;
  uint32_t texture_format = 0;
  int yuv_mode = -1;  // the texture's matrix and range (SDL_YUV_CONVERSION_MODE)
  uint64_t shown_stamp = 0;   // when current became the frame shown (test hook)
  double shown_clock = 0;     // the clock then
  uint64_t progress_stamp = 0;  // last new frame or sound heard moving while playing
  double sound_seen = -1;       // the sound's position then
  bool settled = false;       // handed to the window thread
  // Window thread: whether anything was presented (presented.cpp).
  bool was_playing = false;  // at the last frame's start
  bool presented = false;
};
// fd: the file, taken over; watch: the load's, which gives it up.
TvkMovie* tvk_movie_open(const char* path, int fd, std::shared_ptr<KitLoadWatch> watch);
void tvk_movie_free(TvkMovie* m);
// Restarts the workers from media time t (seconds); returns at once, the frame
// shown changes when the run's first frame is ready.
void tvk_movie_restart(TvkMovie* m, double t);
// Waits for a restart still swapping the workers.
void tvk_movie_join_restart(TvkMovie* m);
void tvk_movie_stop_workers(TvkMovie* m);
void tvk_movie_start_workers(TvkMovie* m);
double tvk_movie_clock(TvkMovie* m);
// Seconds of real time until the next frame is due (0: due now); -1 when there is
// none to wait for: not playing, ended, seeking, or the next frame not decoded yet.
double tvk_movie_next_due(TvkMovie* m);
// The colour matrix and range SDL is to convert the frame with.
SDL_YUV_CONVERSION_MODE tvk_frame_colours(const AVFrame* f);
// Video thread: f itself when SDL takes it as it stands, else a new YUV 4:2:0 copy
// (null when it cannot be made).
AVFrame* tvk_frame_uploadable(SwsContext** sws, AVFrame* f);
// Takes the newest frame that is due; notices the end.
void tvk_movie_advance(TvkMovie* m);
void tvk_movie_set_playing(TvkMovie* m, bool on);
uint64_t tvk_now_stamp();
uint64_t tvk_stamp_after(double seconds);  // the stamp that many seconds from now
double tvk_stamp_seconds(uint64_t from, uint64_t to);

// Movies tvk_pump advances, and sounds it looks at (pump.cpp).
struct TvkSound;
void tvk_pump_add(TvkMovie* m);
void tvk_pump_remove(TvkMovie* m);
void tvk_pump_add_sound(TvkSound* s);
void tvk_pump_remove_sound(TvkSound* s);

// ---- what was presented (presented.cpp) -----------------------------------
// Window thread, at each frame's start: what the movie or sound has shown or played
// counts once it has played on through a whole frame.
void tvk_movie_frame_passed(TvkMovie* m);
void tvk_sound_frame_passed(TvkSound* s);
// Window thread: the movie or sound, playing, came to its end by itself.
void tvk_movie_played_out(TvkMovie* m);
void tvk_sound_played_out(TvkSound* s);
// Whether a sample of the voice was mixed since it was made.
bool tvk_voice_heard(TvkVoice* voice);

// ---- sounds (sound.cpp) ----------------------------------------------------
struct TvkSound {
  TvkInput input;
  int audio_index = -1;
  TvkAudioDecoder audio;
  TvkVoice voice;
  double origin = 0;
  double duration = 0;
  std::thread thread;
  std::atomic<bool> stop{false};
  bool running = false;
  int level = 255;
  double position = 0;  // where the next run starts
  bool playing = false;
  // Window thread: whether anything was presented (presented.cpp).
  bool was_playing = false;  // at the last frame's start
  bool presented = false;
};
TvkSound* tvk_sound_open(const char* path, int fd, std::shared_ptr<KitLoadWatch> watch);
void tvk_sound_free(TvkSound* s);
void tvk_sound_run(TvkSound* s, double t);  // restarts the worker from t
void tvk_sound_halt(TvkSound* s);           // stops the worker, keeps the position
double tvk_sound_position(TvkSound* s);
bool tvk_sound_active(TvkSound* s);

// ---- lookups (loader.cpp) --------------------------------------------------
// The movie or sound behind a handle, waiting for a pending load first.
TvkMovie* tvk_find_movie(int handle);
TvkSound* tvk_find_sound(int handle);
