/*
 * Judges a move by the material it nets once both sides have captured in turn on its landing
 * square, each free to stop when going on would cost it. The exchange is played on a local copy of
 * the board, so the game record stays untouched. The move's own balance comes first, then the
 * attackers of the landing square are gathered once, then captures are simulated and their gains
 * folded back to the first entry. The code is templated on the bitboard type, and the public entry
 * picks the width from the board's size flag.
 */
#include "search/see.h"

#include "board/attacks.h"
#include "board/geometry.h"
#include "board/move.h"
#include "board/movedesc.h"

namespace {

// Line bit of each direction N, NE, E, SE, S, SW, W, NW.
constexpr uint32_t DIRECTION_LINE[8] = {LINE_V, LINE_D, LINE_H, LINE_A, LINE_V, LINE_D, LINE_H, LINE_A};

int field_value(const rules_t *r, uint32_t f) { return r->value[field_type(f)]; }

// The square one step from sq in direction d, or -1 off the board.
template <class BB> int step_from(int sq, int d, int squares) {
    // The wrap mask holds the squares that may step in d without crossing an edge; the range test
    // below catches what the mask lets through.
    if (!bb_has(geo<BB>::wrap(d), sq)) return -1;
    int to = sq + geo<BB>::delta(d);
    return to >= 0 && to < squares ? to : -1;
}

// Leaves piece_at stale on purpose of the callers: occupancy is read from the side bitboards, and
// the exchange still reads the type on dest between lifts.
template <class BB> void lift(board_t *b, int type, int side, int sq) {
    BB bit = bb_square<BB>(sq);
    b->side_pieces.at<BB>(side) &= ~bit;
    b->type_pieces.at<BB>(type) &= ~bit;
}

template <class BB> void put(board_t *b, int type, int side, int sq) {
    BB bit = bb_square<BB>(sq);
    b->side_pieces.at<BB>(side) |= bit;
    b->type_pieces.at<BB>(type) |= bit;
    b->piece_at[sq] = uint8_t(type);
}

// Pieces of both sides that attack dest on the position, seen once: a piece
// uncovered later behind an attacker does not join.
template <class BB> BB find_attackers(const board_t *b, int dest, int squares) {
    const rules_t *r = b->rules;
    const BB occupied = b->side_pieces.template at<BB>(0) | b->side_pieces.template at<BB>(1);
    BB found{};

    // Slides reach dest from the first piece along each ray, hops from the second.
    for (int d = 0; d < 8; d++) {
        // Walking backwards from dest finds pieces that would travel in d to reach it: for d = 0
        // (N) the walk goes S.
        int back = (d + 4) & 7;
        int sq = dest, seen = 0;
        while (seen < 2 && (sq = step_from<BB>(sq, back, squares)) >= 0) {
            if (!bb_has(occupied, sq)) continue;
            uint32_t cap = r->capture[b->piece_at[sq]];
            uint32_t line = DIRECTION_LINE[d];
            if (seen == 0 ? (cap & line) : (cap & (line << 4))) found |= bb_square<BB>(sq);
            seen++;
        }
    }

    // Steps and leaps are tested only for occupied squares in this set, one piece type at a time
    // so that each capture descriptor is read once.
    BB candidates = occupied & geo<BB>::super_piece(dest) & ~bb_square<BB>(dest);
    while (bb_any(candidates)) {
        int t = b->piece_at[bb_first(candidates)];
        BB group = candidates & b->type_pieces.template at<BB>(t);
        candidates &= ~group;
        const move_desc_t cap = r->capture[t];

        // A stepper counts only from the square one step away.
        if (cap & MD_STEP) {
            step_desc_t desc = step_desc[md_step_slot(cap)];
            for (int d = 0; d < 8; d++) {
                if (!((desc >> (3 * d)) & 7)) continue;
                int from = step_from<BB>(dest, (d + 4) & 7, squares);
                // Stepping forward again must land on dest, which rejects a pair of squares joined
                // in one direction only.
                if (from >= 0 && step_from<BB>(from, d, squares) == dest && bb_has(group, from))
                    found |= bb_square<BB>(from);
            }
        }

        if (cap & MD_LEAP) {
            // each piece captures by its own leaps, a side-dependent leaper by its side's table
            for (int side = 0; side < 2; side++) {
                const int side_table = leap_side(cap, side);
                BB pieces = group & b->side_pieces.template at<BB>(side);
                while (bb_any(pieces)) {
                    int sq = bb_pop(pieces);
                    // Leaps are generated from the piece's square, not from dest, because a leap
                    // need not work in reverse.
                    if (bb_has(leap_set<BB>(cap, sq, side_table, occupied), dest)) found |= bb_square<BB>(sq);
                }
            }
        }
    }
    return found;
}

template <class BB> int exchange(const game_t *game, move_t move) {
    board_t copy = game->board;
    const rules_t *r = copy.rules;
    const int squares = is_large_v<BB> ? board_width * board_height : 64;
    const int pickups = move_pickups(move), drops = move_drops(move);
    const int mover = copy.side_to_move ? 1 : 0;

    // Every attacker can recapture once, plus the move itself and the last gain.
    int gain[MAX_SQUARES + 2];
    // The sum is side 0's material change; it is negated below when side 1 moves. A promotion
    // counts through its differing pickup and drop types.
    int sum = 0;
    for (int i = 0; i < pickups; i++) {
        uint32_t f = move_field(move, i);
        sum += field_side(f) ? field_value(r, f) : -field_value(r, f);
    }
    for (int i = pickups; i < pickups + drops; i++) {
        uint32_t f = move_field(move, i);
        sum += field_side(f) ? -field_value(r, f) : field_value(r, f);
    }
    gain[0] = mover ? -sum : sum;
    // A pawn of 100 taking a rook of 500 returns 500 here, with no replies played, so a result can
    // be larger than the full exchange would give.
    if (field_value(r, move_field(move, 0)) < gain[0]) return gain[0];
    if (drops == 0) return gain[0];  // nothing lands: no square to fight over

    const int dest = field_square(move_field(move, pickups));
    if (dest >= squares) return gain[0];
    // The move is played before attackers are sought, so a piece it uncovers does count.
    for (int i = 0; i < pickups; i++) {
        uint32_t f = move_field(move, i);
        lift<BB>(&copy, field_type(f), field_side(f), field_square(f));
    }
    for (int i = pickups; i < pickups + drops; i++) {
        uint32_t f = move_field(move, i);
        if (field_square(f) < squares) put<BB>(&copy, field_type(f), field_side(f), field_square(f));
    }
    int side = (move & MOVE_KEEP_SIDE) ? mover : next_side[mover];

    BB attackers = find_attackers<BB>(&copy, dest, squares);
    if (bb_empty(attackers)) return gain[0];

    int k = 0;
    for (;;) {
        // Entry k + 1 is what the side to capture nets if the exchange stops after its capture. It
        // is written before an attacker is known to exist; if none does, k stays put and the entry
        // is never read.
        gain[k + 1] = r->value[copy.piece_at[dest]] - gain[k];
        BB own = attackers & copy.side_pieces.template at<BB>(side);
        if (bb_empty(own)) break;
        int capturer = -1;
        BB from_set{};
        for (int i = 0; i < r->num_types && capturer < 0; i++) {
            int t = r->value_order[i];
            from_set = own & copy.type_pieces.template at<BB>(t);
            if (bb_any(from_set)) capturer = t;
        }
        if (capturer < 0) break;
        int from = bb_first(from_set);
        lift<BB>(&copy, capturer, side, from);
        // The owner of the piece on dest is not tracked, so it is lifted for both sides; clearing
        // an unset bit changes nothing. This must precede put, which overwrites piece_at.
        lift<BB>(&copy, copy.piece_at[dest], 0, dest);
        lift<BB>(&copy, copy.piece_at[dest], 1, dest);
        put<BB>(&copy, capturer, side, dest);
        attackers &= ~bb_square<BB>(from);
        side = next_side[side];
        k++;
    }
    // Each side keeps the worse of its gain and the opponent's best reply. A knight of 300 takes a
    // pawn of 100 guarded by a pawn: gain[0] = 100, gain[1] = 300 - 100 = 200, so gain[0] becomes
    // -200.
    for (int j = k - 1; j >= 0; j--)
        if (-gain[j + 1] < gain[j]) gain[j] = -gain[j + 1];
    return gain[0];
}

}  // namespace

int evaluate_exchange(game_t *game, move_t move) {
    if (game->board.large) return exchange<bitboard128_t>(game, move);
    return exchange<bitboard64_t>(game, move);
}
