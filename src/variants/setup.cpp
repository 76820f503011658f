// The skeleton every variant set-up follows, and orthodox chess.
#include "variants/setup.h"

#include <algorithm>

#include "board/castle.h"
#include "board/geometry.h"
#include "board/pieces.h"
#include "board/superpiece.h"
#include "search/analysis.h"
#include "search/evalparams.h"
#include "search/evaltables.h"
#include "search/ttable.h"

// Added to a royal type's value so it sorts after every other type.
constexpr int ROYAL_SORT_BONUS = 16000;

// Gives the defaults a variant starts from; a set-up overrides them later, as Shatranj does with
// its scores. Negative mate scores mean a loss for the side concerned and 0 a draw. Null when
// allocation fails, which set-ups pass on to their caller.
game_t *new_variant_record() {
    game_t *game = allocate_game();
    if (!game) return nullptr;
    game->board.rule_flags = 0;
    game->board.has_holdings = 0;
    // every square for both sides in either width: the geometry is not known yet
    game->board.drop_mask.w128[0] = bitboard128_t(~0ull, ~0ull);
    game->board.drop_mask.w128[1] = bitboard128_t(~0ull, ~0ull);
    rules_t &r = game->rules;
    r.checkmate_score = -SCORE_MATE;
    r.stalemate_score = 0;
    r.repetition_score = 0;
    r.bare_royal_score = 0;
    r.no_pieces_score = -SCORE_MATE;
    r.flag_score = -SCORE_MATE;
    // no pawn type until the analysis names one (type 0 is a real piece)
    r.pawn_type[0] = r.pawn_type[1] = -1;
    // Only the wanted size is recorded; create_search_tables allocates the table later.
    game->tt_size = DEFAULT_TT_ENTRIES;
    return game;
}

// The counters are global, not part of a record, so this runs before a set-up compiles its first
// descriptor.
void reset_piece_slots() {
    leaper_count = 0;
    step_count = 1;  // slot 0 means "no step"
}

// The type must be declared first, as it is looked up by letter; an unknown letter changes nothing
// and returns false.
bool set_special_by_letter(game_t *game, char letter, bitboard128_t zone, move_desc_t descriptor) {
    int t = find_piece_type(&game->rules, letter);
    if (t < 0) return false;
    game->rules.special[t] = descriptor;
    // A type that captures as it moves captures as its special movement there.
    uint16_t bit = uint16_t(1u << t);
    // An orthodox pawn moves N but captures NE and NW, so its bit is cleared and the double step
    // cannot capture. An empty descriptor clears the bit as well.
    if (descriptor && game->rules.capture[t] == game->rules.move[t]) game->rules.special_capture_types |= bit;
    else game->rules.special_capture_types &= uint16_t(~bit);
    if (game->rules.special_capture_types) game->board.rule_flags |= RF_FULL_CHECK_TEST;
    // Boards beyond 64 squares keep the full 128-bit zone; on 8x8 the low half holds every square.
    if (game->large) game->rules.special_zone.at<bitboard128_t>(t) = zone;
    else game->rules.special_zone.at<bitboard64_t>(t) = zone.lo;
    return true;
}

// The set-ups ignore the result, so a letter that names no type simply leaves the value as it was.
bool set_value_by_letter(game_t *game, char letter, int16_t value) {
    int t = find_piece_type(&game->rules, letter);
    if (t < 0) return false;
    game->rules.value[t] = value;
    return true;
}

// All values and royal flags must be set before this call, because the order is computed here
// once. The count is clamped so that key and value_order stay within MAX_TYPES.
void finish_analysis(game_t *game) {
    rules_t &r = game->rules;
    int n = r.num_types < 0 ? 0 : r.num_types > MAX_TYPES ? MAX_TYPES : r.num_types;
    // royal types sort last whatever their value; equal keys keep type order
    int key[MAX_TYPES];
    for (int t = 0; t < n; t++) {
        // Spartan chess shows the need: its king is worth 475, less than the General's 725, but
        // sorts by 16475.
        key[t] = r.value[t] + ((r.flags[t] & PF_ROYAL) ? ROYAL_SORT_BONUS : 0);
        r.value_order[t] = t;
    }
    std::stable_sort(r.value_order, r.value_order + n, [&key](int32_t a, int32_t b) { return key[a] < key[b]; });
    analyse_piece_types(game);
    derive_eval_parameters(game);
}

// Reads what finish_analysis derived, so it comes second; weights adjusted by hand go in between
// the two.
void finish_eval_tables(game_t *game) {
    build_king_safety_curve();
    build_eval_tables(game);
}

void finish_variant_setup(game_t *game) {
    finish_analysis(game);
    finish_eval_tables(game);
    finish_super_piece_masks(game);
}

void finish_super_piece_masks(game_t *game) {
    build_super_piece_masks();
    mark_unmasked_attackers(game);
}

// For 8x8 boards only, with rank 0 to 7: rank 1 gives 0xff00, the squares 8 to 15.
static bitboard128_t rank64(int rank) { return bitboard128_t(0xffull << (8 * rank), 0); }

game_t *setup_normal() {
    game_t *game = new_variant_record();
    if (!game) return nullptr;
    init_board_geometry(game, 8, 8);
    reset_piece_slots();

    const bitboard128_t none{};
    move_desc_t d = parse_leap_move("leap (2,1)");
    add_piece_type(game, d, d, 0, none, "", "Knight", "N,n", "N");
    d = parse_slide_hop_move("slide (D,A)");
    add_piece_type(game, d, d, 0, none, "", "Bishop", "B,b", "B");
    d = parse_slide_hop_move("slide (H,V)");
    add_piece_type(game, d, d, 0, none, "", "Rook", "R,r", "R");
    d = parse_slide_hop_move("slide (H,V,D,A)");
    add_piece_type(game, d, d, 0, none, "", "Queen", "Q,q", "Q");
    d = parse_leap_move("leap (0,1)|(1,1)");
    add_piece_type(game, d, d, PF_ROYAL | PF_CASTLE, none, "", "King", "K,k", "K");
    d = parse_step_move("step N");
    move_desc_t c = parse_step_move("step NE, NW");
    add_piece_type(game, d, c, PF_SET_EP | PF_TAKE_EP, rank64(7), "QRBN", "Pawn", "P", " ");
    d = parse_step_move("step S");
    c = parse_step_move("step SE, SW");
    add_piece_type(game, d, c, PF_SET_EP | PF_TAKE_EP, rank64(0), "QRBN", "Pawn", ",p", " ");

    set_special_by_letter(game, 'P', rank64(1), parse_step_move("step 2N"));
    set_special_by_letter(game, 'p', rank64(6), parse_step_move("step 2S"));

    // Arguments are side, king's square, king's target and rook's square: e1 is 4, and e8 is 7 * 8
    // + 4 = 60.
    define_castle(game->large, 0, 4, 6, 7);
    define_castle(game->large, 0, 4, 2, 0);
    define_castle(game->large, 1, 60, 62, 63);
    define_castle(game->large, 1, 60, 58, 56);

    set_value_by_letter(game, 'Q', 950);
    set_value_by_letter(game, 'R', 500);
    set_value_by_letter(game, 'B', 325);
    set_value_by_letter(game, 'N', 320);
    set_value_by_letter(game, 'P', 100);
    set_value_by_letter(game, 'p', 100);

    finish_variant_setup(game);

    // The record owns its strings, so literals are copied: setup_pocket_knight later has
    // replace_string release them.
    game->start_fen = copy_string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    game->piece_string = nullptr;
    game->variant_name = copy_string("Chess");
    return game;
}
