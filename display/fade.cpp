#include "display/fade.h"

int fade_level[2] = {kFadeBlack, kFadeBlack};
int fade_target[2] = {0, 0};

int fade_overlay(int, int, int) { return 0; }
void fade_request(int, int) {}
void fade_set(int, int) {}
