/*
 * Prints the current game's position, moves, evaluation and piece rules, and marks the targets of
 * a lifted piece for the GUI. The handlers do nothing, or print just a line end, until a game with
 * history exists. The dumps write straight to standard output, while the highlight line goes
 * through send_output. Moves and highlights both come from the shared legal_moves list, which must
 * already match the current position.
 */
#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/geometry.h"
#include "board/move.h"
#include "board/movedesc.h"
#include "board/notation.h"
#include "frontend/frontend.h"
#include "search/evaluate.h"

static bool has_game() { return current_game && current_game->history_size; }
static const char *text_or_empty(const char *s) { return s ? s : ""; }

// ---- board ----------------------------------------------------------------------

// One rank of a set: "1" for a member, "." otherwise, file a first.
template <class BB> static void put_rank(const BB &set, int rank) {
    int w = geo<BB>::width();
    for (int f = 0; f < w; f++) std::fputc(bb_has(set, rank * w + f) ? '1' : '.', stdout);
}

// Instantiated once for each bitboard width; handle_board picks the one that matches the board,
// since the sets are read at that width.
template <class BB> static void dump_board(const board_t *b, const rules_t *rules) {
    const bool large = is_large_v<BB>;
    const int h = geo<BB>::height();
    // The side to move is printed for 64-bit boards only.
    if (!large) std::fputs(b->side_to_move ? "Black to move\n" : "White to move\n", stdout);
    std::fputs("White pieces\tBlack pieces\tUnmoved pieces\tRoyal\t\tep\n", stdout);
    // Square 0 stands for no en passant square, so the set is then empty.
    BB ep = b->ep_square ? bb_square<BB>(b->ep_square) : BB{};
    // The order must follow the column titles printed above.
    const BB groups[5] = {b->side_pieces.at<BB>(0), b->side_pieces.at<BB>(1), bb_ref<BB>(b->unmoved),
                          bb_ref<BB>(b->royal), ep};
    for (int r = h - 1; r >= 0; r--) {
        for (int g = 0; g < 5; g++) {
            put_rank(groups[g], r);
            std::fputc(g < 4 ? '\t' : '\n', stdout);
        }
    }
    // only the types that exist: a missing type has no name to show
    int types = rules->num_types < 0 ? 0 : rules->num_types > MAX_TYPES ? MAX_TYPES : rules->num_types;
    // Seven types fit side by side: 16 types print as blocks of 7, 7 and 2.
    for (int first = 0; first < types; first += 7) {
        int last = first + 7 < types ? first + 7 : types;
        std::fputc('\n', stdout);
        for (int t = first; t < last; t++) {
            // A negative width pads on the right. Board width plus 2 matches a printed rank and
            // its two blanks, as the fixed 10 does for 8 files.
            if (large) std::printf("%*s", -(board_width + 2), text_or_empty(rules->name[t]));
            else std::printf("%-10s", text_or_empty(rules->name[t]));
        }
        std::fputc('\n', stdout);
        for (int r = h - 1; r >= 0; r--) {
            for (int t = first; t < last; t++) {
                put_rank(b->type_pieces.at<BB>(t), r);
                std::fputs("  ", stdout);
            }
            std::fputc('\n', stdout);
        }
    }
    if (b->has_holdings) {
        for (int side = 0; side < 2; side++) {
            std::printf("%s holdings [ ", side ? "Black" : "White");
            // Types with nothing in hand are left out, so an empty hand prints as bare brackets.
            for (int t = 0; t < types; t++)
                if (b->holdings[t][side]) std::printf("%s: %02d ", text_or_empty(rules->notation[t]), b->holdings[t][side]);
            std::fputs("]\n", stdout);
        }
    }
}

void handle_board() {
    if (!has_game()) return;
    const board_t *b = &current_game->board;
    if (b->large) dump_board<bitboard128_t>(b, &current_game->rules);
    else dump_board<bitboard64_t>(b, &current_game->rules);
}

// ---- moves, eval ------------------------------------------------------------------

void handle_moves() {
    if (has_game()) {
        std::printf("%d moves\n", legal_moves.count);
        for (int i = 0; i < legal_moves.count; i++) std::printf("%s ", format_move_long(legal_moves.moves[i]));
    }
    // Also ends the move list, so without a game the answer is an empty line.
    std::fputc('\n', stdout);
}

void handle_eval() {
    if (!has_game()) return;
    game_t *game = current_game;
    // The window spans the whole score range, from one mate score to the other, and the side to
    // move is the side evaluated.
    int16_t score = evaluate_position(game, game->board.side_to_move, -SCORE_MATE, SCORE_MATE);
    std::printf("%d\n", int(score));
}

// ---- pieceinfo --------------------------------------------------------------------

static void put_descriptor(move_desc_t d, const char *role) {
    // The tests are independent: a descriptor that both slides and leaps prints a line for each.
    if (d & MD_SLIDE) std::printf("   Slider  %08x (%s)\n", unsigned(d & MD_SLIDE), role);
    if (d & MD_HOP) std::printf("   Hopper  %08x (%s)\n", unsigned(d & MD_HOP), role);
    // A leap prints all bits above the low 16, not just those of its own mask as the other kinds
    // do.
    if (d & MD_LEAP) std::printf("   Leaper  %08x (%s)\n", unsigned(d & ~move_desc_t(0xffff)), role);
    if (d & MD_STEP) std::printf("   Stepper %08x (%s)\n", unsigned(d & MD_STEP), role);
}

void handle_pieceinfo() {
    if (!has_game()) return;
    const rules_t *r = &current_game->rules;
    int types = r->num_types < 0 ? 0 : r->num_types > MAX_TYPES ? MAX_TYPES : r->num_types;
    for (int t = 0; t < types; t++) {
        std::printf("% 2d %s %s (%s)\n", t, text_or_empty(r->name[t]), text_or_empty(r->notation[t]),
                    text_or_empty(r->symbols[t]));
        put_descriptor(r->move[t], "move");
        put_descriptor(r->capture[t], "capture");
        uint8_t f = r->flags[t];
        if (f & PF_ROYAL) std::puts("   Royal");
        if (f & PF_PAIR_BONUS) std::puts("   Pair bonus");
        if (f & PF_NO_RETURN) std::puts("   No return");
        if (f & PF_NO_MATE_ALONE) {
            std::puts("   Cannot deliver mate alone");
            bool any = false;
            for (int l = 0; l < types; l++) {
                // Only a partner that also cannot mate alone is listed, and the pair table must
                // allow the two together.
                if (!(r->flags[l] & PF_NO_MATE_ALONE) || !r->pair_mate[t][l]) continue;
                // The heading waits for the first partner, so a type without one prints no empty
                // list.
                if (!any) std::fputs("   Can deliver mate with help of ", stdout);
                any = true;
                std::printf("%s ", text_or_empty(r->notation[l]));
            }
            if (any) std::fputc('\n', stdout);
        }
        // Two separate tests, since one type may be the pawn of both sides.
        if (t == r->pawn_type[0]) std::puts("   White pawn");
        if (t == r->pawn_type[1]) std::puts("   Black pawn");
        std::printf("   King attack weight %d\n", r->king_attack_weight[t]);
    }
}

// ---- lift and highlight -------------------------------------------------------------

void send_highlight(game_t *game, int square) {
    if (!game || !game->history_size) return;
    char mark[MAX_SQUARES] = {};
    for (int i = 0; i < legal_moves.count; i++) {
        move_t m = legal_moves.moves[i];
        // Field 0 gives the square the move starts from. A move that drops nothing has no target
        // to mark.
        if (field_square(move_field(m, 0)) != square || move_drops(m) == 0) continue;
        // Pick-ups come before drops in a move, so the index equal to the pick-up count is the
        // first drop: field 2 for a move with two pick-ups.
        int to = field_square(move_field(m, move_pickups(m)));
        // a capture mark wins over a plain one on the same square
        if (is_capture(m)) mark[to] = 'R';
        else if (!mark[to]) mark[to] = 'Y';
    }
    char text[4096];
    size_t n = 0;
    // Written like a FEN placement, top rank first with unmarked squares counted. On 8 files, Y on
    // the third and R on the fifth give "2Y1R3"; an unmarked rank gives "8".
    for (int r = board_height - 1; r >= 0; r--) {
        int run = 0;
        for (int f = 0; f < board_width; f++) {
            char c = mark[r * board_width + f];
            if (!c) {
                run++;
                continue;
            }
            if (run) n += std::snprintf(text + n, sizeof text - n, "%d", run);
            run = 0;
            text[n++] = c;
        }
        // The count still open at the rank's end has to be written before the slash.
        if (run) n += std::snprintf(text + n, sizeof text - n, "%d", run);
        if (r) text[n++] = '/';
    }
    text[n] = 0;
    send_output("highlight %s\n", text);
}

// Whether the name stands whole in the text: a1 is no square of "a12".
static bool names_square(const char *text, const char *name) {
    const size_t n = std::strlen(name);
    const auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // After a rejected hit the search resumes one character on, so "a12 a1" still finds a1. The
    // terminating NUL counts as a word end.
    for (const char *at = std::strstr(text, name); at; at = std::strstr(at + 1, name))
        if ((at == text || !word_char(at[-1])) && !word_char(at[n])) return true;
    return false;
}

void handle_lift(const char *line) {
    if (!has_game()) return;
    const char *text = text_after(line, 5);
    int squares = board_width * board_height;
    // The square indexes the MAX_SQUARES marks of send_highlight, so it must stay below that
    // bound.
    if (squares > MAX_SQUARES) squares = MAX_SQUARES;
    // Squares are tried in board order, so if the text names several, the lowest-numbered one
    // wins. With none named, nothing is sent.
    for (int s = 0; s < squares; s++) {
        if (square_name[s] && names_square(text, square_name[s])) {
            send_highlight(current_game, s);
            return;
        }
    }
}
