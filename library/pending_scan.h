// A folder edit whose scan waits for the kit to read its folders, so that the window
// never waits on a disk. While it waits, the folder table and the lists stay as they
// were; the edit, scan and all, is carried out in the first frame in which every
// folder its scan reads has been read (or given up by the kit). Edits asked for
// meanwhile wait their turn and follow it in the order they were asked.
#pragma once

// The edit, with the row and path it was asked with (row -1, path null when none).
using FolderEdit = void (*)(int row, const char* path);

// Carries an edit of the folder table out now, or once the edits before it are done
// while one waits for its folders. A waiting edit keeps the folder of its row, not the
// row number: it acts on that folder wherever earlier edits have moved it, and not at
// all once it is deleted.
void folder_edit(FolderEdit edit, int row = -1, const char* path = nullptr);
// From inside an edit: asks the kit for the folders of the folder table, and for
// extra_path at extra_depth besides (a folder the edit adds, or a depth it sets), then
// carries the scanning part out, at once when nothing needs reading. While waiting
// answers true it waits as well.
void edit_after_folder_reads(FolderEdit edit, int row = -1, const char* extra_path = nullptr,
                             int extra_depth = 0, bool (*waiting)() = nullptr);
// 1 while an edit waits for its folders or edits wait their turn.
int folder_scan_pending();
// Once a frame: asks for the folders found since, or carries the edits out.
void continue_folder_scan();
