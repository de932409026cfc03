// Steps of a stored setting. A value read from the state file may lie anywhere; a
// command brings it into its range before stepping it, so it never stores a value
// further out than it found and never indexes anything with one.
#pragma once

inline int clamp_setting(int value, int low, int high) {
  return value < low ? low : (value > high ? high : value);
}

// Moved by delta and held at the bounds.
inline int step_bounded(int value, int delta, int low, int high) {
  return clamp_setting(clamp_setting(value, low, high) + delta, low, high);
}

// Moved by one step (delta +1 or -1) round the cycle low..high.
inline int step_cyclic(int value, int delta, int low, int high) {
  int n = clamp_setting(value, low, high) + delta;
  return n > high ? low : (n < low ? high : n);
}
