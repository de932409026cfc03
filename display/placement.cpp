#include "display/placement.h"

int fit_mode = 0;
int frame_mode = 0;
int image_mode = 0;
int zoom_percent = 100;
double movie_fit = 1.0;
double movie_min_fit = 1.0;

void compute_movie_fit() {}
void compute_image_fit() {}
double fit_for(int, int, double*) { return 1.0; }
void draw_content(int) {}
void draw_content_frame(int, double) {}
void draw_corner_movie() {}
