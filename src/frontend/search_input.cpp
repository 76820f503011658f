// Input while the engine searches: the handlers that read a waiting line
// between iterations, and the lines they leave for the command loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/random.h"
#include "board/text.h"
#include "frontend/frontend.h"
#include "search/timecontrol.h"
#include "search/ttable.h"

char search_input_buffer[65536];

// ---- lines left for the command loop ---------------------------------------------

// Room for what a GUI sends during one move, also lines that do not stop the
// search (draw offers, names, ratings); a flood beyond it stops the search.
static constexpr int PENDING_SLOTS = 256;
static std::string pending_lines[PENDING_SLOTS];
static int pending_head = 0, pending_count = 0;

bool has_pending_line() { return pending_count > 0; }

static bool line_had_newline = false;  // of the last line a handler read

// Keeps the line as the loop's own read would have given it.
static void queue_pending_line(const char *line) {
    std::string &slot = pending_lines[(pending_head + pending_count) % PENDING_SLOTS];
    slot = line;
    if (line_had_newline) slot += '\n';
    pending_count++;
}

bool take_pending_line(char *buffer, size_t size) {
    if (!pending_count || size == 0) return false;
    std::string &slot = pending_lines[pending_head];
    std::snprintf(buffer, size, "%s", slot.c_str());
    slot = std::string();  // a long line gives its memory back
    pending_head = (pending_head + 1) % PENDING_SLOTS;
    pending_count--;
    return true;
}

// A line left over from a search counts as input, so a ponder search that
// starts after the move stops for it as for a line on the pipe.
bool input_waiting() { return has_pending_line() || input_available(); }

bool stop_on_input(game_t *) { return input_waiting(); }

// ---- reading inside a search ------------------------------------------------------

[[noreturn]] static void end_at_end_of_input() {
    free_game(current_game);
    current_game = nullptr;
    exit_program(0);
}

[[noreturn]] static void quit_now() {
    free_game(current_game);
    current_game = nullptr;
    std::free(output_buffer);
    output_buffer = nullptr;
    exit_program(0);
}

// Reads one line into search_input_buffer without its newline; null at the
// end of input.
static char *read_search_line() {
    if (!std::fgets(search_input_buffer, sizeof search_input_buffer, stdin)) return nullptr;
    char *nl = std::strchr(search_input_buffer, '\n');
    line_had_newline = nl != nullptr;
    if (nl) *nl = 0;
    return search_input_buffer;
}

// Lines that change nothing the search uses: they wait for the loop without
// cutting the search short. Told by the first word, as a FEN may hold "bk".
static bool leaves_search_alone(const char *line) {
    static const char *const words[] = {"draw", "computer", "bk", "hint", "accepted", "rejected", "name", "rating", "ics"};
    line = skip_spaces(line);
    size_t n = 0;
    while (line[n] && !is_space(line[n])) n++;
    if (n == 0) return true;  // an empty line
    for (const char *w : words)
        if (std::strlen(w) == n && std::strncmp(line, w, n) == 0) return true;
    return false;
}

// Holds the program until "resume"; the paused time does not count. False
// when the input ends first.
static bool pause_search(game_t *game) {
    uint64_t start = get_time_us();
    bool resumed = false;
    while (!resumed) {
        const char *line = read_search_line();
        if (!line) break;
        if (is_same_string(line, "quit")) quit_now();
        resumed = contains(line, "resume");
    }
    game->search_start += get_time_us() - start;
    return resumed;
}

bool handle_think_input(game_t *game) {
    // a full queue stops the search so the loop can catch up
    if (pending_count == PENDING_SLOTS) return true;
    if (!input_available()) return false;
    const char *line = read_search_line();
    // end of input: move now; the loop answers the lines already read, then ends
    if (!line) return true;
    if (contains(line, "random")) {
        seed_random(uint32_t(std::time(nullptr)));
        return false;
    }
    if (contains(line, "easy")) {
        ponder_enabled = 0;
        return false;
    }
    if (contains(line, "hard")) {
        ponder_enabled = 1;
        return false;
    }
    if (contains(line, "nopost")) {
        post_output = nullptr;
        return false;
    }
    if (contains(line, "post")) {
        post_output = send_output;
        return false;
    }
    if (line[0] == '?') return true;
    if (contains(line, "otim")) return false;
    if (contains(line, "ping")) {
        // the pong may not come before the move: the loop answers it afterwards
        queue_pending_line(line);
        return false;
    }
    if (contains(line, "result")) return false;
    if (contains(line, "time")) return false;
    if (contains(line, "pause")) return !pause_search(game);
    if (is_same_string(line, "quit")) quit_now();
    // anything else is handled by the loop as if it had read it there, after
    // the move; lines that change the game (force, new, undo, a move, ...) move now
    queue_pending_line(line);
    return !leaves_search_alone(line);
}

bool handle_analysis_input(game_t *game) {
    // once the analysis has ended, the next line belongs to the command loop
    if (!game->analysing || !input_available()) return false;
    const char *line = read_search_line();
    if (!line) end_at_end_of_input();
    if (contains(line, "undo")) {
        if (game->ply <= 0) return false;
        unmake_move(game);
        return true;
    }
    if (contains(line, "new")) {
        reset_game(game);
        create_search_tables(game);
        return true;
    }
    if (contains(line, "exit")) {
        game->analysing = 0;
        return true;
    }
    if (contains(line, "setboard")) {
        const char *blank = std::strchr(line, ' ');
        if (!blank) return false;
        while (is_space(*blank)) blank++;
        // no position after the blank: nothing changes, as in the command loop
        if (!*blank) return false;
        set_game_position(game, blank, true);
        return true;
    }
    if (line[0] == '.') return false;
    if (contains(line, "hint")) {
        send_hint(game);
        return false;
    }
    if (contains(line, "bk")) return false;
    if (contains(line, "ping")) {
        send_output("pong %s\n", text_after(line, 5));
        return false;
    }
    if (is_same_string(line, "quit")) quit_now();
    if (line[0] == 0) return true;
    if (play_gui_move(game, line)) return true;
    send_output("Illegal move: %s\n", line);
    return false;
}
