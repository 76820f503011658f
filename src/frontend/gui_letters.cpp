// The GUI's piece letters: xboard names some pieces of Shatranj, Knightmate and
// Grand chess with other letters than the engine does, so in xboard mode the
// letters of FENs, promotions, the setup line, thinking lines and hints are
// translated where they cross the protocol.
#include <cctype>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/move.h"
#include "board/notation.h"
#include "board/pieces.h"
#include "board/text.h"
#include "frontend/frontend.h"
#include "variants/builtin.h"

namespace {

// Character i of engine and of gui name the same piece. Each pair of strings
// is a permutation of one set of letters, so the translation is one-to-one:
// a GUI letter that names no piece of the engine becomes a letter no type
// carries, and the FEN is refused rather than read as another piece.
struct letter_map_t {
    setup_fn setup;
    const char *engine;
    const char *gui;
};

const letter_map_t letter_maps[] = {
    {setup_shatranj, "EFBQ", "BQEF"},    // alfil, ferz
    {setup_knightmate, "NKM", "KMN"},    // royal knight, non-royal king-mover
    {setup_grand, "MCA", "CAM"},         // marshal, cardinal; xboard's M is none of Grand's
};

const letter_map_t *active_map() {
    if (!xboard_mode) return nullptr;
    for (const letter_map_t &map : letter_maps)
        if (map.setup == current_setup) return &map;
    return nullptr;
}

char translate(char c, const char *from, const char *to) {
    const bool lower = std::islower(static_cast<unsigned char>(c));
    const char upper = char(std::toupper(static_cast<unsigned char>(c)));
    const char *at = upper ? std::strchr(from, upper) : nullptr;
    if (!at) return c;
    const char mapped = to[at - from];
    return lower ? char(std::tolower(static_cast<unsigned char>(mapped))) : mapped;
}

// Long enough for any line the command loop reads.
char translated[65536];

// The FEN in `to`'s letters where it has `from`'s, in the placement and the
// holdings; the other fields hold no piece letters (castling "K" and files
// "b", "e" stay as they are).
const char *translate_fen(const char *fen, const char *from, const char *to) {
    size_t n = std::strlen(fen);
    if (n >= sizeof translated) n = sizeof translated - 1;
    std::memcpy(translated, fen, n);
    translated[n] = 0;
    size_t i = 0;
    // the fields split where the FEN reader splits them
    for (; i < n && !is_space(translated[i]); i++) translated[i] = translate(translated[i], from, to);
    while (i < n && is_space(translated[i])) i++;
    if (i < n && translated[i] == '[')
        for (; i < n && translated[i] != ']'; i++) translated[i] = translate(translated[i], from, to);
    return translated;
}

}  // namespace

void refresh_gui_thinking_letters() {
    const letter_map_t *map = active_map();
    set_thinking_letters(map ? map->engine : nullptr, map ? map->gui : nullptr);
}

char gui_stay_letter(const game_t *game, move_t m) {
    // xboard reads a Grand-chess pawn's move into the zone without a letter
    // as a promotion to a queen
    if (!xboard_mode || current_setup != setup_grand || !game->large) return 0;
    if (is_promotion(m) || move_pickups(m) < 1 || move_drops(m) != 1) return 0;
    const rules_t *r = &game->rules;
    const uint32_t drop = move_field(m, move_pickups(m));
    const int t = field_type(drop), side = field_side(drop);
    if (t != r->pawn_type[side] || !bb_has(r->promotion_zone.at<bitboard128_t>(t), field_square(drop))) return 0;
    return char(std::tolower(static_cast<unsigned char>(drop_letters[t])));
}

char gui_letter(char engine_letter) {
    const letter_map_t *map = active_map();
    return map ? translate(engine_letter, map->engine, map->gui) : engine_letter;
}

void send_setup_line(const game_t *game) {
    if (!game->piece_string || !game->start_fen) return;
    const letter_map_t *map = active_map();
    if (!map) {
        send_output("setup %s %s\n", game->piece_string, game->start_fen);
        return;
    }
    // the piece string holds letters and dots only
    std::string pieces = game->piece_string;
    for (char &c : pieces) c = translate(c, map->engine, map->gui);
    send_output("setup %s %s\n", pieces.c_str(), translate_fen(game->start_fen, map->engine, map->gui));
}

bool set_game_position(game_t *game, const char *fen, bool gui_letters) {
    const letter_map_t *map = gui_letters ? active_map() : nullptr;
    const char *text = map ? translate_fen(fen, map->gui, map->engine) : fen;
    // a refused text must not leave a half-built position behind (translation
    // keeps every offset, so the error quotes the GUI's own character)
    if (fen_check_t check = check_fen_placement(game, text); check.fault != FEN_OK) {
        report_fen_fault(game, check, fen);
        return false;
    }
    parse_fen(game, text);
    game->ponder_move = 0;
    return true;
}

bool play_gui_move(game_t *game, const char *text) {
    const letter_map_t *map = active_map();
    if (!map || std::strncmp(text, "O-O", 3) == 0) return play_input_move(game, text);
    size_t n = std::strlen(text);
    if (n >= sizeof translated) n = sizeof translated - 1;
    std::memcpy(translated, text, n);
    translated[n] = 0;
    // xboard writes squares of two characters: the drop's letter leads, a
    // promotion's follows the squares
    const size_t letter = n >= 2 && translated[1] == '@' ? 0 : 4;
    if (letter < n) translated[letter] = translate(translated[letter], map->gui, map->engine);
    return play_input_move(game, translated);
}
