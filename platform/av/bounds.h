// What one movie or sound may cost in memory and time, whatever its file claims.
// Every bound of the movie and sound kit is here.
#pragma once

#include <cstdint>

// ---- loading ----------------------------------------------------------------
// A load is waited for while its reads come back, however slowly; one none of whose
// reads came back for this long fails. A USB disk wakes within about 10 s and a
// network share reconnects within tens of seconds: a minute without a byte is a
// device that is gone.
constexpr double kLoadStallSeconds = 60.0;

// Probing a container for its streams reads at most this much payload, this much
// media time, this many packets (a packet costs memory whatever its size: a
// stream of one-byte packets would otherwise queue millions) and this many frames
// to guess a frame rate.
constexpr int64_t kProbeBytes = 5 * 1000 * 1000;
constexpr int64_t kProbeMicroseconds = 5 * 1000 * 1000;
constexpr int kProbePackets = 20000;
constexpr int kProbeRateFrames = 10;

// A demuxer that reads this much of the file without handing over a packet (junk,
// the zeros of an unfinished download) meets the end of the file there. Before
// the first packet it reads the container's header; between two packets at most
// one frame: raw 16-bit 4K is 66 MB, a sound's frames are small.
constexpr int64_t kHeaderReadBytes = int64_t{64} << 20;
constexpr int64_t kMovieReadGapBytes = int64_t{64} << 20;
constexpr int64_t kSoundReadGapBytes = int64_t{4} << 20;

// ---- playing ----------------------------------------------------------------
// Packets read ahead of the decoders. The demuxer stops when both queues hold
// their count, or when both together cost kQueuedBytes, each packet counted with
// what it costs beside its payload.
constexpr int kVideoPackets = 64;
constexpr int kAudioPackets = 96;
constexpr int kQueuedBytes = 32 << 20;
constexpr int kPacketCostBytes = 512;
// Decoded frames waiting to be shown, and decoded sound waiting to be mixed. The
// decoder's threads hold frames of their own besides: three more kept 9 MB of a 1080p
// movie for no steadier pictures.
constexpr int kVideoFrames = 3;
// Frame threads for a movie's video, up to 1080p: each holds a frame in flight and
// tables of its own (two more than these held 14 MB of a 1080p movie). Three are
// what FFmpeg gives a two-core machine, where 1080p decodes several times faster
// than it plays; larger movies get one a core, as FFmpeg picks.
constexpr int kMovieDecoderThreads = 3;
constexpr int64_t kFewThreadsPixels = 1920 * 1088;
constexpr double kVoiceSeconds = 0.5;
