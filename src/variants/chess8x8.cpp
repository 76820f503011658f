// Built-in 8x8 variants whose armies are those of orthodox chess or close to them.
#include "board/geometry.h"
#include "board/pieces.h"
#include "variants/builtin.h"
#include "variants/builtin_common.h"
#include "variants/setup.h"

using namespace builtin;

// Royalty is a flag, not a property of the piece: the Knight carries PF_ROYAL and PF_CASTLE here,
// while the King is declared with no flags and so is an ordinary piece that pawns may promote to.
game_t *setup_knightmate() {
    game_t *game = new_record(8, 8);
    if (!game) return nullptr;
    add_knight(game, PF_ROYAL | PF_CASTLE);
    add_bishop(game);
    add_rook(game);
    add_queen(game);
    add_king(game, 0);
    add_pawns(game, PF_SET_EP | PF_TAKE_EP, rank_zone(7), rank_zone(0), "QRBK");
    set_double_steps(game, 1, 6);
    set_value_by_letter(game, 'Q', 950);
    set_value_by_letter(game, 'R', 500);
    set_value_by_letter(game, 'B', 325);
    // The royal Knight does not sort beside the bishop: finish_analysis orders it by 320 + 16000 =
    // 16320, after the queen's 950.
    set_value_by_letter(game, 'N', 320);
    set_value_by_letter(game, 'K', 220);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);
    finish_variant_setup(game);
    store_strings(game, "rkbqnbkr/pppppppp/8/8/8/8/PPPPPPPP/RKBQNBKR/ w KQkq -", nullptr, "Knightmate");
    return game;
}

game_t *setup_berolina() {
    game_t *game = new_record(8, 8);
    if (!game) return nullptr;
    add_chess_pieces(game);
    add_king(game, PF_ROYAL | PF_CASTLE);
    // The orthodox pawn turned round: diagonal steps move, the straight step captures. Since the
    // two descriptors differ, the type goes through add_piece_type; add_plain_piece takes one
    // descriptor for both.
    move_desc_t move = parse_step_move("step NE, NW");
    move_desc_t capture = parse_step_move("step N");
    add_piece_type(game, move, capture, PF_SET_EP | PF_TAKE_EP, rank_zone(7), "QRBN", "Pawn", "P", " ");
    move = parse_step_move("step SE, SW");
    capture = parse_step_move("step S");
    add_piece_type(game, move, capture, PF_SET_EP | PF_TAKE_EP, rank_zone(0), "QRBN", "Pawn", ",p", " ");
    // The double step is diagonal too. The pawn's move and capture descriptors differ, so
    // set_special_by_letter keeps its bit in special_capture_types clear and the double step does
    // not capture.
    set_special_by_letter(game, 'P', rank_zone(1), parse_step_move("step 2NE,2NW"));
    set_special_by_letter(game, 'p', rank_zone(6), parse_step_move("step 2SE,2SW"));
    set_value_by_letter(game, 'Q', 950);
    set_value_by_letter(game, 'R', 500);
    set_value_by_letter(game, 'B', 325);
    set_value_by_letter(game, 'N', 320);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);
    finish_variant_setup(game);
    store_strings(game, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", nullptr, "Berolina chess");
    return game;
}

game_t *setup_amazon() {
    game_t *game = new_record(8, 8);
    if (!game) return nullptr;
    move_desc_t knight = add_knight(game);
    add_bishop(game);
    add_rook(game);
    // The knight's descriptor is reused and joined with slides in all directions. This variant
    // declares no Queen, so the promotion choices below start with A and no value is set for Q.
    move_desc_t amazon = knight | parse_slide_hop_move("slide (H,V,D,A)");
    add_plain_piece(game, amazon, "Amazon", "A,a", "A");
    add_king(game, PF_ROYAL | PF_CASTLE);
    add_pawns(game, PF_SET_EP | PF_TAKE_EP, rank_zone(7), rank_zone(0), "ARBN");
    set_double_steps(game, 1, 6);
    set_value_by_letter(game, 'A', 1200);
    set_value_by_letter(game, 'R', 500);
    set_value_by_letter(game, 'B', 325);
    set_value_by_letter(game, 'N', 320);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);
    finish_variant_setup(game);
    // xboard has no amazon; its place 10 moves plainly without legality
    // testing, where the lion's place reads moves as two legs and drops pieces
    store_strings(game, "rnbakbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBAKBNR w KQkq -",
                  "(PNBR.....A...........Kpnbr.....a...........k)", "Amazon chess");
    return game;
}

game_t *setup_maharaja() {
    game_t *game = new_record(8, 8);
    if (!game) return nullptr;
    add_chess_pieces(game);
    move_desc_t maharaja = parse_slide_hop_move("slide (H,V,D,A)");
    maharaja |= parse_leap_move("leap (2,1)");
    // Both sides share one list of types, so two royal types exist here, M and K; the start
    // position decides who owns which. White has only the M on e1, Black the orthodox army with
    // its k. M sorts by 1200 + 16000 = 17200.
    add_plain_piece(game, maharaja, "Maharaja", "M,m", "M", PF_ROYAL);
    add_king(game, PF_ROYAL | PF_CASTLE);
    // White has no pawns to promote; the black pawns get the real game's
    // choices, since without any a pawn could never reach its last rank.
    add_white_pawn(game, 0, rank_zone(7), "");
    add_black_pawn(game, 0, rank_zone(0), "QRBN");
    set_double_steps(game, 1, 6);
    set_value_by_letter(game, 'M', 1200);
    set_value_by_letter(game, 'Q', 950);
    set_value_by_letter(game, 'R', 500);
    set_value_by_letter(game, 'B', 325);
    set_value_by_letter(game, 'N', 320);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);
    finish_variant_setup(game);
    store_strings(game, "rnbqkbnr/pppppppp/8/8/8/8/8/4M3/ w KQkq -", "(.....................Mpnbrq................k)",
                  "Maharaja and the Sepoys");
    return game;
}

game_t *setup_pocket_knight() {
    // Orthodox chess with one knight per side in hand. The types, values, castlings and tables
    // come finished from setup_normal, so only the strings and has_holdings change. The drop masks
    // stay as new_variant_record set them: every square for both sides.
    game_t *game = setup_normal();
    if (!game) return nullptr;
    replace_string(&game->start_fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Nn] w KQkq -");
    replace_string(&game->piece_string, "(PNBRQ................Kpnbrq................k) 8x8+2");
    replace_string(&game->variant_name, "Pocket Knight Chess");
    game->board.has_holdings = 1;
    return game;
}

game_t *setup_spartan() {
    game_t *game = new_record(8, 8);
    if (!game) return nullptr;
    const move_desc_t knight = add_chess_pieces(game).knight;
    add_king(game, PF_ROYAL | PF_CASTLE);
    add_white_pawn(game, 0, rank_zone(7), "QRBN");
    // The chess values go in before the Spartan types exist; no letter is shared.
    set_value_by_letter(game, 'Q', 975);
    set_value_by_letter(game, 'R', 500);
    set_value_by_letter(game, 'B', 325);
    set_value_by_letter(game, 'N', 320);
    set_value_by_letter(game, 'P', 100);

    move_desc_t general = parse_leap_move("leap (1,1)");
    general |= parse_slide_hop_move("slide (H,V)");
    add_plain_piece(game, general, "General", "G,g", "G");
    move_desc_t warlord = knight | parse_slide_hop_move("slide (D,A)");
    add_plain_piece(game, warlord, "Warlord", "W,w", "W");
    move_desc_t captain = parse_leap_move("leap (1,0)|leap (2,0)");
    add_plain_piece(game, captain, "Captain", "C,c", "C");
    move_desc_t lieutenant = parse_leap_move("leap (1,1)|(2,2)");
    move_desc_t sideways = parse_step_move("step W,E");
    // The sideways step is joined to the move descriptor only, so a Lieutenant may step to an
    // empty neighbour on its rank but captures solely with its diagonal leaps of one or two
    // squares.
    add_piece_type(game, lieutenant | sideways, lieutenant, 0, NO_ZONE, "", "Lieutenant", "L,l", "L");
    move_desc_t move = parse_step_move("step SE, SW");
    move_desc_t capture = parse_step_move("step S");
    // K is among the promotion choices, so a Black side left with one king can gain a second; the
    // max_count of 2 set below for Black's royal types belongs to this rule.
    add_piece_type(game, move, capture, 0, rank_zone(0), "KGWCL", "Hoplite", ",h", " ");

    set_value_by_letter(game, 'G', 725);
    set_value_by_letter(game, 'W', 825);
    set_value_by_letter(game, 'C', 300);
    set_value_by_letter(game, 'L', 310);
    set_value_by_letter(game, 'h', 100);
    set_value_by_letter(game, 'K', 475);
    set_special_by_letter(game, 'P', rank_zone(1), parse_step_move("step 2N"));
    // The hoplite's double move is a leap of (2,2), while the white pawn's is a step of two
    // squares north. Neither pawn type has en passant flags.
    set_special_by_letter(game, 'h', rank_zone(6), parse_leap_move("leap (2,2)"));
    // Black may have two kings.
    for (int t = 0; t < game->rules.num_types; t++)
        if (game->rules.flags[t] & PF_ROYAL) game->rules.max_count[t][1] = 2;

    // The three parts of finish_variant_setup are called singly because the hoplite's weights must
    // be written between them: after finish_analysis has derived the evaluation parameters, and
    // before finish_eval_tables builds tables from them. Written later, they would miss the
    // tables.
    finish_analysis(game);
    int hoplite = find_piece_type(&game->rules, 'h');
    if (hoplite >= 0) {
        game->rules.centre_weight[hoplite] = 2;
        game->rules.advance_weight[hoplite] = 2;
        game->rules.second_rank_weight[hoplite] = 0;
    }
    finish_eval_tables(game);
    finish_super_piece_masks(game);
    store_strings(game, "lgkcckwl/hhhhhhhh/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -", nullptr, "Spartan chess");
    return game;
}
