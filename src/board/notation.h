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
// Plays a legal move typed in coordinate notation; false (the position
// unchanged) for anything else, with the moves listed on standard error
// unless the text was empty or only lacked an acceptable promotion letter.
bool play_input_move(game_t *game, const char *text);
