// A path from the command line or dropped on the window.
#pragma once

// A media file is requested as the outside file; anything else whose part from the
// last dot is longer than 5 bytes is added as a folder in the first free slot.
void accept_path(const char* path);
