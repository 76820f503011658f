/*
 * Runs the program's main cycle: write a prompt, get a line, classify it by its text, carry it
 * out, then let the engine move, ponder or analyse. start_up prepares tables, buffers and output
 * routes that the cycle relies on. Handlers and search share state through the globals defined
 * here, above all current_game, which may be null between games. Lines that a search has read but
 * not handled are taken before new input. The cycle ends at "quit" or at the end of input.
 */
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/check.h"
#include "board/geometry.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/random.h"
#include "board/text.h"
#include "frontend/frontend.h"
#include "search/ttable.h"
#include "variants/varfile.h"

uint8_t show_prompt = 1, console_mode = 1, xboard_mode = 0, ponder_enabled = 0;
// Rebuilt after every dispatched line that leaves the loop running; empty when there is no game or
// no position.
move_list_t legal_moves;

game_t *current_game = nullptr;
int depth_limit = 60;
int nps_setting = -1;
int st_seconds = 0;
uint64_t hash_entries = DEFAULT_TT_ENTRIES;
// 0 is White and 1 is Black, as in side_to_move.
int engine_side = 1;
bool engine_active = true;
bool load_variants_rejected = false;

// Holds one line per pass. Handlers get a pointer into it, which is good only until the next pass.
static char command_buffer[65536];

void exit_program(int status) {
    std::fflush(stdout);
    std::exit(status);
}

void start_up(int argc, char **argv) {
    if (argc > 1 && argv[1]) {
        config_path = copy_string(argv[1]);
        read_variant_names(config_path);
    }
    // If this allocation fails, the output functions use their static fallback buffer.
    if (!output_buffer) output_buffer = static_cast<char *>(std::malloc(65536));
    build_lookup_tables64();
    init_hash_keys();
    trace_output = nullptr;
    // Null switches the posting off, as "nopost" does; "post" puts this function back.
    post_output = send_output;
    error_output = send_telluser;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // input_available asks the descriptor, which cannot show bytes that stdio has already taken.
    // With buffering, the second of two lines sent together would go unnoticed during a search.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
#ifdef SIGPIPE
    // a GUI that has gone makes writes fail, which ends the program normally
    std::signal(SIGPIPE, SIG_IGN);
#endif
    legal_moves.count = 0;
}

// Trims in place and returns a pointer into the same buffer: "  go  \n" becomes "go". Blanks at
// the end are cut only when a newline is present, which is why queued lines get theirs back.
char *trim_line(char *buffer) {
    char *nl = std::strchr(buffer, '\n');
    if (nl) {
        *nl = 0;
        while (nl > buffer && is_space(nl[-1])) *--nl = 0;
    }
    while (is_space(*buffer)) buffer++;
    return buffer;
}

// The first match wins and most tests accept the word anywhere in the line, so the order is part
// of the meaning. The numbers must agree with the cases in dispatch.
int classify_command(const char *line) {
    if (is_same_string(line, "xboard")) return 1;
    if (contains(line, "protover")) return 2;
    if (contains(line, "accepted")) return 3;
    // Before "option", so that a rejected option is not taken for a setting.
    if (contains(line, "rejected")) return 4;
    if (contains(line, "option")) return 5;
    // Before "variant", which every "variants" line also contains.
    if (contains(line, "variants")) return 6;
    // Must stay ahead of "go" and "random": "variant gothic" contains the first and "variant
    // fischerandom" the second.
    if (contains(line, "variant")) return 7;
    if (is_same_string(line, "new")) return 8;
    if (begins(line, "memory")) return 9;
    if (contains(line, "analyze") || contains(line, "analyse")) return 10;
    if (contains(line, "force")) return 11;
    if (contains(line, "undo")) return 12;
    if (contains(line, "remove")) return 13;
    if (contains(line, "setboard")) return 14;
    if (contains(line, "pieceinfo")) return 15;
    if (contains(line, "eval")) return 16;
    if (contains(line, "readfen") || contains(line, "readepd")) return 17;
    if (contains(line, "sd ")) return 18;
    if (contains(line, "go")) return 19;
    if (contains(line, "st ")) return 20;
    // Before "put", which is part of "computer".
    if (contains(line, "computer")) return 21;
    if (begins(line, "prompt on")) return 22;
    if (begins(line, "prompt off")) return 23;
    if (contains(line, "lift")) return 24;
    if (contains(line, "put")) return 25;
    if (contains(line, "random")) return 26;
    if (contains(line, "easy") || contains(line, "ponder off")) return 27;
    if (contains(line, "hard") || contains(line, "ponder on")) return 28;
    // Before "post", or switching the output off would switch it on.
    if (contains(line, "nopost")) return 29;
    if (contains(line, "post")) return 30;
    if (line[0] == '?') return 31;
    if (contains(line, "hint")) return 32;
    if (contains(line, "otim")) return 33;
    if (contains(line, "ping")) return 34;
    if (contains(line, "result")) return 35;
    if (contains(line, "time")) return 36;
    if (contains(line, "nps")) return 37;
    if (contains(line, "maxnodes")) return 38;
    if (contains(line, "level")) return 39;
    if (is_same_string(line, "quit")) return 40;
    if (is_same_string(line, "board")) return 41;
    if (is_same_string(line, "moves")) return 42;
    // Whatever is left is tried as a move, the empty line included.
    return 43;
}

void refresh_legal_moves() {
    legal_moves.count = 0;
    game_t *game = current_game;
    if (!game || !game->history_size) return;
    int side = game->board.side_to_move;
    // a flag left by a search must not restrict what the GUI may play
    game->board.in_check = is_in_check(&game->board, side);
    generate_moves(&legal_moves, &game->board, side);
}

static void write_prompt() {
    game_t *game = current_game;
    if (game && game->history_size) {
        int side = game->board.side_to_move;
        // With ply 3, Black to move and in check, the prompt ends in "3b+>".
        std::printf("#[%s] %lld%c%s>", game->variant_name ? game->variant_name : "", (long long)game->ply,
                    side ? 'b' : 'w', is_in_check(&game->board, side) ? "+" : "");
    } else {
        std::fputs("#[-]>", stdout);
    }
}

static void play_line_as_move(const char *line) {
    game_t *game = current_game;
    if (game && game->history_size) {
        // An empty line is no error here: the loop dispatches one to start pondering.
        if (line[0] == 0 || play_gui_move(game, line)) return;
    }
    send_output("Illegal move: %s\n", line);
}

// Handles one trimmed line; false for "quit".
static bool dispatch(const char *line) {
    switch (classify_command(line)) {
    case 1: handle_xboard(); break;
    case 2: handle_protover(line); break;
    case 3: break;
    case 4: handle_rejected(line); break;
    case 5: handle_option(line); break;
    case 6: handle_variants(); break;
    case 7: handle_variant(line); break;
    case 8: handle_new(); break;
    case 9: handle_memory(line); break;
    case 10: handle_analyze(); break;
    case 11: handle_force(); break;
    case 12: handle_undo(); break;
    case 13: handle_remove(); break;
    case 14: handle_setboard(line); break;
    case 15: handle_pieceinfo(); break;
    case 16: handle_eval(); break;
    case 17: handle_readfen(line); break;
    case 18: handle_sd(line); break;
    case 19: handle_go(); break;
    case 20: handle_st(line); break;
    case 21: break;
    case 22: show_prompt = 1; break;
    case 23: show_prompt = 0; break;
    case 24: handle_lift(line); break;
    case 25: break;
    case 26: handle_random(); break;
    case 27: ponder_enabled = 0; break;
    case 28: ponder_enabled = 1; break;
    case 29: post_output = nullptr; break;
    case 30: post_output = send_output; break;
    case 31: break;
    case 32: handle_hint(); break;
    case 33: break;
    case 34: handle_ping(line); break;
    case 35: break;
    case 36: handle_time(line); break;
    case 37: handle_nps(line); break;
    case 38: handle_maxnodes(line); break;
    case 39: handle_level(line); break;
    case 40: return false;
    case 41: handle_board(); break;
    case 42: handle_moves(); break;
    default: play_line_as_move(line); break;
    }
    return true;
}

// Tells whether run_tail would start pondering on an empty line, so its conditions must be kept in
// step with the ponder branch there.
static bool would_ponder() {
    game_t *game = current_game;
    return ponder_enabled && game && game->history_size && game->ponder_move && engine_active &&
           !game->analysing && game->board.side_to_move != engine_side;
}

static void run_tail() {
    game_t *game = current_game;
    if (!game || !game->history_size) {
        legal_moves.count = 0;
        return;
    }
    if (engine_active) {
        game->input_handler = handle_think_input;
        // After a reply the loop makes another pass; if would_ponder then holds and no input
        // waits, an empty line brings control back here for the ponder branch.
        if (game->board.side_to_move == engine_side) engine_think_and_move();
        else if (ponder_enabled && game->ponder_move) engine_ponder();
    }
    if (current_game && current_game->analysing) run_analysis_loop();
    refresh_legal_moves();
}

int run_command_loop() {
    for (;;) {
        // A pass that reads nothing must see an empty line, not the previous command.
        command_buffer[0] = 0;
        if (show_prompt) write_prompt();
        // the prompt and the dumps write to standard output directly
        end_if_output_failed();
        // lines a search left over come first, as if read now
        if (!take_pending_line(command_buffer, sizeof command_buffer)) {
            // pondering begins with an empty line when nothing waits
            bool read_now = !(would_ponder() && !input_waiting());
            // Blocks until a line arrives; null means the end of input and leads to the clean-up
            // below.
            if (read_now && !std::fgets(command_buffer, sizeof command_buffer, stdin)) break;
        }
        char *line = trim_line(command_buffer);
        if (!dispatch(line)) exit_program(0);
        run_tail();
    }
    free_game(current_game);
    current_game = nullptr;
    return 0;
}
