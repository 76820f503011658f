// Built-in historic and Asian variants.
#include "board/geometry.h"
#include "board/pieces.h"
#include "variants/builtin.h"
#include "variants/builtin_common.h"
#include "variants/setup.h"

using namespace builtin;

game_t *setup_shatranj() {
    game_t *game = new_record(8, 8);
    if (!game) return nullptr;
    add_knight(game);
    add_plain_piece(game, parse_leap_move("leap (2,2)"), "Elephant", "E,e", "E");
    add_rook(game);
    add_plain_piece(game, parse_leap_move("leap (1,1)"), "Ferz", "F,f", "F");
    add_king(game, PF_ROYAL);
    // No flags and no set_double_steps call: pawns advance one square at a time, there is no en
    // passant, and the Ferz is the one promotion choice.
    add_pawns(game, 0, rank_zone(7), rank_zone(0), "F");
    set_value_by_letter(game, 'F', 150);
    set_value_by_letter(game, 'R', 500);
    set_value_by_letter(game, 'E', 200);
    set_value_by_letter(game, 'N', 320);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);
    finish_variant_setup(game);
    replace_string(&game->start_fen, "rnekfenr/pppppppp/8/8/8/8/PPPPPPPP/RNEKFENR w - -");
    // These replace the zero scores from new_variant_record. The sign is that of checkmate_score,
    // so a stalemate or a bare royal counts as a loss for the side concerned instead of a draw.
    game->rules.stalemate_score = -SCORE_MATE;
    game->rules.bare_royal_score = -SCORE_MATE;
    replace_string(&game->variant_name, "Shatranj");
    return game;
}

game_t *setup_makruk() {
    game_t *game = new_record(8, 8);
    if (!game) return nullptr;
    add_knight(game);
    // The five vectors are spelled out because the move is not symmetric: one square straight
    // ahead plus the four diagonals. The Met's "leap (1,1)" below covers all four diagonals by
    // itself.
    add_plain_piece(game, parse_leap_move("aleap (0,1)|(1,1)|(1,-1)|(-1,-1)|(-1,1)"), "Slver general", "S,s", "S");
    add_rook(game, "Boat");
    add_plain_piece(game, parse_leap_move("leap (1,1)"), "Met", "M,m", "M");
    add_king(game, PF_ROYAL);
    // White pawns start on rank index 2 and promote on index 5, three steps on; Black's go from 5
    // to 2. One rank is enough as a zone, because a pawn gains one rank per move and cannot pass
    // over it.
    add_pawns(game, 0, rank_zone(5), rank_zone(2), "M");
    set_value_by_letter(game, 'M', 150);
    set_value_by_letter(game, 'R', 500);
    set_value_by_letter(game, 'S', 250);
    set_value_by_letter(game, 'N', 320);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);
    finish_variant_setup(game);
    store_strings(game, "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - -", nullptr, "Makruk");
    return game;
}

game_t *setup_burmese() {
    game_t *game = new_record(8, 8);
    if (!game) return nullptr;
    rules_t *rules = &game->rules;
    add_knight(game);
    // The forward step is N for White and S for Black, so the Elephant needs two types, E and e.
    // Anything set by letter, such as the value and the drop zone below, has to be set for both.
    add_plain_piece(game, parse_step_move("step N,NW,NE,SW,SE"), "Elephant", "E", "E");
    add_plain_piece(game, parse_step_move("step S,NW,NE,SW,SE"), "Elephant", ",e", "E");
    add_rook(game);
    add_plain_piece(game, parse_leap_move("leap (1,1)"), "Ferz", "F,f", "F");
    add_king(game, PF_ROYAL);
    // One byte per rank, lowest rank first. White's zone is the two diagonals of the far half:
    // 0x18 is d5 and e5, 0x24 c6 and f6, 0x42 b7 and g7, 0x81 a8 and h8. Black's mirrors it from
    // d4 and e4 down to a1 and h1.
    const bitboard64_t white_zone = 0x8142241800000000ull, black_zone = 0x18244281ull;
    add_pawns(game, 0, bitboard128_t(white_zone, 0), bitboard128_t(black_zone, 0), "");
    set_value_by_letter(game, 'F', 150);
    set_value_by_letter(game, 'R', 500);
    set_value_by_letter(game, 'E', 250);
    set_value_by_letter(game, 'e', 250);
    set_value_by_letter(game, 'N', 320);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);

    finish_analysis(game);
    finish_eval_tables(game);
    const bitboard64_t back_ranks = bb_low(rank_zone(0) | rank_zone(7));
    const bitboard64_t middle = all_squares64 & ~back_ranks;
    // These zones belong to a type, not to a side, so they cover both ends of the board; drop_mask
    // below adds each side's own three ranks. For a white rook the overlap of ranks 0 and 7 with
    // ranks 0 to 2 is rank 0; for the other white pieces it is ranks 1 and 2.
    const struct { char letter; bitboard64_t zone; } drop_zones[] = {
        {'K', middle}, {'F', middle}, {'R', back_ranks}, {'E', middle}, {'e', middle}, {'N', middle},
    };
    for (const auto &z : drop_zones) {
        int t = find_piece_type(rules, z.letter);
        if (t >= 0) rules->drop_zone.at<bitboard64_t>(t) = z.zone;
    }
    game->board.drop_mask.at<bitboard64_t>(0) = bb_low(ranks_zone(0, 2));
    game->board.drop_mask.at<bitboard64_t>(1) = bb_low(ranks_zone(5, 7));
    game->board.has_holdings = 1;
    // The promotion zones have no choices; without this a pawn could never
    // step onto one of those squares (the centre pawns could never advance).
    for (int side = 0; side < 2; side++) {
        // This has to follow finish_analysis: pawn_type is -1 until the analysis names a type, and
        // the copy would then be skipped.
        int t = rules->pawn_type[side];
        if (t >= 0) rules->optional_promotion_zone.at<bitboard64_t>(t) = rules->promotion_zone.at<bitboard64_t>(t);
    }
    finish_super_piece_masks(game);

    replace_string(&game->start_fen, "8/8/4pppp/pppp4/4PPPP/PPPP4/8/8[KFRREENNkfrreenn] w - - 0 1");
    replace_string(&game->piece_string, "(PN.R.FE..............Kpn.r.fe..............k)");
    // The opposite sign to Shatranj: here the stalemated side wins.
    rules->stalemate_score = SCORE_MATE;
    game->board.rule_flags |= RF_DROPS_FIRST;
    replace_string(&game->variant_name, "Burmese chess");
    return game;
}

game_t *setup_courier() {
    game_t *game = new_record(12, 8);
    if (!game) return nullptr;
    add_knight(game);
    add_bishop(game);
    add_rook(game);
    add_plain_piece(game, parse_leap_move("leap (1,1)"), "Ferz", "F,f", "F");
    add_plain_piece(game, parse_leap_move("leap (2,2)"), "Elephant", "E,e", "E");
    move_desc_t king = add_king(game, PF_ROYAL);
    // The Man moves exactly as the King, so it reuses that descriptor; without PF_ROYAL it can be
    // captured like any other piece.
    add_plain_piece(game, king, "Man", "M,m", "M");
    add_plain_piece(game, parse_leap_move("leap (0,1)"), "Wazir", "W,w", "W");
    add_pawns(game, 0, rank_zone(7), rank_zone(0), "F");
    set_value_by_letter(game, 'R', 475);
    set_value_by_letter(game, 'B', 350);
    set_value_by_letter(game, 'M', 300);
    set_value_by_letter(game, 'N', 200);
    // W, E and F tie at 125. The stable sort in finish_analysis then keeps declaration order,
    // giving F, E, W.
    set_value_by_letter(game, 'W', 125);
    set_value_by_letter(game, 'E', 125);
    set_value_by_letter(game, 'F', 125);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);
    finish_variant_setup(game);
    store_strings(game, "rnebmk1wbenr/1ppppp1pppp1/6f5/p5p4p/P5P4P/6F5/1PPPPP1PPPP1/RNEBMK1WBENR w - -", nullptr,
                  "Courier chess");
    return game;
}

game_t *setup_xiangqi() {
    game_t *game = new_record(9, 10);
    if (!game) return nullptr;
    // The path comes first, the destination after the ampersand: one square straight, then one
    // diagonally. An occupied first square blocks the move, which the plain "leap (2,1)" of a
    // chess knight ignores.
    add_plain_piece(game, parse_leap_move("leap ((0,1)+(1,1))&(2,1)"), "Horse", "H,h", "H");
    move_desc_t elephant = parse_leap_move("leap ((1,1)+(1,1))&(2,2)");
    // Both elephants move alike, but each is confined to its own side of the river below. A zone
    // belongs to a type, so two types are needed.
    add_plain_piece(game, elephant, "Elephant", "E", "E");
    add_plain_piece(game, elephant, "Elephant", ",e", "E");
    add_plain_piece(game, parse_leap_move("leap (1,1)"), "Guard", "A,a", "G");
    add_rook(game);
    move_desc_t cannon = parse_slide_hop_move("slide (H,V)");
    add_piece_type(game, cannon, parse_slide_hop_move("hop (H,V)"), 0, NO_ZONE, "", "Cannon", "C,c", "C");
    add_plain_piece(game, parse_leap_move("leap (0,1)"), "King", "K,k", "K", PF_ROYAL);
    move_desc_t pawn = parse_leap_move("aleap (0,1)|(-1,0)|(1,0)");
    add_plain_piece(game, pawn, "Pawn", "P", " ");
    add_plain_piece(game, pawn, "Pawn", ",p", " ");

    // Palaces d1-f3 and d8-f10; the rivers split the board after rank 5.
    const unsigned palace_files = 0x38, odd_files = 0x155;
    // One zone serves both sides' guards and kings. They move one square at a time and four ranks
    // separate the palaces, so no piece can cross from one to the other.
    bitboard128_t palaces = files_zone(palace_files) & (ranks_zone(0, 2) | ranks_zone(7, 9));
    confine_piece_to_zone(game, "A", palaces);
    confine_piece_to_zone(game, "K", palaces);
    confine_piece_to_zone(game, "E", ranks_zone(0, 4));
    confine_piece_to_zone(game, "e", ranks_zone(5, 9));
    // The zone, not the descriptor, forbids sideways moves before the river. A white pawn on c4
    // may not step to d4, since file d is outside odd_files (a, c, e, g, i) and rank index 3 is
    // below 5. From c6, on rank index 5, d6 is allowed.
    confine_piece_to_zone(game, "P", files_zone(odd_files) | ranks_zone(5, 9));
    confine_piece_to_zone(game, "p", files_zone(odd_files) | ranks_zone(0, 4));

    set_value_by_letter(game, 'R', 950);
    set_value_by_letter(game, 'C', 450);
    set_value_by_letter(game, 'H', 400);
    set_value_by_letter(game, 'A', 150);
    set_value_by_letter(game, 'E', 150);
    set_value_by_letter(game, 'e', 150);
    set_value_by_letter(game, 'P', 175);
    set_value_by_letter(game, 'p', 175);
    // before the finish: the mate test reads where the confined pieces start
    store_strings(game, "rheakaehr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEAKAEHR w - - 0 1", nullptr,
                  "Chinese Chess (XiangQi)");
    finish_variant_setup(game);
    game->board.rule_flags |= RF_TABOO;
    // The stalemated side loses, as in the real game.
    game->rules.stalemate_score = -SCORE_MATE;
    game->rules.repetition_score = -SCORE_ILLEGAL;
    return game;
}
