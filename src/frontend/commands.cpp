// Game, clock and search-limit commands.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/random.h"
#include "board/regular_file.h"
#include "board/text.h"
#include "frontend/frontend.h"
#include "search/timecontrol.h"
#include "search/ttable.h"

namespace {

constexpr int64_t INT32_TOP = 2147483647;

// Far beyond any clock value; every reader clamps to its own range.
constexpr int64_t NUMBER_CEILING = int64_t(1) << 50;

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Null also for a game whose history is still empty, so callers test one pointer before they touch
// the position or the clocks.
game_t *playing_game() {
    game_t *game = current_game;
    return game && game->history_size ? game : nullptr;
}

// The position commands create a game when none exists (no "setup" line).
game_t *game_for_position() {
    if (game_t *game = playing_game()) return game;
    return create_game(false) ? playing_game() : nullptr;
}

void set_position(const char *fen, bool gui_letters) {
    if (game_t *game = game_for_position()) set_game_position(game, fen, gui_letters);
}

// "st" and "nps" together give a node budget, computed without overflow.
void apply_node_rate(game_t *game) {
    // Without a positive rate the node limit stays as it is, so a "maxnodes" value outlives a
    // later "st".
    if (nps_setting <= 0) return;
    // 5 seconds at 1000 nodes per second give 5000. The largest product, 2147483 * 2147483647, is
    // about 4.6e15 and fits 64 bits.
    game->node_limit = uint64_t(int64_t(st_seconds) * int64_t(nps_setting));
}

}  // namespace

void handle_memory(const char *line) {
    int64_t megabytes;
    if (!read_number(text_after(line, 7), NUMBER_CEILING, &megabytes) || megabytes < 0) return;
    // beyond a terabyte the request only asks for the largest table we can get
    const uint64_t mb = uint64_t(clamp64(megabytes, 0, int64_t(1) << 20));
    // The cap of 2^20 megabytes keeps the byte count at 2^40 or less. The entry count is stored
    // even without a game; only the resize needs one.
    hash_entries = mb * 1048576u / sizeof(tt_entry_t);
    if (game_t *game = playing_game()) resize_tt(game, hash_entries);
}

void handle_force() { engine_active = false; }

void handle_undo() {
    game_t *game = playing_game();
    if (!game || game->ply < 1) return;
    unmake_move(game);
    // The expected reply belonged to the position just left, so it must not survive for "hint".
    game->ponder_move = 0;
}

void handle_remove() {
    game_t *game = playing_game();
    if (!game) return;
    // Two plies give the move back to the same side; with a single ply played, only that one is
    // taken back.
    for (int i = 0; i < 2 && game->ply >= 1; i++) unmake_move(game);
    game->ponder_move = 0;
}

void handle_setboard(const char *line) {
    const char *blank = std::strchr(line, ' ');
    if (!blank) return;
    while (*blank == ' ') blank++;
    if (!*blank) return;
    // Everything behind the blanks is the FEN, read in the GUI's letters; "readfen" passes false
    // and so reads the engine's own.
    set_position(blank, true);
}

void handle_readfen(const char *line) {
    // a directory, a FIFO or a device is no position file
    std::FILE *file = open_regular_file(text_after(line, 8));
    if (!file) return;
    char text[4096];
    const bool have_line = std::fgets(text, sizeof text, file) != nullptr;
    std::fclose(file);
    if (!have_line) return;
    // Cutting at either character also handles lines that end in CR LF. Only the first line of the
    // file is used, up to 4095 characters.
    text[std::strcspn(text, "\r\n")] = 0;
    set_position(text, false);
}

void handle_sd(const char *line) {
    int64_t n;
    if (std::strncmp(line, "sd ", 3) != 0 || !read_number(line + 3, NUMBER_CEILING, &n)) return;
    depth_limit = int(clamp64(n, -INT32_TOP, INT32_TOP));
}

void handle_go() {
    engine_active = true;
    game_t *game = playing_game();
    if (!game) return;
    engine_side = game->board.side_to_move;
    // Zero means no move quota and also must not reach the remainder below.
    if (const int64_t m = game->moves_per_control) {
        const int64_t ply = game->ply;
        const int64_t made = ply / 2 + (game->board.side_to_move == 0 ? ply % 2 : 0);
        // With 40 moves per control and ply 85, side 1 to move has made 42, so 40 - 2 = 38 are
        // left. At an exact multiple the full 40 come back, not 0.
        game->moves_left = int32_t(clamp64(m - made % m, -INT32_TOP, INT32_TOP));
    }
}

void handle_st(const char *line) {
    int64_t n;
    if (!read_number(text_after(line, 3), NUMBER_CEILING, &n)) return;
    // The upper bound of 2147483 seconds keeps the product with 1000 below within 32 bits. A
    // negative number becomes 0.
    st_seconds = int(clamp64(n, 0, INT32_TOP / 1000));
    game_t *game = playing_game();
    if (!game) return;
    game->fixed_time = st_seconds * 1000;
    game->stop_check = check_fixed_time;
    apply_node_rate(game);
}

void handle_random() { seed_random(uint32_t(std::time(nullptr))); }

void send_hint(const game_t *game) {
    if (game->ponder_move) send_output("Hint: %s\n", format_move_thinking(game->ponder_move));
}

void handle_hint() {
    if (game_t *game = playing_game()) send_hint(game);
}

void handle_ping(const char *line) { send_output("pong %s\n", text_after(line, 5)); }

void handle_time(const char *line) {
    int64_t centis;
    if (!read_number(text_after(line, 5), NUMBER_CEILING, &centis)) return;
    game_t *game = playing_game();
    if (!game) return;
    // Centiseconds become milliseconds; clamping before the multiplication keeps the result within
    // 32 bits.
    int64_t t = clamp64(centis, -INT32_TOP / 10, INT32_TOP / 10) * 10;
    // A reserve is held back while the clock allows it: 60000 becomes 59800 and 150 becomes 50,
    // but 100 or less stays whole.
    if (t > 200) t -= 200;
    else if (t > 100) t -= 100;
    game->time_left[0] = game->time_left[1] = int32_t(t);
    // xboard sends "time" before every move also under a fixed time per move:
    // only "level" or another "st" ends that
    if (!game->fixed_time) game->stop_check = check_clock_time;
}

void handle_nps(const char *line) {
    int64_t n;
    if (!read_number(text_after(line, 4), NUMBER_CEILING, &n)) return;
    nps_setting = int(clamp64(n, -INT32_TOP, INT32_TOP));
    game_t *game = playing_game();
    if (!game) return;
    // Clearing first drops any earlier limit, one from "maxnodes" included; it is rebuilt only
    // when both a time and a positive rate are set.
    game->node_limit = 0;
    if (st_seconds > 0) apply_node_rate(game);
}

void handle_maxnodes(const char *line) {
    game_t *game = playing_game();
    if (!game) return;
    int64_t n;
    // Unlike the other number commands, a missing or negative number is not ignored but stores 0.
    if (!read_number(text_after(line, 9), NUMBER_CEILING, &n) || n < 0) n = 0;
    game->node_limit = uint64_t(clamp64(n, 0, 4294967295LL));
}

void handle_level(const char *line) {
    const char *s = text_after(line, 6);
    int64_t moves, minutes, seconds = 0, inc;
    s = read_number(s, NUMBER_CEILING, &moves);
    if (s) s = read_number(s, NUMBER_CEILING, &minutes);
    // A colon anywhere in the line makes the seconds compulsory right behind the minutes. Any
    // failed read leaves s null, and the command then changes nothing.
    if (s && std::strchr(line, ':')) {
        s = skip_spaces(s);
        s = *s == ':' ? read_number(s + 1, NUMBER_CEILING, &seconds) : nullptr;
    }
    if (s) s = read_number(s, NUMBER_CEILING, &inc);
    if (!s) return;
    game_t *game = playing_game();
    if (!game) return;
    const int64_t limit = INT32_TOP;
    // "level 40 5:30 0" gives (5 * 60 + 30) * 1000 = 330000 ms, and 329800 after the reserve
    // below. Clamping each part first keeps the 64-bit arithmetic from overflowing.
    int64_t base = (clamp64(minutes, -limit, limit) * 60 + clamp64(seconds, -limit, limit)) * 1000;
    base = clamp64(base, -limit, limit);
    // The reserve is taken only without an increment, and the threshold leaves at least 1 ms.
    if (inc == 0 && base >= 201) base -= 200;
    game->moves_per_control = game->moves_left = int32_t(clamp64(moves, -limit, limit));
    game->increment[0] = game->increment[1] = int32_t(clamp64(inc, -limit / 1000, limit / 1000) * 1000);
    game->time_left[0] = game->time_left[1] = int32_t(base);
    // Ends a fixed time set by "st"; while it is nonzero, "time" does not switch back to the clock
    // check.
    game->fixed_time = 0;
    game->stop_check = check_clock_time;
}
