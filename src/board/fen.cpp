// Positions in FEN, with holdings, rook-file castling and en-passant victims.
#include "board/fen.h"

#include <cstring>

#include "board/castle.h"
#include "board/geometry.h"
#include "board/notation.h"
#include "board/pieces.h"
#include "board/random.h"
#include "board/text.h"

namespace {

// A hand never gets so full that captures could wrap its 8-bit count.
constexpr int HOLDINGS_LIMIT = 127;
// Larger clocks are all the same to the 50-move rule; the counter stays small.
constexpr int CLOCK_LIMIT = 255;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The offset indexes into text, so text must be the string the check was made from.
void report_fault(const game_t *game, fen_check_t check, const char *text) {
    if (!game->error_output || check.fault == FEN_OK) return;
    if (check.fault == FEN_UNKNOWN_PIECE)
        game->error_output("Error: unknown piece type '%c' (bad FEN %s)\n", text[check.offset], text);
    else game->error_output("Error: placement larger than the board (bad FEN %s)\n", text);
}

// Only the first symbol of a type stands for side 0; any other letter that found the type counts
// as side 1.
int side_of_letter(const rules_t *rules, int type, char c) { return rules->symbols[type][0] == c ? 0 : 1; }

// Adds to the sums and hashes instead of setting them, so the board must be cleared first and each
// square filled once; a second XOR of the same key would cancel the first. Every piece starts as
// unmoved, and the later FEN fields take that mark away again.
template <class BB> void place_piece(game_t *game, int type, int side, int sq) {
    board_t &b = game->board;
    const rules_t &r = game->rules;
    BB bit = bb_square<BB>(sq);
    b.side_pieces.at<BB>(side) |= bit;
    b.type_pieces.at<BB>(type) |= bit;
    bb_ref<BB>(b.unmoved) |= bit;
    b.piece_at[sq] = uint8_t(type);
    if (r.flags[type] & PF_ROYAL) bb_ref<BB>(b.royal) |= bit;
    uint64_t key = piece_key[type][side][sq];
    b.hash ^= key;
    if (type == r.pawn_type[side]) b.pawn_hash ^= key;
    b.material[side] += r.value[type];
    b.pst_sum += piece_square[type][side][sq];
}

// The placement walk: visit(type, side, square) for each piece, up to the
// first character that cannot be placed, so a caller can refuse a text
// before touching the game.
template <class BB, class Visit>
fen_check_t walk_placement(const rules_t *rules, const char *text, const char *&p, Visit &&visit) {
    const int w = geo<BB>::width(), h = geo<BB>::height();
    // FEN lists the top rank first, so the walk goes down from h - 1 while the files go up.
    int rank = h - 1, file = 0;
    auto fault = [&](fen_fault_t kind) { return fen_check_t{kind, size_t(p - text)}; };
    for (; *p && !is_space(*p) && *p != '['; p++) {
        char c = *p;
        if (c == '/') {
            if (rank == 0) {
                // a "/" behind the last rank ends the walk; a rank behind it does not fit
                if (!p[1] || is_space(p[1]) || p[1] == '[') {
                    p++;
                    return {};
                }
                return fault(FEN_OVERSIZE);
            }
            rank--;
            file = 0;
            continue;
        }
        if (is_digit(c)) {
            int run = c - '0';
            // A 1 followed by a digit is a two-digit run: "12" skips twelve files. Other digits
            // stand alone, so "23" skips two and then three. The loop's own p++ steps over the
            // second digit.
            if (c == '1' && is_digit(p[1])) run = 10 + (*++p - '0');
            // Reaching w exactly is a full rank; only going past it is a fault. A rank that ends
            // early leaves its remaining files empty.
            if (file + run > w) return fault(FEN_OVERSIZE);
            file += run;
            continue;
        }
        int type = find_piece_type(rules, c);
        if (type < 0) return fault(FEN_UNKNOWN_PIECE);
        if (file >= w) return fault(FEN_OVERSIZE);
        visit(type, side_of_letter(rules, type, c), rank * w + file);
        file++;
    }
    return {};
}

// The hand in brackets: visit(type, side) for each letter of a known type.
template <class Visit> void walk_holdings(const rules_t *rules, const char *&p, Visit &&visit) {
    // Without a bracket p stays where it is. Unknown letters are skipped without a fault, and a
    // missing closing bracket makes the hand run to the end of the text.
    if (*p != '[') return;
    for (p++; *p && *p != ']'; p++) {
        int type = find_piece_type(rules, *p);
        if (type >= 0) visit(type, side_of_letter(rules, type, *p));
    }
    if (*p == ']') p++;
}

void read_holdings(game_t *game, const char *&p) {
    walk_holdings(&game->rules, p, [game](int type, int side) {
        uint8_t &count = game->board.holdings[type][side];
        // Letters beyond the limit are dropped, so the count stays at 127.
        if (count < HOLDINGS_LIMIT) count++;
    });
}

// King and rook squares of a wing, as the set-up defined it.
template <class BB> BB short_pieces(int side) {
    if constexpr (is_large_v<BB>) return castle_short_pieces128[side];
    else return castle_short_pieces64[side];
}
template <class BB> BB long_pieces(int side) {
    if constexpr (is_large_v<BB>) return castle_long_pieces128[side];
    else return castle_long_pieces64[side];
}

// Wing index: side * 2 + (0 short, 1 long).
template <class BB> BB wing_pieces(int wing) { return wing & 1 ? long_pieces<BB>(wing >> 1) : short_pieces<BB>(wing >> 1); }

// Castling rights are kept as marks in the unmoved set. All royal pieces lose their mark first and
// regain it only through a letter, so a side without letters has no unmoved king.
template <class BB> void read_castling(game_t *game, const char *&p) {
    board_t &b = game->board;
    const int w = geo<BB>::width(), h = geo<BB>::height();
    BB &unmoved = bb_ref<BB>(b.unmoved);
    const BB royal = bb_ref<BB>(b.royal);
    unmoved &= ~royal;
    // Collected apart from unmoved and merged after the loop, because each rook-file letter clears
    // marks of its whole side. Merged at once, the A of "HA" would wipe out what the H had
    // granted.
    BB marks{};
    bool given[4] = {false, false, false, false};
    for (; *p && !is_space(*p); p++) {
        char c = *p;
        // These four letters are tested first, so k and q never name a file, however wide the
        // board is.
        int wing = c == 'K' ? 0 : c == 'Q' ? 1 : c == 'k' ? 2 : c == 'q' ? 3 : -1;
        if (wing >= 0) {
            marks |= wing_pieces<BB>(wing);
            given[wing] = true;
            continue;
        }
        if (c == '-') continue;
        int side = (c >= 'A' && c <= 'Z') ? 0 : 1;
        // Upper case is folded to lower before the subtraction: 'H' gives file 7. Characters that
        // fall outside the board's files are skipped.
        int file = (side ? c : c - 'A' + 'a') - 'a';
        if (file < 0 || file >= w) continue;
        BB kings = royal & b.side_pieces.at<BB>(side);
        if (bb_empty(kings)) continue;
        int king = bb_first(kings);
        int first_rank = side ? (h - 1) * w : 0;
        int rook = first_rank + file;
        // a castling needs the king and a piece of its side on the first rank
        if (king == rook || king < first_rank || king >= first_rank + w || !bb_has(b.side_pieces.at<BB>(side), rook))
            continue;
        bool is_short = king < rook;
        int king_to = is_short ? castle_short_king_to[side] : castle_long_king_to[side];
        // Replaces the live masks of this wing, so the wing_pieces calls below already see the new
        // rook square.
        define_position_castle(side, king, king_to, rook);
        given[side * 2 + (is_short ? 0 : 1)] = true;
        unmoved &= ~b.side_pieces.at<BB>(side);
        // Clears the rook's type for both sides, so the other side's pieces of that type also need
        // a letter of their own.
        unmoved &= ~b.type_pieces.at<BB>(b.piece_at[rook]);
        marks |= bb_square<BB>(king) | bb_square<BB>(rook);
    }
    // Steps over the space that ended the field.
    if (*p) p++;
    unmoved |= marks;
    // a wing whose letter is missing is unavailable while its side castles on the other wing
    for (int side = 0; side < 2; side++) {
        int sw = side * 2, lw = sw + 1;
        // With both wings given there is nothing to remove, and with neither the king has already
        // lost its mark.
        if (given[sw] == given[lw]) continue;
        // The two wings of a side differ only in the lowest bit, so the XOR turns one into the
        // other.
        int absent = given[sw] ? lw : sw, present = absent ^ 1;
        // With only K given on the standard set-up, the long wing {0, 4} minus the short wing {4,
        // 7} leaves square 0, and that rook loses its mark. A piece that both wings use keeps it.
        unmoved &= ~(wing_pieces<BB>(absent) & ~wing_pieces<BB>(present) & ~royal);
    }
}

// The squares are named as moves name them, so a GUI that counts ranks from 0
// is read the same way in both.
template <class BB> void read_en_passant(game_t *game, const char *&p) {
    board_t &b = game->board;
    const int w = geo<BB>::width(), h = geo<BB>::height();
    // A digit here means the field was left out and the clock follows.
    if (!*p || is_digit(*p)) return;
    if (*p == '-') {
        p++;
        return;
    }
    // p moves past the whole field before the name is read, so an unreadable square does not
    // disturb the clock.
    const char *field = p;
    while (*p && !is_space(*p)) p++;
    const size_t len = size_t(p - field);
    const char base = square_rank_base(game);
    size_t pos = 0;
    const int ep = read_square(field, len, &pos, base, w, h);
    if (ep < 0) return;
    int victim;
    if (pos == len) {
        // With one square named, the victim stands one rank beyond it as seen from the side to
        // move. On an 8-wide board with side 1 to move, 20 gives 28. A result below the board is
        // negative and is refused further down.
        victim = b.side_to_move ? ep + w : ep - w;
        if (victim >= w * h) victim = -1;
    } else {
        victim = read_square(field, len, &pos, base, w, h);
    }
    if (victim < 0) return;
    // Both squares are stored together or not at all; otherwise they keep the zeros of
    // clear_board.
    b.ep_square = uint8_t(ep);
    b.ep_victim = uint8_t(victim);
}

int read_clock(const char *p) {
    int clock = 0;
    for (; is_digit(*p); p++) {
        clock = clock * 10 + (*p - '0');
        // Capping after each digit keeps the product small however long the number is: "300" goes
        // 3, 30, 255. No digits give 0.
        if (clock > CLOCK_LIMIT) clock = CLOCK_LIMIT;
    }
    return clock;
}

template <class BB> void parse_fen_for(game_t *game, const char *text) {
    board_t &b = game->board;
    const char *p = text;
    const auto place = [game](int type, int side, int sq) { place_piece<BB>(game, type, side, sq); };
    // After a fault the remaining fields are not read, so they keep their cleared values.
    if (fen_check_t check = walk_placement<BB>(&game->rules, text, p, place); check.fault != FEN_OK) {
        report_fault(game, check, text);
        return;
    }
    p = skip_spaces(p);
    read_holdings(game, p);
    p = skip_spaces(p);
    b.side_to_move = 0;
    // Any other character, or the end of the text, leaves side 0 to move.
    if (*p == 'b') {
        b.side_to_move = 1;
        b.hash ^= side_key;
    }
    if (*p) p++;
    p = skip_spaces(p);
    // A digit here means that both the castling and the en-passant fields are missing.
    if (!is_digit(*p)) read_castling<BB>(game, p);
    BB &unmoved = bb_ref<BB>(b.unmoved);
    // The castling masks may name squares where this position has no piece, so only occupied
    // squares keep a mark.
    unmoved &= b.side_pieces.at<BB>(0) | b.side_pieces.at<BB>(1);
    p = skip_spaces(p);
    read_en_passant<BB>(game, p);
    p = skip_spaces(p);
    if (game->plies) game->plies[0].reversible = read_clock(p);
    std::memset(game->repetition_count, 0, sizeof game->repetition_count);
    // Counts the starting position once, which needs the finished hash, including the side key.
    // The low 16 bits pick one of the 65536 counters.
    game->repetition_count[b.hash & 0xffff] = 1;
    // On 64-bit boards only pieces on the first and eighth ranks can stay unmoved.
    if constexpr (!is_large_v<BB>) unmoved &= 0xff000000000000ffull;
}

}  // namespace

// A null game or text changes nothing. The board has to be cleared before the placement, since
// place_piece builds on what is there.
void parse_fen(game_t *game, const char *text) {
    if (!game || !text) return;
    // rook-file rights of an earlier position do not carry over
    restore_setup_castles();
    game->ply = 0;
    clear_board(&game->board);
    std::memset(game->repetition_count, 0, sizeof game->repetition_count);
    if (game->large) parse_fen_for<bitboard128_t>(game, text);
    else parse_fen_for<bitboard64_t>(game, text);
}

// Covers the placement alone; the hand and later fields are not looked at. A null argument gives
// FEN_OK.
fen_check_t check_fen_placement(const game_t *game, const char *text) {
    if (!game || !text) return {};
    const char *p = text;
    const auto ignore = [](int, int, int) {};
    return game->large ? walk_placement<bitboard128_t>(&game->rules, text, p, ignore)
                       : walk_placement<bitboard64_t>(&game->rules, text, p, ignore);
}

// Pieces beyond capacity are left out without an error, so a result equal to capacity may mean a
// cut list. On -1 the array may already hold the pieces read before the fault.
int list_fen_pieces(const game_t *game, const char *text, fen_piece_t *pieces, int capacity) {
    if (!game || !text) return -1;
    const char *p = text;
    int n = 0;
    const auto add = [&](int type, int side, int sq) {
        if (n < capacity) pieces[n++] = {type, side, sq};
    };
    const fen_check_t check = game->large ? walk_placement<bitboard128_t>(&game->rules, text, p, add)
                                          : walk_placement<bitboard64_t>(&game->rules, text, p, add);
    if (check.fault != FEN_OK) return -1;
    p = skip_spaces(p);
    // The hand is listed letter by letter, without the limit read_holdings applies.
    walk_holdings(&game->rules, p, [&](int type, int side) { add(type, side, -1); });
    return n;
}

void report_fen_fault(const game_t *game, fen_check_t check, const char *text) {
    if (game && text) report_fault(game, check, text);
}
