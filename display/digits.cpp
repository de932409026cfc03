#include "display/digits.h"

#include "app/main_loop.h"
#include "platform/kit.h"
#include "ui/sheet.h"

namespace {

int digit_count(int v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    n++;
  }
  return n;
}

// Digit k of c, leftmost first; positions past the value's own digits are zeros.
int digit_at(int v, int c, int k) {
  for (int i = 0; i < c - 1 - k; i++) v /= 10;
  return v % 10;
}

}  // namespace

void draw_number_large(int x, int y, int value, int align, int min_digits) {
  if (!draw_this_frame) return;
  const int v = value < 0 ? 0 : value;
  const int n = digit_count(v);
  const int c = min_digits > 0 && n < min_digits ? min_digits : n;
  const int left = x - align * c * 22;
  for (int k = 0; k < c; k++) kit_draw(left + 44 * k, y, large_cells[digit_at(v, c, k)], 1);
}

void draw_number_scaled(int x, int y, int value) {
  if (!draw_this_frame) return;
  const int v = value < 0 ? 0 : value;
  const int n = digit_count(v);
  for (int k = 0; k < n; k++) {
    kit_draw_centred(x - 17 * n + 34 * k, y, 0.88, 0.0, large_cells[digit_at(v, n, k)], 1, 0, 0);
  }
}

void draw_number_small(int x, int y, int value) {
  if (!draw_this_frame) return;
  const int v = value < 0 ? 0 : value;
  const int n = digit_count(v);
  for (int k = 0; k < n; k++) kit_draw(x - 9 * n + 18 * k, y, small_digits[digit_at(v, n, k)], 1);
}

void draw_time_mmss(int y, int ms) {
  if (!draw_this_frame) return;
  // INT_MIN has no absolute value in int; a time that far off is shown as its neighbour.
  const long long seconds = (ms < 0 ? -static_cast<long long>(ms) : ms) / 1000;
  draw_number_large(336, y, static_cast<int>(seconds / 60), 2, 2);
  kit_draw(326, y, large_cells[10], 1);
  draw_number_large(444, y, static_cast<int>(seconds % 60), 2, 2);
}
