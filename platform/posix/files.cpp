// Files, directory search and the process: filled in with the posix kit.
