// Variant configuration file: the names it offers and the reader of one variant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/game.h"
#include "board/movedesc.h"

// Path of the configuration file (owned, malloc'ed; set by the front end).
extern char *config_path;
// Names read from configuration files; only ever appended to.
extern std::vector<std::string> file_variant_names;
extern int file_variant_count;
// Entry of file_variant_names that setup_file_variant builds.
extern int file_variant_index;

// One piece description while its lines are read.
struct file_piece_t {
    bitboard128_t special_zone;
    bitboard128_t promotion_zone;
    char *name;
    char *notation;
    char *symbols;
    char *promotion_letters;
    move_desc_t move;
    move_desc_t capture;
    move_desc_t special;
    uint32_t flags;
    int32_t value;
    uint8_t has_capture;
};

// Appends the "Variant:" names of a configuration file; an unreadable file adds none.
void read_variant_names(const char *path);
// The entry of file_variant_names equal to name (the later of equal ones), or -1.
int find_file_variant(const char *name);
// A new record built from the first section whose "Variant:" line holds name, or null.
game_t *load_variant_file(const char *path, const char *name);
// Adds the piece type a description gives (if it can be added) and releases its strings.
void add_file_piece(game_t *game, file_piece_t *piece);
// The set-up of the chosen file variant: entry file_variant_index from config_path.
game_t *setup_file_variant();
