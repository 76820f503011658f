// Built-in variants on 10x8 and 10x10 boards.
#include "board/castle.h"
#include "board/geometry.h"
#include "board/pieces.h"
#include "variants/builtin.h"
#include "variants/builtin_common.h"
#include "variants/setup.h"

using namespace builtin;

namespace {

// Both castlings of both sides; squares on the first rank, by file.
void define_castlings(game_t *game, int king_file, int short_to, int long_to) {
    // Square numbers run along the ranks, so on a 10x8 board last is 70. Capablanca's call (5, 8,
    // 2) gives White king 5 to 8 with the rook on 9 and 5 to 2 with the rook on 0; Black gets 75
    // to 78 with 79 and 75 to 72 with 70. Width and height are globals, so new_record must have
    // run first.
    const int last = (board_height - 1) * board_width;
    for (int side = 0; side < 2; side++) {
        int base = side ? last : 0;
        define_castle(game->large, side, base + king_file, base + short_to, base + board_width - 1);
        define_castle(game->large, side, base + king_file, base + long_to, base);
    }
}

}  // namespace

game_t *setup_capablanca() {
    game_t *game = new_record(10, 8);
    if (!game) return nullptr;
    chess_pieces_t p = add_chess_pieces(game);
    // Compound pieces are the union of two descriptors that add_chess_pieces has returned, so
    // nothing is compiled again.
    add_plain_piece(game, p.knight | p.bishop, "Archbishop", "A,a", "A");
    add_plain_piece(game, p.knight | p.rook, "Chancellor", "C,c", "C");
    add_king(game, PF_ROYAL | PF_CASTLE);
    add_pawns(game, PF_SET_EP | PF_TAKE_EP, rank_zone(7), rank_zone(0), "QACRBN");
    set_double_steps(game, 1, 6);
    set_value_by_letter(game, 'Q', 950);
    set_value_by_letter(game, 'C', 875);
    set_value_by_letter(game, 'A', 825);
    set_value_by_letter(game, 'R', 475);
    set_value_by_letter(game, 'B', 350);
    set_value_by_letter(game, 'N', 275);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);
    define_castlings(game, 5, 8, 2);
    finish_variant_setup(game);
    store_strings(game, "rnabqkbcnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNABQKBCNR w KQkq -", nullptr,
                  "Capablanca chess");
    return game;
}

game_t *setup_gothic() {
    // Gothic differs from Capablanca chess in the start array alone. The castlings stay valid
    // because both arrays have the king on file index 5 and rooks in the corners; an array that
    // moved either would need its own define_castlings call.
    game_t *game = setup_capablanca();
    if (!game) return nullptr;
    replace_string(&game->start_fen, "rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq -");
    replace_string(&game->variant_name, "Capablanca chess (Gothic)");
    return game;
}

game_t *setup_janus() {
    game_t *game = new_record(10, 8);
    if (!game) return nullptr;
    chess_pieces_t p = add_chess_pieces(game);
    add_plain_piece(game, p.knight | p.bishop, "Janus", "J,j", "J");
    add_king(game, PF_ROYAL | PF_CASTLE);
    add_pawns(game, PF_SET_EP | PF_TAKE_EP, rank_zone(7), rank_zone(0), "QJRBN");
    set_double_steps(game, 1, 6);
    set_value_by_letter(game, 'Q', 950);
    set_value_by_letter(game, 'J', 850);
    set_value_by_letter(game, 'R', 475);
    set_value_by_letter(game, 'B', 350);
    set_value_by_letter(game, 'N', 300);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);
    // The king stands on file index 4 and travels four files to 8 on the right but three files to
    // 1 on the left. The short_to argument therefore carries the longer walk.
    define_castlings(game, 4, 8, 1);
    finish_variant_setup(game);
    store_strings(game, "rjnbkqbnjr/pppppppppp/10/10/10/10/PPPPPPPPPP/RJNBKQBNJR w KQkq -", nullptr,
                  "Janus chess");
    // Janus players name the castling towards the j-file the long one.
    castle_short_name = "O-O-O";
    castle_long_name = "O-O";
    return game;
}

game_t *setup_grand() {
    game_t *game = new_record(10, 10);
    if (!game) return nullptr;
    rules_t *rules = &game->rules;
    chess_pieces_t p = add_chess_pieces(game);
    add_plain_piece(game, p.knight | p.bishop, "Cardinal", "C,c", "C");
    add_plain_piece(game, p.knight | p.rook, "Marshal", "M,m", "M");
    add_king(game, PF_ROYAL);
    // Promotion is possible on any of the last three ranks, not just the last one. The double step
    // starts from rank index 2 for White and 7 for Black, because the pawns stand on the third
    // rank from each edge.
    add_pawns(game, PF_SET_EP | PF_TAKE_EP, ranks_zone(7, 9), ranks_zone(0, 2), "QMCRBN");
    set_double_steps(game, 2, 7);
    // At most one of each compound and queen, two of each minor piece and rook.
    for (int side = 0; side < 2; side++)
        for (int t = 0; t < rules->num_types; t++) {
            // The type is recognised by its symbol string, such as "Q,q". Testing the capital
            // alone is enough, since these types are shared by both sides; the outer loop then
            // stores the limit once per side. Pawns and king match neither test and keep the limit
            // they had.
            const char *s = rules->symbols[t];
            bool single = false, pair = false;
            for (; *s; s++) {
                single |= *s == 'Q' || *s == 'M' || *s == 'C';
                pair |= *s == 'R' || *s == 'N' || *s == 'B';
            }
            if (single) rules->max_count[t][side] = 1;
            if (pair) rules->max_count[t][side] = 2;
        }
    set_value_by_letter(game, 'Q', 950);
    set_value_by_letter(game, 'M', 875);
    set_value_by_letter(game, 'C', 825);
    set_value_by_letter(game, 'R', 475);
    set_value_by_letter(game, 'B', 350);
    set_value_by_letter(game, 'N', 275);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);
    finish_variant_setup(game);
    // xboard's table has the cardinal's move at place 8 and the marshal's at 9
    store_strings(game, "r8r/1nbqkmcbn1/pppppppppp/10/10/10/10/PPPPPPPPPP/1NBQKMCBN1/R8R w - -",
                  "(PNBRQ..CM............Kpnbrq..cm............k)", "Grand chess");
    return game;
}

game_t *setup_indian_grand() {
    game_t *game = new_record(10, 10);
    if (!game) return nullptr;
    chess_pieces_t p = add_chess_pieces(game);
    // The Amazon takes the knight's leap from p but compiles its slides anew, in all four line
    // directions at once.
    add_plain_piece(game, p.knight | parse_slide_hop_move("slide (H,V,D,A)"), "Amazon", "A,a", "A");
    add_plain_piece(game, p.knight | p.bishop, "Cardinal", "C,c", "C");
    add_plain_piece(game, p.knight | p.rook, "Marshal", "M,m", "M");
    add_king(game, PF_ROYAL | PF_CASTLE);
    // Pawns have no double step and no en passant here, and the Queen is their one promotion
    // choice, available on any of the last three ranks. The amazon and the other compounds cannot
    // be gained by promotion.
    add_pawns(game, 0, ranks_zone(7, 9), ranks_zone(0, 2), "Q");
    set_value_by_letter(game, 'A', 1150);
    set_value_by_letter(game, 'Q', 950);
    set_value_by_letter(game, 'M', 875);
    set_value_by_letter(game, 'C', 825);
    set_value_by_letter(game, 'R', 475);
    set_value_by_letter(game, 'B', 350);
    set_value_by_letter(game, 'N', 275);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);
    finish_variant_setup(game);
    // the marshal at xboard's place 9; the amazon, which xboard lacks, at
    // place 10 (see Amazon chess)
    store_strings(game, "rnbqkacbnr/ppppmmpppp/4pp4/10/10/10/10/4PP4/PPPPMMPPPP/RNBCAKQBNR w - -",
                  "(PNBRQ..CMA...........Kpnbrq..cma...........k)", "Indian Grand chess");
    return game;
}
