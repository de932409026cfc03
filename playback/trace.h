// Marks the engine leaves at its branch points in engine_trace, for the debug
// overlay and the tests. A slot keeps its last mark; nothing clears them.
#pragma once

enum TraceSlot : int {
  kTraceChoose = 0,     // what the next item is
  kTraceFolderItem = 1, // how a folder item was chosen
  kTracePick = 2,       // where a pick came from
  kTraceHistory = 3,    // where the pick went in the history
  kTraceSaved = 4,      // the state file was written for the new item
  kTracePosition = 5,   // the folder's stored position was set
  kTraceLoad = 6,       // a movie's or sound's load was polled
  kTraceStart = 7,      // where a loaded item started
  kTraceEnd = 8,        // why a playing item closed
  kTraceHalt = 9,       // a failed load holds the player
};

// kTraceChoose
constexpr int kChoseOutsideFile = 1;
constexpr int kChoseFolderItem = 2;
// kTraceFolderItem
constexpr int kFolderItemKept = 1;    // repeat, or the stored resume point taken up
constexpr int kFolderItemPicked = 2;
// kTracePick
constexpr int kPickNew = 1;
constexpr int kPickFromHistory = 2;
// kTraceHistory
constexpr int kHistoryAtFront = 1;
constexpr int kHistoryAtCursor = 2;
// kTraceSaved, kTracePosition
constexpr int kTraceDone = 1;
// kTraceLoad
constexpr int kLoadPolledDone = 1;
constexpr int kLoadPolledFailed = 2;
constexpr int kLoadPolledFailedInOrder = 3;  // the in-order position steps past the file
// kTraceStart: odd for a movie, even for a sound
constexpr int kStartMovieAtStoredResume = 1;
constexpr int kStartSoundAtStoredResume = 2;
constexpr int kStartMovieAtRepeat = 3;
constexpr int kStartSoundAtRepeat = 4;
constexpr int kStartMovieAtFolderResume = 5;
constexpr int kStartSoundAtFolderResume = 6;
// kTraceEnd
constexpr int kEndNothingLeft = 1;
constexpr int kEndByPosition = 2;
constexpr int kEndStoppedByItself = 3;
constexpr int kEndReadError = 4;  // its reads failed and its file no longer answers
constexpr int kEndDamagedThere = 5;  // its reads failed at a spot of a file that still answers
// kTraceHalt
constexpr int kHaltFailed = 1;
constexpr int kHaltWaitingForRelease = 2;
