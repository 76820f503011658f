// The engine's turn: thinking and the move line, result lines, pondering and
// the analysis loop.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX  // the compiler's C++ headers may set it already
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "board/geometry.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/notation.h"
#include "board/pieces.h"
#include "frontend/frontend.h"
#include "search/search.h"

namespace {

game_t *playing_game() {
    game_t *game = current_game;
    return game && game->history_size ? game : nullptr;
}

void send_move_line(const game_t *game, move_t m) {
    const int p = move_pickups(m), d = move_drops(m);
    if ((p == 2 && d == 2) || (p == 0 && d == 1)) {
        send_output("move %s\n", format_move_long(m));
        return;
    }
    const char *from = square_name[move_from(m)];
    const char *to = square_name[move_to(m)];
    char promotion = ' ';
    if (is_promotion(m)) promotion = char(std::tolower((unsigned char)gui_letter(piece_letters[field_type(move_field(m, p))])));
    else if (char stay = gui_stay_letter(game, m)) promotion = stay;
    send_output("move %s%s%c\n", from ? from : "", to ? to : "", promotion);
}

void send_result_line(const game_t *game) {
    // no rule ends the game here, so nothing is claimed
    if (game_end_kind == END_OUT_OF_MEMORY) {
        send_telluser("Out of memory: the game cannot be recorded any further\n");
        return;
    }
    // a rule that scores an end as 0 (a mate counted as a draw) names no winner
    if (decisive_result && game_end_score != 0) {
        // the end's score is that of the side to move: its sign names the winner
        const int mover = game->board.side_to_move;
        const int winner = game_end_score > 0 ? mover : mover ^ 1;
        send_output("%s\n", winner == 0 ? "1-0 {White mates}" : "0-1 {Black mates}");
        return;
    }
    switch (game_end_kind) {
    case END_FIFTY_MOVES: send_output("1/2-1/2 {Draw by 50 move rule}\n"); break;
    case END_REPETITION: send_output("1/2-1/2 {Draw by repetition rule}\n"); break;
    case END_ONLY_ROYALS: send_output("1/2-1/2 {Insufficient material}\n"); break;
    default: send_output("1/2-1/2 {Stalemate}\n"); break;
    }
}

// Waits until a line is readable; the poll stays the only contact with input.
void wait_for_input() {
    while (!input_waiting()) {
#ifdef _WIN32
        Sleep(10);
#else
        const timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
#endif
    }
}

}  // namespace

void handle_analyze() {
    game_t *game = playing_game();
    if (!game) return;
    post_output = send_output;
    game->analysing = 1;
    engine_active = false;
}

void engine_think_and_move() {
    game_t *game = playing_game();
    if (!game) return;
    if (nps_setting >= 0 && st_seconds == 0) {
        send_output("telluser Warning: specifying NPS without fixed time per move is not implemented\n");
        game->node_limit = uint64_t(nps_setting);
    }
    game->pondering = 0;
    // lines are read as they come, not only between iterations
    game->input_poll = handle_think_input;
    if (!search_root(game, depth_limit)) {
        send_result_line(game);
        return;
    }
    send_move_line(game, game->plies[game->ply - 1].move);
    // a negative count (allowed) keeps counting down, but must not wrap past the int32 floor
    if (game->moves_left != 0 && game->moves_left != INT32_MIN && --game->moves_left == 0)
        game->moves_left = game->moves_per_control;
}

void engine_ponder() {
    game_t *game = playing_game();
    if (!game) return;
    const move_t reply = game->ponder_move;
    // a stored reply is played only when the position really has it, and room to record it
    if (!is_legal_move(game, reply) || !reserve_plies(game, game->ply + 2)) {
        game->ponder_move = 0;
        return;
    }
    const uint64_t node_limit = game->node_limit;
    game->node_limit = 0;
    game->pondering = 1;
    make_move(game, reply);
    const input_handler_fn handler = game->input_handler;
    const stop_check_fn check = game->stop_check, poll = game->input_poll;
    game->input_handler = stop_on_input;
    game->stop_check = stop_on_input;
    game->input_poll = stop_on_input;
    if (search_root(game, 60)) unmake_move(game);
    game->input_handler = handler;
    game->stop_check = check;
    game->input_poll = poll;
    unmake_move(game);
    game->pondering = 0;
    game->ponder_move = reply;
    game->node_limit = node_limit;
    // with nothing to read the loop blocks on its next read instead of pondering again
    if (!input_waiting()) game->ponder_move = 0;
}

void run_analysis_loop() {
    game_t *game = playing_game();
    if (!game) return;
    game->input_handler = handle_analysis_input;
    game->pondering = 1;
    const uint64_t node_limit = game->node_limit;
    game->node_limit = 0;
    const stop_check_fn check = game->stop_check, poll = game->input_poll;
    game->stop_check = stop_on_input;
    // the handler may change the position: inside the search only look
    game->input_poll = stop_on_input;
    while (game->analysing) {
        // "new" resets the record, which also clears the flag
        game->pondering = 1;
        search_root(game, 60);
        // a search that ended by itself would only repeat itself: wait for a line
        if (!search_interrupted) wait_for_input();
        if (game->input_handler) game->input_handler(game);
    }
    game->input_handler = handle_analysis_input;
    game->stop_check = check;
    game->input_poll = poll;
    game->node_limit = node_limit;
    game->pondering = 0;
    game->ponder_move = 0;
}
