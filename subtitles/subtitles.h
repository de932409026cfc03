// Subtitles: the .srt file beside a movie or sound, read into the cue table, and
// the display that scrolls its lines up from the bottom of the window.
#pragma once

// ---- settings (stored in the state file) ----------------------------------
extern int subtitles_on;          // 0 or 1
extern int subtitle_font_size;    // 25..85
extern int subtitle_lines;        // 0 or 3..10: how many of the newest lines show
extern int subtitle_position;     // 0..18: lifts the lines by 54 units a step
extern int subtitle_hold;         // 0..10: lines clear after (hold + 3) x 60 idle frames; 10 never
extern int caption_alpha;         // 55..255: opacity of subtitle lines and captions

// The settings as they are used. A value read from the state file is kept as read;
// where it counts slots, sizes, places or sets an opacity it is held to its range.
int subtitle_lines_used();         // 0 or 3..10
int subtitle_font_size_used(int size);  // 25..85
int subtitle_position_used();      // 0..18
int subtitle_hold_used();          // 0..10
int caption_alpha_used();          // 55..255

// ---- the cue table --------------------------------------------------------
constexpr int kCueCount = 5000;       // cue_times entries
constexpr int kCueTextCount = 5010;   // cue_text entries
constexpr int kCueLines = 3;          // text lines kept per cue
constexpr int kCueTextSlot = 260;
constexpr int kSrtLineMax = 250;      // bytes of one line read from the file
// Lines read from one file at most. Empty lines do not count towards the cue limit: a
// file of nothing else (500 MB of them took 20 s) is read no further than 40 lines a cue
// of a full table, more than any real file holds.
constexpr int kSrtLinesRead = kCueCount * 40;
// Bytes of the file the kit reads at most: more than the lines above can take. A cue
// takes five lines that hold text (number, timing, three text lines) and at most
// kCueCount cues are read; every other line is empty (a line end of two bytes at most).
// A line of text takes its bytes and its line end; text read from UTF-16 takes at most
// twice its UTF-8 bytes of the file, and a byte-order mark comes before it.
constexpr long kSrtBytesRead =
    2L * (5L * kCueCount * (kSrtLineMax + 2) + 2L * kSrtLinesRead) + 8;
// Lines taken from a file in one frame: a file of the most lines is read in a few
// seconds, a real one in a few frames, and no frame takes long over it.
constexpr int kSrtLinesPerFrame = 2000;

extern int cue_times[kCueCount];      // start times in ms, 600 ms early, never below 0
extern int cue_ends[kCueCount];       // end times in ms as written; 0 when the line tells none
extern char cue_text[kCueTextCount][kCueLines][kCueTextSlot];
extern int subtitles_found;           // 1 when the current item's .srt file was opened and read
extern int cue_count;                 // cues of that file; entries past them are stale

// Starts reading the .srt file beside the media file at media_path (UTF-8, at most 259
// bytes), in place of any file still being read for the item before. Until it is read,
// subtitles_found is 0 and the schedule does not run.
void load_subtitles(const char* media_path);
// Once a frame: the file asked for comes in from the kit, is read into the cue table a
// part at a time, and once whole sets subtitles_found and, when its item already plays,
// finds its place in the schedule.
void read_subtitle_file();
// 1 while the .srt file of the current item is still being read.
int subtitle_file_pending();
// One text line in place: "%" becomes "p", italic tags are dropped.
void clean_subtitle_line(char* line);
// The start time of a timing line (the whole 250-byte line buffer), 600 ms early.
int read_cue_time(const char* line);
// Its end time, after the arrow; 0 when it has none.
int read_cue_end(const char* line);

// ---- the display ----------------------------------------------------------
constexpr int kSubtitleRing = 10;        // line off-screens, newest first
constexpr int kSubtitleScreenWidth = 1537;
constexpr int kSubtitleTextWidth = 1536;

extern int subtitle_font;                // -1 before the first 'E'
extern int subtitle_font_px;
extern int subtitle_line_height;
extern int subtitle_screens[kSubtitleRing];
extern double subtitle_scroll;           // design units the lines sit below their rest
extern int subtitle_cue;
extern int subtitle_line_widths[kCueLines];
extern int subtitle_next_line;           // 0..2
extern int next_cue;                     // 0..5000
extern int subtitle_idle_frames;

// 'E' start with a font size, 'F' clear, 'G' queue cue `value`, '+' per-frame step.
void subtitle_render(int operation, int value);
// '*': resync to the playing position (after a start, a seek or switching on).
void subtitle_control(int operation, int a, int b);
// After a resync for a file that came in while its item played: the cue that covers the
// position, begun before those the resync shows again, is shown too.
void show_cue_in_effect();
// The frame's subtitle work: queue a due cue, clear when idle, step and draw.
// Runs only while a movie or sound plays and subtitles were found and are on.
void subtitle_update();
