// Commands and menu pages: the numbers every source of input, the buttons, the
// dispatcher and the main loop agree on. The values are stored nowhere, but
// they are fixed: keys, buttons and the main loop name the same command.
#pragma once

enum CommandId : int {
  kCmdNone = 0,              // no command; on a button, a picture that cannot be pressed
  kCmdPause = 1,             // pause or resume the movie or sound
  kCmdSeekForward = 2,       // +5 s (60 s while the button is held)
  kCmdSeekBack = 3,          // -5 s
  kCmdRepeat = 4,            // repeat on or off
  kCmdPreviousItem = 5,      // previous item; restart while paused
  kCmdNextItem = 6,          // next item
  kCmdShowSettings = 10,     // page 1
  kCmdShowFolders = 11,      // page 2 from its first rows
  kCmdScrollBack = 12,       // folder page: previous five rows, wrapping
  kCmdScrollForward = 13,    // folder page: next five rows, wrapping
  kCmdVolumeUp = 14,         // +5, settings page
  kCmdVolumeDown = 15,       // -5, settings page
  kCmdImageTimeDown = 16,    // -50
  kCmdImageTimeUp = 17,      // +50
  kCmdZoomIn = 18,           // +5 %
  kCmdZoomOut = 19,          // -5 %
  kCmdFontBigger = 20,       // subtitle font +5
  kCmdFontSmaller = 21,      // subtitle font -5
  kCmdCaptionAlphaUp = 22,   // +10
  kCmdCaptionAlphaDown = 23, // -10
  kCmdSubtitleRaise = 24,    // subtitle position +1
  kCmdSubtitleLower = 25,    // subtitle position -1
  kCmdMoreLines = 26,        // subtitle line count up
  kCmdFewerLines = 27,       // subtitle line count down
  kCmdLongerHold = 28,       // subtitle hold +1
  kCmdShorterHold = 29,      // subtitle hold -1
  kCmdSubtitles = 30,        // subtitles on or off
  kCmdWindowMode = 32,       // window <-> borderless maximised (main loop)
  kCmdValueBar = 33,         // a value bar: drawn, never pressed
  kCmdFolderDepth = 34,      // cycle a folder row's sub-folder depth
  kCmdFolderMode = 35,       // cycle a folder row's play mode
  kCmdPositionUp = 36,       // a folder row's stored position +1
  kCmdPositionDown = 37,     // a folder row's stored position -1
  kCmdPageNumber = 39,       // the folder page's number: drawn, never pressed
  kCmdClosePage = 44,        // back to page 0 and write the state file
  kCmdOtherPageUp = 45,      // switch between pages 1 and 3
  kCmdOtherPageDown = 46,    // switch between pages 1 and 3
  kCmdSpeedUp = 47,          // movie play speed up, wrapping
  kCmdDeleteFolder = 48,     // arm, then delete the selected folder row
  kCmdVolumeDisplay = 49,    // the top panel's volume and time: drawn, never pressed
  kCmdResumeOnStart = 51,    // resume on start on or off
  kCmdAlwaysOnTop = 52,      // always on top on or off (the main loop applies it)
  kCmdSeekBarDone = 53,      // the seek bar performed a seek
  kCmdBusy = 54,             // refused: a cooldown runs
  kCmdVolumeStepUp = 55,     // +5 from a key or the wheel, flashes the volume bar
  kCmdVolumeStepDown = 56,   // -5 from a key or the wheel
  kCmdRescan = 57,           // rescan all folders
  kCmdShowInfo = 58,         // page 4; also the result of the page-4 click
  kCmdSlideshowPause = 60,   // slideshow paused or running
  kCmdNextImage = 61,
  kCmdPreviousImage = 62,
  kCmdSeekMinuteForward = 63,
  kCmdSeekMinuteBack = 64,
  kCmdSeekTenMinutesForward = 65,
  kCmdSeekTenMinutesBack = 66,
  kCmdQuit = 67,             // end without saving (main loop)
  kCmdSpeedDown = 68,        // movie play speed down, wrapping
  kCmdSelectRow = 72,        // select a folder row for editing, or deselect it
  kCmdOffsetUp = 73,         // the selected row's volume offset +1
  kCmdOffsetDown = 74,       // the selected row's volume offset -1
  kCmdMoveRowUp = 75,        // move the selected row one place up
  kCmdOpenFolder = 76,       // open the row's folder in the file manager (main loop)
  kCmdCycleRarity = 77,      // left half of the selected row's split button
  kCmdCycleInterval = 78,    // right half of the selected row's split button
  kCmdImageMode = 79,        // cycle the image mode
  kCmdFrameMode = 80,        // cycle the frame mode
  kCmdDoubleClick = 81,      // pause toggle, then becomes kCmdWindowMode
  kCmdFitMode = 82,          // cycle the fit mode
  kCmdCaptionMode = 84,      // cycle the caption mode
  kCmdImagesOnly = 85,       // images only from folders without media
};

// No command is waiting in pending_command.
constexpr int kNoPendingCommand = -1;

enum MenuPage : int {
  kPageControlBar = 0,  // the control bar and the top panel
  kPageSettings = 1,
  kPageFolders = 2,
  kPageSubtitles = 3,   // subtitle and caption settings
  kPageInfo = 4,
};
