// Protocol front end: start-up, the command loop, output routines and the
// command handlers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/game.h"

// ---- output --------------------------------------------------------------------

extern char *output_buffer;              // 65,536 bytes
extern char stderr_buffer[65536];
void send_output(const char *format, ...);
void send_telluser(const char *format, ...);
void print_to_stderr(const char *format, ...);
bool is_same_string(const char *a, const char *b);
// Ends the program (status 0) once a write to standard output has failed;
// the output routines check their own writes, the loop the direct ones.
void end_if_output_failed();

// The text of a line from a fixed character offset; empty when the line is shorter.
const char *text_after(const char *line, size_t offset);

// ---- process-wide state --------------------------------------------------------

extern uint8_t show_prompt, console_mode, xboard_mode, ponder_enabled;
extern move_list_t legal_moves;

extern game_t *current_game;
extern int depth_limit;
extern int nps_setting;
extern int st_seconds;
extern uint64_t hash_entries;
extern int engine_side;
extern bool engine_active;
extern bool load_variants_rejected;
extern char *config_path;

// ---- the loop ------------------------------------------------------------------

// Start-up steps shared by the program and the tests.
void start_up(int argc, char **argv);
// Runs the command loop until end of input; answers the exit status.
int run_command_loop();

// Row of the dispatch table (1 to 43) that takes a trimmed line.
int classify_command(const char *line);
// Cuts a line at its newline, strips white space around it; answers the start.
char *trim_line(char *buffer);

// Ends the program at once (quit, end of input inside a search).
[[noreturn]] void exit_program(int status);

// Regenerates legal_moves for the current position (in-check flag set first).
void refresh_legal_moves();

// ---- handlers (one group per command family) -----------------------------------

// Handshake, options and variant selection.
extern setup_fn current_setup;       // what "new", "variant" and the position commands call
extern setup_fn fairy_setup;         // the "Variant fairy selects" choice; may be null
extern setup_fn drop_variant_setup;  // the "Variant seirawan selects" choice; may be null
extern bool current_is_fairy;        // the current variant was chosen through "fairy"
// The set-up that "variant" would choose for a name (protocol, console and
// fairy names); null for an unknown name.
setup_fn find_setup_by_name(const char *name);
// Replaces the current game by a new one of current_setup; with announce, the
// "setup" line and the GUI square names follow. False when no game results.
bool create_game(bool announce);
void handle_xboard();
void handle_protover(const char *line);
void handle_rejected(const char *line);
void handle_option(const char *line);
void handle_variants();
void handle_variant(const char *line);
void handle_new();

// Game, clock and search-limit commands.
void handle_memory(const char *line);
void handle_force();
void handle_undo();
void handle_remove();
void handle_setboard(const char *line);
void handle_readfen(const char *line);
void handle_sd(const char *line);
void handle_go();
void handle_st(const char *line);
void handle_random();
void handle_hint();
// The "Hint:" line for the expected reply, written as the thinking lines write moves.
void send_hint(const game_t *game);
void handle_ping(const char *line);
void handle_time(const char *line);
void handle_nps(const char *line);
void handle_maxnodes(const char *line);
void handle_level(const char *line);

// Position dumps and highlighting.
void handle_pieceinfo();
void handle_eval();
void handle_lift(const char *line);
void handle_board();
void handle_moves();

// The engine's turn.
void handle_analyze();
void engine_think_and_move();
void engine_ponder();
void run_analysis_loop();

// Input while searching. input_available is the system's zero-timeout poll
// of standard input (one file per platform); input_waiting also counts the
// lines a search left for the command loop.
bool input_available();
bool input_waiting();
bool stop_on_input(game_t *game);
bool handle_think_input(game_t *game);
bool handle_analysis_input(game_t *game);
extern char search_input_buffer[65536];
// Lines read during a search that the command loop handles right after it,
// in arrival order (with their newline, as a read would give them).
bool has_pending_line();
bool take_pending_line(char *buffer, size_t size);

// The GUI's piece letters (xboard mode, a variant whose pieces the GUI names
// differently; everywhere else the letters pass unchanged).
// The GUI's letter for an engine letter, in the same case.
char gui_letter(char engine_letter);
// Makes the thinking lines use the GUI's letters where they apply; after
// every new game and on entering xboard mode.
void refresh_gui_thinking_letters();
// The letter a GUI needs behind a move that is no promotion (a pawn that
// enters its zone and stays a pawn), or 0.
char gui_stay_letter(const game_t *game, move_t m);
// The "setup" line of the game's piece string and start position, in the GUI's letters.
void send_setup_line(const game_t *game);
// Sets the position from a FEN, its letters the GUI's when gui_letters is set.
// A refused FEN is reported and leaves the game as it was; answers success.
bool set_game_position(game_t *game, const char *fen, bool gui_letters);
// play_input_move for a move as the GUI writes it.
bool play_gui_move(game_t *game, const char *text);

// Sends the "highlight" line for the targets of the piece on a square.
void send_highlight(game_t *game, int square);
