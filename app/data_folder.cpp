/*
 * Finds the folder that holds the interface sheet by testing candidate places in order, and keeps
 * the first hit in data_folder for data_path to put in front of every relative data path.
 * data_folder_places builds the candidates: the working folder as an empty string, the program's
 * folder, and the install's data folder resolved from it by join_folder. find_data_folder_in tests
 * each candidate with holds_sheet and, when none holds the sheet, reports them all on one line.
 * Until a search succeeds, data_folder is empty and data_path returns the relative path as it is.
 */
#include "app/data_folder.h"

#include <cstdio>
#include <cstring>

#include "platform/kit.h"

#ifndef TASVILE_DATA_FROM_PROGRAM
#define TASVILE_DATA_FROM_PROGRAM "../share/tasvile"
#endif

char data_folder[kDataFolderSize] = {};
const char kDataFromProgram[] = TASVILE_DATA_FROM_PROGRAM;

namespace {

// The sheet is appended right after the folder with no separator, so every place must be "" or end
// in '/', as join_folder makes it.
constexpr const char* kSheet = "sys/zt/zt_opt.png";

bool holds_sheet(const char* folder) {
  char path[kDataFolderSize + 32];
  // A path cut short by the buffer would name another file, so overflow counts as not found.
  if (snprintf(path, sizeof path, "%s%s", folder, kSheet) >= static_cast<int>(sizeof path)) return false;
  char byte;
  // Reading one byte proves the file opens and reads; the byte is never used.
  return kit_read_file(path, &byte, 1) >= 0;
}

void report_missing_sheet(const char places[][kDataFolderSize], int count) {
  static const char* const kWhat[kDataFolderPlaces] = {"the working folder", "the program's folder",
                                                      "the installed data folder"};
  char line[kDataFolderSize * (kDataFolderPlaces + 1)];
  int used = snprintf(line, sizeof line, "tasvile: the interface sheet %s is missing; looked in ", kSheet);
  // snprintf returns the untruncated length, so used can pass the buffer's size, and the loop then
  // stops.
  for (int i = 0; i < count && used < static_cast<int>(sizeof line); i++) {
    char here[kDataFolderSize] = ".";
    const char* place = places[i];
    // An empty place stands for the working folder, so its real name is shown instead.
    if (place[0] == 0) {
      kit_working_folder(here, sizeof here);
      place = here;
    }
    used += snprintf(line + used, sizeof line - used, "%s%s (%s)", i ? ", " : "", place,
                     i < kDataFolderPlaces ? kWhat[i] : "");
  }
  fprintf(stderr, "%s\n", line);
}

}  // namespace

// "/" becomes an empty base so the result never starts with "//". Each leading ".." drops the last
// '/' part: "/usr/bin" becomes "/usr", then "share/tasvile" gives "/usr/share/tasvile/". An empty
// relative gives "/usr/bin/".
void join_folder(const char* folder, const char* relative, char* out, int size) {
  char base[kDataFolderSize];
  snprintf(base, sizeof base, "%s", strcmp(folder, "/") == 0 ? "" : folder);
  while (strncmp(relative, "..", 2) == 0 && (relative[2] == '/' || relative[2] == 0)) {
    char* slash = strrchr(base, '/');
    if (slash) *slash = 0;
    relative += relative[2] ? 3 : 2;
  }
  snprintf(out, size, "%s/%s%s", base, relative, relative[0] ? "/" : "");
}

int data_folder_places(char places[kDataFolderPlaces][kDataFolderSize]) {
  int n = 0;
  places[n++][0] = 0;
  char program[kDataFolderSize];
  // Without the program's folder, only the working folder is tried.
  if (kit_program_folder(program, sizeof program) < 0) return n;
  join_folder(program, "", places[n++], kDataFolderSize);
  join_folder(program, kDataFromProgram, places[n], kDataFolderSize);
  // A data folder that resolves to the program's folder is not tried twice.
  if (strcmp(places[n], places[n - 1]) != 0) n++;
  return n;
}

int find_data_folder_in(const char places[][kDataFolderSize], int count) {
  for (int i = 0; i < count; i++) {
    // A place too long to keep whole is not one the program can find its files in.
    if (holds_sheet(places[i]) &&
        snprintf(data_folder, sizeof data_folder, "%s", places[i]) < static_cast<int>(sizeof data_folder)) {
      return 0;
    }
  }
  report_missing_sheet(places, count);
  return -1;
}

int find_data_folder() {
  char places[kDataFolderPlaces][kDataFolderSize];
  return find_data_folder_in(places, data_folder_places(places));
}

const char* data_path(const char* relative, char* out, int size) {
  snprintf(out, size, "%s%s", data_folder, relative);
  return out;
}
