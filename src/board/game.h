// The game record: position, variant rules and the state of one game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/bitboard.h"

// ---- shared constants --------------------------------------------------------

// Piece flags (rules_t.flags).
constexpr uint8_t PF_ROYAL = 0x01;
constexpr uint8_t PF_CASTLE = 0x02;
constexpr uint8_t PF_SET_EP = 0x04;
constexpr uint8_t PF_TAKE_EP = 0x08;
constexpr uint8_t PF_NO_MATE_ALONE = 0x20;
constexpr uint8_t PF_PAIR_BONUS = 0x40;
constexpr uint8_t PF_NO_RETURN = 0x80;

// Rules word (board_t.rule_flags).
constexpr int RF_DROPS_FIRST = 0x4;
constexpr int RF_TABOO = 0x8;
constexpr int RF_ROYAL_ZONE = 0x10;
constexpr int RF_ROYALS_OPPOSED = 0x20;
constexpr int RF_CAPTURE_ANY_FLAG = 0x100;
constexpr int RF_CAPTURE_ALL_FLAGS = 0x200;
// Set up with the types: some type captures from outside the super-piece
// masks or by its special movement, so the check test takes its full path.
constexpr int RF_FULL_CHECK_TEST = 0x1000;

// Scores, in hundredths of a pawn for the side to move. A mate is scored
// where it happens, at the node whose side has no move: SCORE_MATE for the
// winner. On the way up every score of at least SCORE_MATE_BAND (either sign)
// moves one point toward zero per ply, so a mate n plies below a node reads
// mate_in(n) there, and a node p plies from the root can score no better than
// mate_in(p + 1) nor worse than mated_in(p + 1). SCORE_MATE also bounds every
// window; a rule's "illegal" outcome lies beyond it.
constexpr int SCORE_MATE = 16000;
constexpr int SCORE_MATE_BAND = 15000;
constexpr int SCORE_ILLEGAL = 16500;
constexpr int mate_in(int plies) { return SCORE_MATE - plies; }
constexpr int mated_in(int plies) { return plies - SCORE_MATE; }
// Whether the score counts the distance to a mate.
constexpr bool is_mate_score(int score) { return score >= SCORE_MATE_BAND || score <= -SCORE_MATE_BAND; }

// Move-ordering keys of the alpha-beta search, highest first. Keys of at
// least KEY_SINGLED_OUT belong to moves the ordering singled out, which are
// never reduced; quiet moves score their piece-square gain, far below.
constexpr int KEY_TABLE_MOVE = 16000;
constexpr int KEY_MATE_KILLER = 15900;
constexpr int KEY_PROMOTION = 1150;      // plus the new type's value
constexpr int KEY_GOOD_CAPTURE = 1100;   // plus a winning exchange; a losing one keys its exchange alone
constexpr int KEY_KILLER1 = 1100;
constexpr int KEY_KILLER2 = 1090;
constexpr int KEY_OLD_KILLER1 = 1080;    // the killers of two plies up
constexpr int KEY_OLD_KILLER2 = 1070;
constexpr int KEY_CAPTURE_KILLER = 1050;
constexpr int KEY_COUNTER_MOVE = 1000;
constexpr int KEY_SINGLED_OUT = 1000;
constexpr int KEY_CASTLING = 500;
constexpr int KEY_THREAT_BONUS = 1000;   // added for the move the null move showed as the threat
// Root keys: the first ordering, added to each move's quiescence score.
constexpr int ROOT_KEY_TABLE_MOVE = 16000;  // added to the table's score instead
constexpr int ROOT_KEY_PROMOTION = 1050;    // plus the new type's value
constexpr int ROOT_KEY_CASTLING = 1000;
constexpr int ROOT_KEY_CAPTURE = 950;       // plus the exchange
constexpr int ROOT_KEY_ILLEGAL = -16600;    // below every legal move

// Transposition-table bounds.
constexpr uint8_t TT_EXACT = 1;
constexpr uint8_t TT_UPPER = 2;
constexpr uint8_t TT_LOWER = 4;

constexpr int MAX_TYPES = 16;
constexpr int MAX_SQUARES = 128;
constexpr int SEARCH_PLIES = 80;       // per-ply search tables
constexpr int64_t GAME_HISTORY_PLIES = 1000;  // first capacity; it grows with the game
// Records a search may push on top of the game: its deepest path, the root's
// move and the counter entry written one ply ahead.
constexpr int64_t SEARCH_HEADROOM = SEARCH_PLIES + 2;

// ---- move word -----------------------------------------------------------------

using move_t = uint64_t;

constexpr move_t MOVE_HOLDINGS = move_t(1) << 4;
constexpr move_t MOVE_IRREVERSIBLE = move_t(1) << 61;
constexpr move_t MOVE_KEEP_SIDE = move_t(1) << 62;
constexpr move_t MOVE_SET_EP = move_t(1) << 63;

// Room for every position of the built-in variants; appends beyond it are dropped.
constexpr int MOVE_LIST_CAPACITY = 1024;

struct move_list_t {
    move_t moves[MOVE_LIST_CAPACITY];
    int32_t count;
};

// ---- callbacks -----------------------------------------------------------------

struct game_t;
using output_fn = void (*)(const char *format, ...);
using stop_check_fn = bool (*)(game_t *game);
using input_handler_fn = bool (*)(game_t *game);
using setup_fn = game_t *(*)();

// ---- bitboard storage in records -----------------------------------------------

// A single bitboard member is a 128-bit slot; 64-bit boards use its low half.
template <class BB> constexpr BB &bb_ref(bitboard128_t &slot) {
    if constexpr (is_large_v<BB>) return slot;
    else return slot.lo;
}
template <class BB> constexpr const BB &bb_ref(const bitboard128_t &slot) {
    if constexpr (is_large_v<BB>) return slot;
    else return slot.lo;
}

// An array of bitboards whose element width follows the board.
template <int N> union bb_array_t {
    bitboard64_t w64[N];
    bitboard128_t w128[N];

    template <class BB> constexpr BB &at(int i) {
        if constexpr (is_large_v<BB>) return w128[i];
        else return w64[i];
    }
    template <class BB> constexpr const BB &at(int i) const {
        if constexpr (is_large_v<BB>) return w128[i];
        else return w64[i];
    }
};

// ---- hash tables ---------------------------------------------------------------

struct hash_table_t {
    void *entries;       // size + 3 entries
    uint64_t size;       // bucket starts, a power of two
    uint64_t stores;
    uint8_t generation;
};

struct tt_entry_t {
    uint64_t key;
    move_t move;
    int32_t score;
    int16_t depth;
    uint8_t bound;
    uint8_t generation;
};

struct eval_cache_entry_t {
    uint64_t key;
    int32_t score;
    int32_t generation;
};

// A table of the largest power of two entries not above size (at least 1),
// with 3 spare entries, zero-filled. Halves the size until the allocation
// succeeds; null only when not even one entry can be had.
hash_table_t *create_hash_table(uint64_t size, size_t entry_size);
void free_hash_table(hash_table_t *table);

// ---- records -------------------------------------------------------------------

struct rules_t;

// What a make saves at one ply so its take-back can restore it, and the facts
// the search keeps per ply. Entry p describes the move made from ply p.
struct ply_record_t {
    bitboard128_t unmoved;  // before the move; the high half is zero on 64-bit boards
    uint64_t hash;          // before the move
    move_t move;
    int32_t reversible;     // the counter at ply p; wide so it cannot wrap, compared signed
    uint8_t ep_square;      // before the move
    uint8_t ep_victim;
    uint8_t castled;        // the mover's flag before the move
    uint8_t in_check;       // the side to move at ply p is in check (written by the searches)
};

struct board_t {
    bb_array_t<2> side_pieces;
    bitboard128_t royal;
    bitboard128_t unmoved;
    bb_array_t<MAX_TYPES> type_pieces;
    bb_array_t<2> drop_mask;
    uint8_t large;
    uint8_t piece_at[MAX_SQUARES];
    uint8_t ep_square;
    uint8_t ep_victim;
    uint8_t holdings[MAX_TYPES][2];
    uint8_t has_holdings;
    rules_t *rules;
    int32_t material[2];
    int32_t pst_sum;
    uint64_t hash;
    uint64_t pawn_hash;
    uint8_t in_check;
    uint8_t castled[2];
    int32_t side_to_move;
    int32_t rule_flags;
};

struct rules_t {
    bb_array_t<MAX_TYPES> promotion_zone;
    bb_array_t<MAX_TYPES> optional_promotion_zone;
    bb_array_t<MAX_TYPES> special_zone;
    bb_array_t<MAX_TYPES> drop_zone;
    bb_array_t<2 * MAX_SQUARES> passer_mask;   // [side * 128 + square]
    bb_array_t<2 * MAX_SQUARES> pawn_span;     // [side * 128 + square]
    bb_array_t<2 * MAX_SQUARES> pawn_step;     // [side * 128 + square]
    bb_array_t<MAX_TYPES> allowed_zone;
    bb_array_t<MAX_TYPES * MAX_SQUARES> reverse_attacks;  // [type * 128 + square]
    int32_t num_types;
    int32_t pawn_type[2];
    int32_t pawn_directions[2];
    uint32_t move[MAX_TYPES];
    uint32_t capture[MAX_TYPES];
    uint32_t special[MAX_TYPES];
    uint8_t flags[MAX_TYPES];
    uint16_t promotion_choices[MAX_TYPES];
    uint8_t max_count[MAX_TYPES][2];
    uint8_t pair_mate[MAX_TYPES][MAX_TYPES];
    uint16_t never_reach_royal;  // types that attack no square the other royal can stand on
    int16_t value[MAX_TYPES];
    int16_t promotion_value[MAX_TYPES];
    int32_t centre_weight[MAX_TYPES];
    int32_t advance_weight[MAX_TYPES];
    int32_t promotion_weight[MAX_TYPES];
    int32_t second_rank_weight[MAX_TYPES];
    int8_t mobility_score[MAX_TYPES][MAX_SQUARES];
    int32_t value_order[MAX_TYPES];
    int32_t king_attack_weight[MAX_TYPES];
    int32_t mobility_max[MAX_TYPES];
    int32_t mobility_min[MAX_TYPES];
    int32_t mobility_average[MAX_TYPES];
    char *name[MAX_TYPES];
    char *symbols[MAX_TYPES];
    char *notation[MAX_TYPES];
    int16_t checkmate_score;
    int16_t stalemate_score;
    int16_t repetition_score;
    int16_t bare_royal_score;
    int16_t no_pieces_score;
    int16_t flag_score;
    bitboard128_t flag_target[2];
    uint16_t unmasked_attackers[2];  // per side: types the super-piece masks miss
    uint16_t special_capture_types;  // types that capture by their special movement in its zone
};

struct game_t {
    board_t board;
    rules_t rules;

    board_t root_board;
    char *start_fen;
    char *piece_string;
    int64_t ply;
    int64_t history_size;   // records allocated in plies (0 before the first reset)
    ply_record_t *plies;

    // search tables
    move_t pv[SEARCH_PLIES][SEARCH_PLIES];
    int32_t pv_length[SEARCH_PLIES];
    int32_t history[MAX_TYPES][2][MAX_SQUARES];
    move_t best_move[SEARCH_PLIES];
    move_t killer1[SEARCH_PLIES];
    move_t killer2[SEARCH_PLIES];
    move_t mate_killer[SEARCH_PLIES];
    move_t capture_killer1[SEARCH_PLIES];
    move_t capture_killer2[SEARCH_PLIES];
    move_t threat_move[SEARCH_PLIES];
    move_t counter_move[MAX_SQUARES][MAX_SQUARES][2];

    uint64_t tt_size;
    hash_table_t *tt;
    hash_table_t *eval_cache;
    int32_t repetition_count[65536];  // wide so it cannot wrap; compared signed
    int32_t time_left[2];
    int32_t increment[2];
    int32_t fixed_time;
    uint64_t search_start;
    int32_t moves_left;
    int32_t moves_per_control;
    int32_t extra_time;
    int32_t clock_side;
    int32_t root_ply;
    uint64_t node_limit;
    uint8_t pondering;
    move_t ponder_move;
    uint8_t analysing;
    uint8_t large;
    // Move input reads the GUI's square names (one rank character, from 0 on
    // boards of ten ranks or more) instead of the console's; the front end sets it.
    uint8_t gui_square_names;
    char *variant_name;
    output_fn trace_output;
    output_fn post_output;
    output_fn error_output;
    stop_check_fn stop_check;
    input_handler_fn input_handler;
    // Polled by the searches every few thousand nodes, with or without a
    // clock, so input is noticed even inside one long iteration; true stops
    // the search. Also the pondering budget's poll.
    stop_check_fn input_poll;
};

// Grows the per-ply records to hold at least `plies` entries, outside the hot
// path (before a game move or a search); false only when memory runs out.
bool reserve_plies(game_t *game, int64_t plies);

// Zeroes the position but its rules pointer, rules word, drop flag, width and drop masks.
void clear_board(board_t *board);
// Prepares a record made by a set-up (or a played one) for a game from its
// start position. The hash tables are the search's: its owner creates them
// (create_search_tables).
void reset_game(game_t *game);
// Releases a record and everything it owns; null does nothing.
void free_game(game_t *game);
// A zero-filled record with its rules pointer set (what every set-up starts from).
game_t *allocate_game();
// A heap copy of a text (null stays null), released with free().
char *copy_string(const char *text);

// Default output callbacks, set by the front end at start-up and copied into
// every record by reset_game.
extern output_fn trace_output;
extern output_fn post_output;
extern output_fn error_output;
