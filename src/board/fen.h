// Positions in FEN, with holdings, rook-file castling and en-passant victims.
#pragma once

#include "board/game.h"

void parse_fen(game_t *game, const char *text);
