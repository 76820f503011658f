// Move notation out and move input.
#pragma once

#include "board/game.h"

// Each formatter writes into a static buffer of its own that its next call
// overwrites.
const char *format_move_long(move_t move);
const char *format_move_short(move_t move);
// The long form as the thinking lines write it: in the engine's letters, or
// where a GUI names some pieces otherwise, for each letter of `from` the one
// at the same place in `to` (set_thinking_letters; none restores the engine's).
const char *format_move_thinking(move_t move);
void set_thinking_letters(const char *from, const char *to);
// The character that stands for the first rank in square names: '0' where the
// GUI's names count ranks from 0 (xboard, more than 9 ranks), else '1'.
char square_rank_base(const game_t *game);
// Reads the square at text[*pos] (file letter, rank number) and moves *pos
// behind it; -1 when the text names no square of a width x height board.
int read_square(const char *text, size_t len, size_t *pos, char base, int width, int height);
// Plays a legal move typed in coordinate notation; false (the position
// unchanged) for anything else, with the moves listed on standard error
// unless the text was empty or only lacked an acceptable promotion letter.
bool play_input_move(game_t *game, const char *text);
