/*
 * Wraps the steps that variant set-ups repeat: making a record, declaring pieces from move texts,
 * and turning ranks or files into zones. new_record has to run first, because the zone helpers
 * read the board_width and board_height of the current geometry. Pieces must be declared before
 * set_double_steps, which finds the pawns by letter. The strings stored at the end are owned
 * copies, so a set-up built on another one can replace them.
 */
#include "variants/builtin_common.h"

#include <cstdlib>

#include "board/geometry.h"
#include "board/pieces.h"
#include "variants/setup.h"

namespace builtin {

bitboard128_t ranks_zone(int first, int last) {
    bitboard128_t zone;
    // A last beyond the board is cut off by the height test, and a first above last gives an empty
    // zone. On an 8-wide board rank 1 yields squares 8 to 15.
    for (int r = first; r <= last && r < board_height; r++)
        for (int f = 0; f < board_width; f++) zone |= bb_square<bitboard128_t>(r * board_width + f);
    return zone;
}

// The mask 0x38 has bits 3 to 5 set and so selects files d to f on every rank. Bits at or above
// board_width are not looked at.
bitboard128_t files_zone(unsigned file_mask) {
    bitboard128_t zone;
    for (int r = 0; r < board_height; r++)
        for (int f = 0; f < board_width; f++)
            if (file_mask >> f & 1) zone |= bb_square<bitboard128_t>(r * board_width + f);
    return zone;
}

game_t *new_record(int width, int height) {
    game_t *game = new_variant_record();
    if (!game) return nullptr;
    init_board_geometry(game, width, height);
    // The slot counters are global and still count the previous variant's pieces until they are
    // reset here, so this must precede the first piece.
    reset_piece_slots();
    return game;
}

void add_plain_piece(game_t *game, move_desc_t d, const char *name, const char *symbols, const char *notation,
                     uint8_t flags) {
    // The same descriptor serves as move and as capture, and NO_ZONE with empty letters leaves the
    // piece without promotion.
    add_piece_type(game, d, d, flags, NO_ZONE, "", name, symbols, notation);
}

move_desc_t add_knight(game_t *game, uint8_t flags) {
    move_desc_t d = parse_leap_move("leap (2,1)");
    add_plain_piece(game, d, "Knight", "N,n", "N", flags);
    return d;
}

move_desc_t add_bishop(game_t *game) {
    move_desc_t d = parse_slide_hop_move("slide (D,A)");
    add_plain_piece(game, d, "Bishop", "B,b", "B");
    return d;
}

move_desc_t add_rook(game_t *game, const char *name) {
    move_desc_t d = parse_slide_hop_move("slide (H,V)");
    add_plain_piece(game, d, name, "R,r", "R");
    return d;
}

move_desc_t add_queen(game_t *game) {
    move_desc_t d = parse_slide_hop_move("slide (H,V,D,A)");
    add_plain_piece(game, d, "Queen", "Q,q", "Q");
    return d;
}

move_desc_t add_king(game_t *game, uint8_t flags) {
    move_desc_t d = parse_leap_move("leap (0,1)|(1,1)");
    add_plain_piece(game, d, "King", "K,k", "K", flags);
    return d;
}

void add_white_pawn(game_t *game, uint8_t flags, bitboard128_t zone, const char *letters) {
    move_desc_t move = parse_step_move("step N");
    move_desc_t capture = parse_step_move("step NE, NW");
    add_piece_type(game, move, capture, flags, zone, letters, "Pawn", "P", " ");
}

void add_black_pawn(game_t *game, uint8_t flags, bitboard128_t zone, const char *letters) {
    move_desc_t move = parse_step_move("step S");
    move_desc_t capture = parse_step_move("step SE, SW");
    // The comma in ",p" leaves White's symbol empty. Each side needs its own pawn type because the
    // steps point in opposite directions.
    add_piece_type(game, move, capture, flags, zone, letters, "Pawn", ",p", " ");
}

void add_pawns(game_t *game, uint8_t flags, bitboard128_t white_zone, bitboard128_t black_zone, const char *letters) {
    add_white_pawn(game, flags, white_zone, letters);
    add_black_pawn(game, flags, black_zone, letters);
}

chess_pieces_t add_chess_pieces(game_t *game) {
    chess_pieces_t p;
    p.knight = add_knight(game);
    p.bishop = add_bishop(game);
    p.rook = add_rook(game);
    add_queen(game);
    return p;
}

void set_double_steps(game_t *game, int white_rank, int black_rank) {
    // Both lookups fail quietly when a pawn letter is unknown, so this has to follow the pawn
    // declarations.
    set_special_by_letter(game, 'P', rank_zone(white_rank), parse_step_move("step 2N"));
    set_special_by_letter(game, 'p', rank_zone(black_rank), parse_step_move("step 2S"));
}

void replace_string(char **slot, const char *text) {
    // A null slot is fine for free. The text must not point into the old string, which is gone
    // before the copy is made.
    free(*slot);
    *slot = copy_string(text);
}

void store_strings(game_t *game, const char *fen, const char *piece_string, const char *name) {
    replace_string(&game->start_fen, fen);
    if (piece_string) replace_string(&game->piece_string, piece_string);
    replace_string(&game->variant_name, name);
}

}  // namespace builtin
