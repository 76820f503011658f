/*
 * Manages the memory of a game record and brings it to its start position. allocate_game gives a
 * zeroed record, reset_game gives it fresh ply records and reads the start FEN into a cleared
 * board, and free_game releases it with everything it owns. The ply records grow through
 * reserve_plies, which may move them, so pointers into them do not survive a call.
 */
#include "board/game.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "board/fen.h"

output_fn trace_output = nullptr;
output_fn post_output = nullptr;
output_fn error_output = nullptr;

char *copy_string(const char *text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    std::memcpy(copy, text, n);
    return copy;
}

// Saves the fields that belong to the variant, zeroes the whole struct and puts them back. A new
// board_t field that the set-up fills must be added here, or the next FEN would erase it.
void clear_board(board_t *board) {
    rules_t *rules = board->rules;
    int32_t rule_flags = board->rule_flags;
    uint8_t has_holdings = board->has_holdings;
    uint8_t large = board->large;
    bb_array_t<2> drop_mask = board->drop_mask;
    std::memset(static_cast<void *>(board), 0, sizeof *board);
    board->rules = rules;
    board->rule_flags = rule_flags;
    board->has_holdings = has_holdings;
    board->large = large;
    board->drop_mask = drop_mask;
}

hash_table_t *create_hash_table(uint64_t size, size_t entry_size) {
    // Comparing with size / 2 keeps the doubling from overflowing: 1000 gives 512, and both 0 and
    // 1 give 1.
    uint64_t n = 1;
    while (size && n <= size / 2) n *= 2;
    hash_table_t *table = static_cast<hash_table_t *>(std::calloc(1, sizeof(hash_table_t)));
    if (!table) return nullptr;
    for (;;) {
        // the size computation must not overflow size_t (32-bit builds)
        if ((n + 3) <= std::numeric_limits<size_t>::max() / entry_size) {
            table->entries = std::calloc(size_t(n + 3), entry_size);
            if (table->entries) break;
        }
        if (n == 1) {
            std::free(table);
            return nullptr;
        }
        n /= 2;
    }
    // The spare entries are not counted, so size stays a power of two.
    table->size = n;
    return table;
}

void free_hash_table(hash_table_t *table) {
    if (!table) return;
    std::free(table->entries);
    std::free(table);
}

game_t *allocate_game() {
    game_t *game = static_cast<game_t *>(std::calloc(1, sizeof(game_t)));
    // Points into the record itself, so a bytewise copy would still refer to the rules of the old
    // one.
    if (game) game->board.rules = &game->rules;
    return game;
}

bool reserve_plies(game_t *game, int64_t plies) {
    if (plies <= game->history_size) return true;
    // doubling keeps the copies few however long the game
    int64_t size = game->history_size > 0 ? game->history_size : GAME_HISTORY_PLIES;
    while (size < plies) size *= 2;
    // Kept in a separate pointer because a failed realloc leaves the old block valid and still
    // owned by the game.
    void *grown = std::realloc(static_cast<void *>(game->plies), size_t(size) * sizeof(ply_record_t));
    if (!grown) return false;
    game->plies = static_cast<ply_record_t *>(grown);
    // realloc does not clear what it adds, so only the new tail is zeroed and the old records
    // stay.
    std::memset(static_cast<void *>(game->plies + game->history_size), 0,
                size_t(size - game->history_size) * sizeof(ply_record_t));
    game->history_size = size;
    return true;
}

void reset_game(game_t *game) {
    std::free(game->plies);
    game->plies = nullptr;
    // Must go to 0 with the pointer, or reserve_plies would take the old capacity as still there
    // and allocate nothing.
    game->history_size = 0;

    // Comes before parse_fen, which stores the clock in plies[0] only if the records exist.
    reserve_plies(game, GAME_HISTORY_PLIES);

    clear_board(&game->board);
    if (game->start_fen) parse_fen(game, game->start_fen);

    game->analysing = 0;
    game->pondering = 0;
    game->ponder_move = 0;

    game->trace_output = trace_output;
    game->post_output = post_output;
    game->error_output = error_output;
}

void free_game(game_t *game) {
    if (!game) return;
    free_hash_table(game->tt);
    free_hash_table(game->eval_cache);
    std::free(game->start_fen);
    std::free(game->piece_string);
    std::free(game->variant_name);
    // Goes over all the slots, not just num_types; unused ones are null from calloc, and free
    // accepts null.
    for (int t = 0; t < MAX_TYPES; t++) {
        std::free(game->rules.name[t]);
        std::free(game->rules.symbols[t]);
        std::free(game->rules.notation[t]);
    }
    std::free(game->plies);
    std::free(game);
}
