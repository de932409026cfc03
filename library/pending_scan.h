// A folder edit whose scan waits for the kit to read its folders, so that the window
// never waits on a disk. While it waits, the folder table and the lists stay as they
// were; the edit, scan and all, is carried out in the first frame in which every
// folder its scan reads has been read.
#pragma once

// The edit, with the row and path it was asked with (path null when none).
using FolderEdit = void (*)(int row, const char* path);

// Asks the kit for the folders of the folder table, and for extra_path at extra_depth
// besides (a folder the edit adds, or a depth it sets), then carries the edit out, at
// once when nothing needs reading. While waiting answers true the edit waits as well.
void edit_after_folder_reads(FolderEdit edit, int row = -1, const char* extra_path = nullptr,
                             int extra_depth = 0, bool (*waiting)() = nullptr);
// 1 while an edit waits for its folders.
int folder_scan_pending();
// Once a frame: asks for the folders found since, or carries the edit out.
void continue_folder_scan();
