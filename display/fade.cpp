#include "display/fade.h"

int fade_overlay(int, int, int) { return 0; }
