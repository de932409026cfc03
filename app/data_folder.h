// Where the interface pictures (sys/zt/) are found: the working folder, as a program
// started by its own icon expects, else beside the executable (a build tree), else in the
// data folder of an install, found from the executable's place so that an install to any
// prefix works as it is.
#pragma once

constexpr int kDataFolderSize = 2048;
constexpr int kDataFolderPlaces = 3;

// "" for the working folder, else an absolute folder ending in '/'.
extern char data_folder[kDataFolderSize];
// The install's data folder as seen from the executable's folder ("../share/tasvile").
extern const char kDataFromProgram[];

// The places looked in, in order: "", the program's folder, the install's data folder.
int data_folder_places(char places[kDataFolderPlaces][kDataFolderSize]);
// folder joined with relative, each ".." taking off one folder: "/usr/bin" and
// "../share/tasvile" give "/usr/share/tasvile/".
void join_folder(const char* folder, const char* relative, char* out, int size);
// data_folder becomes the first place that holds the sheet: 0. When none does: -1 after
// one line on standard error naming the sheet and the places.
int find_data_folder_in(const char places[][kDataFolderSize], int count);
int find_data_folder();
// data_folder followed by relative, in out.
const char* data_path(const char* relative, char* out, int size);
