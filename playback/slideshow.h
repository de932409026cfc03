// The slideshow: the folders' images, one after another, whenever no movie is on screen.
#pragma once

constexpr int kImageFailed = -5;
constexpr int kImageFailedPressed = -4;
constexpr int kImageIdle = -3;
constexpr int kImagePick = 0;
constexpr int kImageLoading = 1;
constexpr int kImageShowing = 3;
constexpr int kImageFailLimit = 5;

extern int image_state;
extern int image_handle;
extern int image_global_index;
extern int image_width;
extern int image_height;
extern double image_fit;
extern int image_shown_ms;
extern int image_fail_count;
extern int image_history[101];
extern int image_history_cursor;   // -1 live, else the entry shown next
extern int image_recent_picks[10];
extern int image_recent_pick_count;
extern int image_recent_pick_pos;
extern int image_caption_handle;
extern int image_caption_width;
extern int image_caption_x;
extern int image_caption_height;

void slideshow_update();
// Once the start-up has read the folders: the first image is picked and its load
// started then, not a frame or two later when the slideshow comes to its pick, which
// takes it unless something the pick reads has changed in between.
void prepare_first_image();
// Frame time until the shown picture's time is up or the next one's early load starts;
// 0 once it is up, kNoTimedChange while its time stands still.
int slideshow_next_change_ms();
// The shown image's time is up at once; the next shows the entry one nearer the
// live end of the history, or a new pick.
void force_next_image();
// As force_next_image, one entry further into the past.
void force_previous_image();
// Global image index over the enabled folders to (folder, index); (0, 0) past the end.
void map_image_index(int g, int* folder, int* index);
int pick_random_image();
void insert_image_history(int g);
// image_time x 15: how long an image is shown, saturated.
int image_show_ms();
// The shown time the next- and previous-image commands force: image_time x 15 + 9999.
int image_forced_ms();
