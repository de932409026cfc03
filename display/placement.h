// Where the picture goes: fit scale, centred draw, frame decoration, corner movie.
#pragma once

extern int fit_mode;       // 0 smaller ratio, 1 mean, 2 larger
extern int frame_mode;     // 0 none, 1 and 2 the two frame pictures
extern int image_mode;     // 0 movie, 1 images instead, 2 images with the movie in the corner
extern int zoom_percent;   // 20..180
extern double movie_fit;
extern double movie_min_fit;

// The settings the menu steps: zoom by delta inside 20..180, the modes round their cycles.
void step_zoom(int delta);
void cycle_image_mode();
void cycle_frame_mode();
void cycle_fit_mode();

// The zoom as drawn: a stored value is held to 20..180.
int zoom_percent_used();
// image_mode as it selects behaviour: a stored value outside 0..2 acts as 0.
int image_mode_used();
// Fit scale of a w x h picture in the usable area by fit_mode and rotation;
// min_fit (may be null) receives the smaller ratio.
double fit_for(int w, int h, double* min_fit);
void compute_movie_fit();
void compute_image_fit();
void draw_content(int kind);                    // 0 movie, 1 slideshow image
void draw_content_frame(int kind, double fit);
// The small movie in the top-left corner over the images (image mode 2); drawn by
// the interface after the fade cover.
void draw_corner_movie();
