// Move notation out and move input.
#pragma once

#include "board/game.h"

// Texts live in a static buffer that the next call overwrites.
const char *format_move_long(move_t move);
const char *format_move_short(move_t move);
bool play_input_move(game_t *game, const char *text);
