// Opening the files the engine reads (position files, variant files).
#pragma once

#include <cstdio>

// Opens a path for reading only when it names a regular file; null for
// anything else. A FIFO or a device is refused without blocking on the open.
std::FILE *open_regular_file(const char *path);
