// Variant configuration file: the names it offers and the reader of one variant.
#pragma once

#include "board/game.h"

extern char *file_variant_names[];
extern int file_variant_count;
constexpr int MAX_FILE_VARIANTS = 256;

// Appends the "Variant:" names of a configuration file.
void read_variant_names(const char *path);
