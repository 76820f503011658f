/*
 * Plays and takes back moves by updating bitboards, hashes, material and square scores piece by
 * piece instead of recomputing them. A move is a list of pick-ups followed by drops; taking it
 * back lifts the drops and then returns the pick-ups. What these updates cannot recover goes into
 * the ply record before the change. The records also feed the repetition, perpetual-check and
 * replay code.
 */
#include "board/makemove.h"

#include "board/check.h"
#include "board/geometry.h"
#include "board/move.h"
#include "board/pieces.h"
#include "board/random.h"

namespace {

// The holdings record sits behind the piece fields: type, side, count + 2.
inline void apply_holdings(board_t *b, move_t m, int sign) {
    int fields = move_pickups(m) + move_drops(m);
    // With 2 pick-ups and 1 drop the record starts at bit 41; its top two bits, 0 to 3, mean
    // changes of -2 to 1.
    uint32_t rec = uint32_t(m >> (5 + 12 * fields)) & 0x7f;
    int count = int(rec >> 5) - 2;
    b->holdings[rec & 15][(rec >> 4) & 1] = uint8_t(b->holdings[rec & 15][(rec >> 4) & 1] + sign * count);
}

// Takes the piece of the field off its square, with all the incremental
// members; answers the square's bit.
template <class BB> inline BB lift_piece(board_t *b, const rules_t *r, uint32_t f) {
    // piece_at is not cleared, so a vacated square keeps its old type and occupancy has to be read
    // from the bitboards.
    int t = field_type(f), c = field_side(f), q = field_square(f);
    BB bit = bb_square<BB>(q);
    b->side_pieces.at<BB>(c) ^= bit;
    b->type_pieces.at<BB>(t) ^= bit;
    bb_ref<BB>(b->royal) &= ~bit;
    uint64_t key = piece_key[t][c][q];
    b->hash ^= key;
    if (t == r->pawn_type[c]) b->pawn_hash ^= key;
    b->material[c] -= r->value[t];
    b->pst_sum -= piece_square[t][c][q];
    return bit;
}

// Sets the piece of the field on its (empty) square, with all the incremental members.
template <class BB> inline void put_piece(board_t *b, const rules_t *r, uint32_t f) {
    int t = field_type(f), c = field_side(f), q = field_square(f);
    BB bit = bb_square<BB>(q);
    b->side_pieces.at<BB>(c) ^= bit;
    b->type_pieces.at<BB>(t) ^= bit;
    if (r->flags[t] & PF_ROYAL) bb_ref<BB>(b->royal) |= bit;
    b->piece_at[q] = uint8_t(t);
    uint64_t key = piece_key[t][c][q];
    b->hash ^= key;
    if (t == r->pawn_type[c]) b->pawn_hash ^= key;
    b->pst_sum += piece_square[t][c][q];
    b->material[c] += r->value[t];
}

template <class BB> void make_move_t(game_t *game, move_t m) {
    board_t *b = &game->board;
    const rules_t *r = b->rules;
    const int64_t p = game->ply;
    const int s = b->side_to_move;
    const int pickups = move_pickups(m), drops = move_drops(m);

    ply_record_t &rec = game->plies[p];
    // Unmaking rebuilds the hash by XOR; this copy is there for the backward scans for equal
    // positions.
    rec.hash = b->hash;
    rec.unmoved = b->unmoved;
    rec.ep_square = b->ep_square;
    rec.ep_victim = b->ep_victim;
    rec.castled = b->castled[s];
    rec.move = m;

    BB &unmoved = bb_ref<BB>(b->unmoved);
    // pick-ups first, so the drops never meet an occupied square
    for (int i = 0; i < pickups; i++)
        unmoved &= ~lift_piece<BB>(b, r, move_field(m, i));
    for (int i = pickups; i < pickups + drops; i++)
        put_piece<BB>(b, r, move_field(m, i));
    if (pickups == 2 && drops == 2) b->castled[s] = 1;
    if (b->has_holdings && (m & MOVE_HOLDINGS)) apply_holdings(b, m, 1);
    if (!(m & MOVE_KEEP_SIDE)) {
        b->side_to_move = next_side[s];
        b->hash ^= side_key;
    }
    // Not computed for the new side to move; code that needs the flag must set it after the move.
    b->in_check = 0;
    // Indexed by the low 16 bits, so different positions can share a counter; the side key has to
    // be in the hash already.
    game->repetition_count[b->hash & 0xffff] += 1;
    game->ply = p + 1;
    bool resets = (m & MOVE_IRREVERSIBLE) || is_capture(m) || is_promotion(m);
    game->plies[p + 1].reversible = resets ? 0 : rec.reversible + 1;
    b->ep_square = 0;
    if (m & MOVE_SET_EP) {
        int to = field_square(move_field(m, pickups));
        // The square halfway: from 12 to 28 gives 20. Without MOVE_SET_EP, ep_square is 0 and
        // ep_victim keeps a stale value.
        b->ep_square = uint8_t((field_square(move_field(m, 0)) + to) / 2);
        b->ep_victim = uint8_t(to);
    }
}

template <class BB> void unmake_move_t(game_t *game) {
    board_t *b = &game->board;
    const rules_t *r = b->rules;
    const int64_t p = --game->ply;
    // Has to precede the XORs below, while the hash still selects the counter that make_move_t
    // raised.
    game->repetition_count[b->hash & 0xffff] -= 1;
    const ply_record_t &rec = game->plies[p];
    const move_t m = rec.move;
    const int pickups = move_pickups(m), drops = move_drops(m);

    if (!(m & MOVE_KEEP_SIDE)) {
        b->side_to_move = next_side[b->side_to_move];
        b->hash ^= side_key;
    }
    // Drops come off first: after a capture the mover stands on the victim's square, which must be
    // empty before the victim returns.
    for (int i = pickups; i < pickups + drops; i++)
        lift_piece<BB>(b, r, move_field(m, i));
    for (int i = 0; i < pickups; i++)
        put_piece<BB>(b, r, move_field(m, i));
    if (b->has_holdings && (m & MOVE_HOLDINGS)) apply_holdings(b, m, -1);
    b->unmoved = rec.unmoved;
    b->ep_square = rec.ep_square;
    b->ep_victim = rec.ep_victim;
    // Indexed after the side is switched back, so it is the mover's entry.
    b->castled[b->side_to_move] = rec.castled;
}

}  // namespace

void make_move(game_t *game, move_t move) {
    if (game->board.large) make_move_t<bitboard128_t>(game, move);
    else make_move_t<bitboard64_t>(game, move);
}

void unmake_move(game_t *game) {
    // nothing to take back at the set-up position
    if (game->ply <= 0) return;
    if (game->board.large) unmake_move_t<bitboard128_t>(game);
    else unmake_move_t<bitboard64_t>(game);
}

// Counts earlier occurrences, not the current one: from ply 0, four reversible plies that shuffle
// two pieces out and back answer 1.
int32_t count_repetitions(game_t *game) {
    int64_t i = game->ply - 1;
    const ply_record_t *plies = game->plies;
    if (i < 0 || (plies[i].move & MOVE_IRREVERSIBLE)) return 0;
    int32_t count = 0;
    for (;;) {
        move_t m = plies[i].move;
        if (is_capture(m) || is_promotion(m)) return count;
        if (plies[i].hash == game->board.hash) count++;
        if (i == 0) return count;
        i--;
        if (plies[i].move & MOVE_IRREVERSIBLE) return count;
    }
}

perpetual_checks_t find_perpetual_checks(const game_t *game, bool in_check) {
    perpetual_checks_t found = {false, false};
    // [0] the side that made the last move, [1] the other; the sides alternate
    bool all_checks[2] = {true, true};
    const ply_record_t *plies = game->plies;
    for (int64_t i = game->ply - 1; i >= 0; i--) {
        const move_t m = plies[i].move;
        if (is_capture(m) || is_promotion(m) || (m & MOVE_IRREVERSIBLE)) break;
        // Move i gave check if the side to move in position i + 1 stands in check.
        const bool gave_check = i + 1 == game->ply ? in_check : plies[i + 1].in_check != 0;
        bool &all = all_checks[(game->ply - 1 - i) & 1];
        all = all && gave_check;
        // the scan runs backwards: the last match is the first occurrence
        if (plies[i].hash == game->board.hash) found = {all_checks[0], all_checks[1]};
    }
    return found;
}

void record_path_checks(game_t *game) {
    board_t *b = &game->board;
    int64_t back = game->plies[game->ply].reversible;
    // The counter runs on from its value at ply 0, so it may exceed the plies that can be taken
    // back.
    if (back > game->ply) back = game->ply;
    for (int64_t k = 0; k < back; k++) unmake_move(game);
    for (int64_t k = 0; k < back; k++) {
        game->plies[game->ply].in_check = is_in_check(b, b->side_to_move);
        // Unmaking leaves the moves in the records, so they can be replayed from there; make_move
        // does not touch the record's in_check.
        make_move(game, game->plies[game->ply].move);
    }
    game->plies[game->ply].in_check = is_in_check(b, b->side_to_move);
}
