/*
 * Keeps a 25-row extension table. It is read from ext_list_path, or filled with defaults and
 * written out as CRLF lines when that file cannot be opened. File names are classified against the
 * table, and a caption is built from a path's file name.
 */
#include "library/extensions.h"

#include <cstring>

#include "app/startup.h"
#include "display/captions.h"
#include "platform/kit.h"

char extension_table[26][260];

static const char* const kDefaultExtensions[25] = {
    "Video", ".avi", ".mp4", ".ogv", ".wmv", ".divx", "", "", "", "",
    "Sound", ".wav", ".mp3", ".wma", "",     "",      "", "", "", "",
    "",      "",     "",     "",     ""};

static void write_extension_list() {
  static char text[25 * 261];
  int size = 0;
  for (int i = 0; i < 25; i++) {
    size_t n = strnlen(extension_table[i], 259);
    memcpy(text + size, extension_table[i], n);
    size += (int)n;
    text[size++] = '\r';
    text[size++] = '\n';
  }
  kit_write_file(ext_list_path, text, size);
}

void load_extension_list() {
  int reader = kit_file_open(ext_list_path, 0);
  if (reader >= 0) {
    // No encoding set: the reader's own detection (byte-order marks) applies.
    memset(extension_table, 0, sizeof extension_table);
    for (int i = 0; i < 25; i++) {
      // A row the reader cannot fill is left empty.
      if (kit_file_gets(extension_table[i], 250, reader) < 0) extension_table[i][0] = 0;
    }
    kit_release(reader);
    return;
  }
  for (int i = 0; i < 25; i++) strcpy(extension_table[i], kDefaultExtensions[i]);
  write_extension_list();
}

int classify_media_name(const char* name) {
  // Rows 0 and 10 hold the group headings, so a result of 1 to 9 is a video row and 11 to 19 a
  // sound row. A match anywhere in the name counts.
  for (int i = 1; i <= 19; i++) {
    if (i == 10) continue;
    const char* line = extension_table[i];
    if (line[0] != 0 && line[1] != 0 && strstr(name, line) != nullptr) return i;
  }
  return 0;
}

void make_display_name(const char* path) {
  memset(caption_text, 0, sizeof caption_text);
  const char* cut = strrchr(path, '/');
  if (cut == nullptr) cut = strrchr(path, '\\');
  const char* name = cut != nullptr ? cut + 1 : path;
  size_t n = strnlen(name, sizeof caption_text - 1);
  memcpy(caption_text, name, n);
  char* dot = strrchr(caption_text, '.');
  // Everything from the last dot onward is cleared.
  if (dot != nullptr) memset(dot, 0, caption_text + sizeof caption_text - dot);
}
