// Variant configuration file: the names it offers and the reader that builds
// one of its variants the way a built-in set-up would.
#include "variants/varfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "board/castle.h"
#include "board/geometry.h"
#include "board/pieces.h"
#include "board/regular_file.h"
#include "board/text.h"
#include "variants/setup.h"

char *config_path = nullptr;
std::vector<std::string> file_variant_names;
// Kept equal to the size of file_variant_names by read_variant_names. setup_file_variant tests its
// index against the vector itself, not against this count.
int file_variant_count = 0;
int file_variant_index = 0;

namespace {

// fgets fills at most 4095 characters; the rest of a longer line comes back as a line of its own
// and is matched against the keywords again.
constexpr size_t LINE_SIZE = 4096;   // longer lines are read as several
constexpr size_t MAX_ZONES = 128;
// Counts the two parentheses that read_piece_string puts round the text.
constexpr size_t PIECE_STRING_MAX = 49;
constexpr const char *DEFAULT_PIECE_STRING = "(PNBRQFEACWMOHIJGDVLSUKpnbrqfeacwmohijgdvlsuk)";

// Comment cut at '#', end at the newline, trailing white space removed; the
// first character always stays, so a line of blanks is not an empty line.
void prepare_line(char *line) {
    // Quotes do not shield a '#'. A line that starts with one becomes empty and so ends an open
    // piece, as an empty line does.
    if (char *hash = std::strchr(line, '#')) *hash = 0;
    if (char *nl = std::strchr(line, '\n')) *nl = 0;
    size_t n = std::strlen(line);
    while (n > 1 && (is_blank(line[n - 1]) || line[n - 1] == '\r')) line[--n] = 0;
}

// A heap copy of n characters of text.
char *copy_span(const char *text, size_t n) {
    // The caller owns the copy and must free() it; null when memory runs out.
    char *copy = static_cast<char *>(std::malloc(n + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

// The slot must hold null or a malloc'ed pointer. It takes over text, so a null text from a failed
// copy leaves the slot empty.
void replace_owned(char **slot, char *text) {
    std::free(*slot);
    *slot = text;
}

// The square a name ("%c%d": file letter, rank from 1) stands for on the
// current board; -1 for a name off the board or no name at all.
int parse_square(const char *p) {
    if (!*p) return -1;
    // Squares count along the ranks from a1 = 0: on a board 8 wide, "e2" gives file 4 and rank 2,
    // so 4 + 1 * 8 = 12. An upper-case file letter gives a negative file and is refused below.
    int file = static_cast<unsigned char>(*p) - 'a';
    p++;
    int64_t rank;
    // What follows the digits is not looked at, which lets read_castle point into the middle of a
    // longer text.
    if (!read_number(p, INT32_MAX, &rank)) return -1;
    // Checking the rank before the multiplication keeps a huge number in the file from overflowing
    // int.
    if (file < 0 || file >= board_width || rank < 1 || rank > board_height) return -1;
    return file + int(rank - 1) * board_width;
}

// Visits the squares of a comma-separated list in order; names off the board are skipped.
template <class Visit> void for_each_listed_square(const char *list, Visit &&visit) {
    for (const char *p = list;;) {
        int s = parse_square(skip_blanks(p));
        if (s >= 0) visit(s);
        // The search starts at the entry, not behind what was parsed, so a malformed name costs
        // only itself: "a1,?,b2" still visits a1 and b2.
        const char *comma = std::strchr(p, ',');
        if (!comma) return;
        p = comma + 1;
    }
}

bitboard128_t listed_squares(const char *list) {
    bitboard128_t set{};
    for_each_listed_square(list, [&](int s) { set |= bb_square<bitboard128_t>(s); });
    return set;
}

// The text between the first double quote at or after from and the next one;
// false when either is missing.
bool quoted(const char *from, const char **begin, size_t *length, const char **after = nullptr) {
    // Nothing is copied: begin points into the caller's line, and the outputs are set only when
    // both quotes are found. There is no escape for a quote inside the text.
    const char *open = std::strchr(from, '"');
    if (!open) return false;
    const char *close = std::strchr(open + 1, '"');
    if (!close) return false;
    *begin = open + 1;
    *length = size_t(close - open - 1);
    if (after) *after = close + 1;
    return true;
}

void release_piece_strings(file_piece_t *piece) {
    std::free(piece->name);
    std::free(piece->notation);
    std::free(piece->symbols);
    std::free(piece->promotion_letters);
    // Clearing the pointers makes a second release harmless. That happens for each piece closed:
    // add_file_piece releases the strings, then release_piece does so again.
    piece->name = piece->notation = piece->symbols = piece->promotion_letters = nullptr;
}

struct zone_t {
    std::string name;
    bitboard128_t squares;
};

// What one load builds up while it reads its section.
struct loader_t {
    // Null until the section is found. The destructor does not free it; load_variant_file either
    // returns it or calls free_game.
    game_t *game = nullptr;
    file_piece_t piece{};
    // While this is false, the lines that describe a piece are ignored.
    bool piece_open = false;
    bool board_set = false;
    std::vector<zone_t> zones;

    // Covers the early returns of load_variant_file, where a piece may still own strings.
    ~loader_t() { release_piece(); }

    void release_piece() {
        release_piece_strings(&piece);
        // Without the reset the next piece would inherit moves, flags and zones, since handle_line
        // mostly adds to them with |=.
        piece = file_piece_t{};
        piece_open = false;
    }
    void close_piece() {
        // With no piece open this does nothing, so an empty line, a new "Piece:" line and the end
        // of the section may all close in a row.
        if (piece_open) add_file_piece(game, &piece);
        release_piece();
    }
    // The first declared zone whose name is a prefix of the n characters of text.
    const zone_t *find_zone(const char *text, size_t n) const {
        // Declaration order decides: with zones "far" and then "farther", the text "farther" finds
        // "far". The size test comes first so that the comparison stays within the n characters.
        for (const zone_t &z : zones)
            if (z.name.size() <= n && std::strncmp(text, z.name.c_str(), z.name.size()) == 0) return &z;
        return nullptr;
    }
};

// Each caller ORs the result into a descriptor. Zero adds nothing there, whereas the all-ones
// answer would set every bit.
move_desc_t compile(const char *text) {
    move_desc_t d = parse_move_description(text);
    // the leap compiler out of slots answers -1, which is no descriptor
    return d == 0xffffffffu ? 0 : d;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t clamp16(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

bool read_board(loader_t *ld, const char *value) {
    int64_t w, h;
    const char *p = read_number(value, INT32_MAX, &w);
    // The 'x' must follow the width directly, as in "10x8".
    if (!p || *p != 'x') return false;
    if (!read_number(p + 1, INT32_MAX, &h)) return false;
    // At least one side must exceed 7, so 7x8 passes this part of the test and 7x7 does not.
    // Limiting both sides to 16 first keeps the product small.
    if (w < 1 || w > 16 || h < 1 || h > 16 || (w <= 7 && h <= 7) || w * h > MAX_SQUARES) return false;
    // Sets the geometry that parse_square relies on, so it has to run before any square of the
    // section is read.
    init_board_geometry(ld->game, int(w), int(h));
    reset_piece_slots();
    ld->board_set = true;
    return true;
}

void read_fen(game_t *game, const char *value) {
    const char *text;
    size_t n;
    if (!quoted(value, &text, &n)) return;
    // The text is stored unparsed; a FEN line without both quotes changes nothing.
    replace_owned(&game->start_fen, copy_span(text, n));
    // Fills in the default only where no piece string exists, so the "FEN:" line and the piece
    // string line may come in either order.
    if (!game->piece_string) game->piece_string = copy_string(DEFAULT_PIECE_STRING);
}

void read_piece_string(game_t *game, const char *line) {
    const char *text;
    size_t n;
    // 14 is the length of "XBoard pieces:". In the longer "WinBoard pieces:" it lands on the final
    // "s:", still ahead of the opening quote.
    if (!quoted(line + 14, &text, &n)) return;
    std::string s = "(";
    s.append(text, n);
    s += ')';
    if (s.size() > PIECE_STRING_MAX) s.resize(PIECE_STRING_MAX);
    replace_owned(&game->piece_string, copy_string(s.c_str()));
}

void read_zone(loader_t *ld, const char *value) {
    const char *eq = std::strchr(value, '=');
    // Zones beyond MAX_ZONES are dropped without failing the load.
    if (!eq || ld->zones.size() >= MAX_ZONES) return;
    size_t n = size_t(eq - value);
    while (n && is_blank(value[n - 1])) n--;
    // "last = a8,b8" is stored as "last" with two squares. Of two zones with the same name only
    // the first can be found, since find_zone stops at the first match.
    ld->zones.push_back({std::string(value, n), listed_squares(eq + 1)});
}

void read_castle(game_t *game, const char *value) {
    const char *dash = std::strchr(value, '-');
    // The expected form is "white e1-g1 with h1", which on an 8x8 board gives the squares 4, 6 and
    // 7.
    const char *with = std::strstr(value, "with");
    if (!dash || !with) return;
    // Any word other than "black" counts as side 0.
    int side = begins(value, "black") ? 1 : 0;
    const char *p = value;
    // Both side words have five letters; the test for the terminator keeps a shorter value from
    // being read past its end.
    for (int i = 0; i < 5 && *p; i++) p++;  // the side word
    int king_from = parse_square(skip_blanks(p));
    int king_to = parse_square(skip_blanks(dash + 1));
    int rook_from = parse_square(skip_blanks(with + 4));
    // One bad square drops the whole line, so define_castle sees only squares on the board.
    if (king_from < 0 || king_to < 0 || rook_from < 0) return;
    define_castle(game->large, side, king_from, king_to, rook_from);
}

void read_symbols(file_piece_t *piece, const char *value) {
    const char *text, *after;
    size_t n;
    // a string the line lacks leaves the one an earlier line gave
    if (!quoted(value, &text, &n, &after)) return;
    // The first string on the line is the notation, the second the symbols. add_file_piece adds no
    // piece that lacks either.
    replace_owned(&piece->notation, copy_span(text, n));
    if (quoted(after, &text, &n)) replace_owned(&piece->symbols, copy_span(text, n));
}

void read_promotion(loader_t *ld, const char *value) {
    const char *comma = std::strchr(value, ',');
    if (!comma) return;
    // An unknown zone name leaves the promotion zone as it was, and the letters are still read.
    if (const zone_t *z = ld->find_zone(value, size_t(comma - value))) ld->piece.promotion_zone = z->squares;
    const char *open = std::strchr(comma + 1, '"');
    if (!open) return;
    const char *close = std::strchr(open + 1, '"');
    // Unlike quoted(), a missing closing quote is accepted here: the letters then run to the end
    // of the line.
    size_t n = close ? size_t(close - open - 1) : std::strlen(open + 1);
    replace_owned(&ld->piece.promotion_letters, copy_span(open + 1, n));
}

void read_special(loader_t *ld, const char *value) {
    const char *comma = std::strchr(value, ',');
    if (!comma) return;
    // Moves of several "Special:" lines add up, while the zone is that of the last line naming a
    // known one.
    ld->piece.special |= compile(comma + 1);
    if (const zone_t *z = ld->find_zone(value, size_t(comma - value))) ld->piece.special_zone = z->squares;
}

uint32_t read_flags(const char *value) {
    uint32_t flags = 0;
    for (const char *p = value;;) {
        const char *word = skip_blanks(p);
        // Each word is tested by its beginning and unknown words are passed over: "royal, other,
        // castle" gives PF_ROYAL | PF_CASTLE.
        if (begins(word, "royal")) flags |= PF_ROYAL;
        else if (begins(word, "castle")) flags |= PF_CASTLE;
        else if (begins(word, "set_ep")) flags |= PF_SET_EP;
        else if (begins(word, "take_ep")) flags |= PF_TAKE_EP;
        const char *comma = std::strchr(p, ',');
        if (!comma) return flags;
        p = comma + 1;
    }
}

void read_rule(game_t *game, const char *value) {
    rules_t &r = game->rules;
    // Found anywhere in the value and independent of the outcome words below.
    if (std::strstr(value, "taboo")) game->board.rule_flags |= RF_TABOO;
    // outcome index: loss, win, draw, illegal
    int outcome = std::strstr(value, "loss") ? 0 : std::strstr(value, "win") ? 1 : std::strstr(value, "draw") ? 2
                  : std::strstr(value, "illegal") ? 3 : -1;
    // Indexed by outcome. The signs are opposite in the two tables: "checkmate" with "loss" stores
    // SCORE_MATE, "loneking" with "loss" stores -SCORE_MATE.
    static const int16_t usual[4] = {SCORE_MATE, -SCORE_MATE, 0, SCORE_ILLEGAL};
    static const int16_t bare[4] = {-SCORE_MATE, SCORE_MATE, 0, SCORE_ILLEGAL};
    int16_t *score = nullptr;
    const int16_t *table = usual;
    // The condition is matched at the start of the value. The two flag conditions set their rule
    // flag even when the line names no outcome.
    if (begins(value, "checkmate")) score = &r.checkmate_score;
    else if (begins(value, "stalemate")) score = &r.stalemate_score;
    else if (begins(value, "repeat3")) score = &r.repetition_score;
    else if (begins(value, "loneking")) score = &r.bare_royal_score, table = bare;
    else if (begins(value, "nopieces")) score = &r.no_pieces_score;
    else if (begins(value, "captureanyflag")) score = &r.flag_score, game->board.rule_flags |= RF_CAPTURE_ANY_FLAG;
    else if (begins(value, "captureallflags")) score = &r.flag_score, game->board.rule_flags |= RF_CAPTURE_ALL_FLAGS;
    // Without a known condition and an outcome the score keeps its earlier value.
    if (score && outcome >= 0) *score = table[outcome];
}

// One line of the chosen section; false when the load must fail.
bool handle_line(loader_t *ld, const char *line) {
    game_t *game = ld->game;
    // An empty line ends the piece; it does not end the section.
    if (!*line) {
        ld->close_piece();
        return true;
    }
    auto value_of = [&](const char *key) { return skip_blanks(line + std::strlen(key)); };
    // Squares and moves need the section's own geometry: without it the
    // globals would still describe the variant set up before.
    const bool needs_board = !ld->board_set;

    // A malformed or unsupported size fails the whole load, as does a line that needs squares
    // before the board is known.
    if (begins(line, "Board:")) return read_board(ld, value_of("Board:"));
    if (begins(line, "FEN:")) read_fen(game, value_of("FEN:"));
    else if (begins(line, "XBoard pieces:") || begins(line, "WinBoard pieces:")) read_piece_string(game, line);
    else if (begins(line, "Zone:")) {
        if (needs_board) return false;
        read_zone(ld, value_of("Zone:"));
    } else if (begins(line, "Exclude:")) {
        if (needs_board) return false;
        for_each_listed_square(value_of("Exclude:"), [&](int s) { exclude_square(game, s); });
    } else if (begins(line, "WhiteFlag:")) {
        if (needs_board) return false;
        // White's squares go to index 1 and black's to index 0, the opposite of the side numbers
        // in read_castle. Repeated lines add squares.
        game->rules.flag_target[1] |= listed_squares(value_of("WhiteFlag:"));
    } else if (begins(line, "BlackFlag:")) {
        if (needs_board) return false;
        game->rules.flag_target[0] |= listed_squares(value_of("BlackFlag:"));
    } else if (begins(line, "Piece:")) {
        if (needs_board) return false;
        // Adds the previous piece first, so pieces need no empty line between them.
        ld->close_piece();
        // Set only past the board check above, so the piece lines below need just this flag to
        // know that the geometry is valid.
        ld->piece_open = true;
        ld->piece.name = copy_string(value_of("Piece:"));
    } else if (begins(line, "Move:")) {
        if (ld->piece_open) ld->piece.move |= compile(value_of("Move:"));
    } else if (begins(line, "Special:")) {
        if (ld->piece_open) read_special(ld, value_of("Special:"));
    } else if (begins(line, "Capture:")) {
        if (ld->piece_open) {
            ld->piece.capture |= compile(value_of("Capture:"));
            // Tells a missing "Capture:" line, where the piece captures as it moves, from one
            // whose description compiles to 0.
            ld->piece.has_capture = 1;
        }
    } else if (begins(line, "Castle:")) {
        if (ld->piece_open) read_castle(game, value_of("Castle:"));
    } else if (begins(line, "Symbol:")) {
        if (ld->piece_open) read_symbols(&ld->piece, value_of("Symbol:"));
    } else if (begins(line, "Promotion:")) {
        if (ld->piece_open) read_promotion(ld, value_of("Promotion:"));
    } else if (begins(line, "Flags:")) {
        if (ld->piece_open) ld->piece.flags |= read_flags(value_of("Flags:"));
    } else if (begins(line, "Value:")) {
        int64_t v;
        if (ld->piece_open && read_number(value_of("Value:"), INT32_MAX, &v)) ld->piece.value = int32_t(v);
    } else if (begins(line, "Rule:")) {
        read_rule(game, value_of("Rule:"));
    }
    // Lines with an unknown keyword are ignored rather than refused.
    return true;
}

struct file_closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

}  // namespace

void read_variant_names(const char *path) {
    if (!path) return;
    std::FILE *f = open_regular_file(path);
    if (!f) return;
    char line[LINE_SIZE];
    while (std::fgets(line, sizeof line, f)) {
        prepare_line(line);
        if (!begins(line, "Variant:")) continue;
        // Names from several calls accumulate, equal ones included. prepare_line has already cut
        // trailing blanks, which the exact comparison in find_file_variant depends on.
        file_variant_names.emplace_back(skip_blanks(line + 8));
        file_variant_count = int(file_variant_names.size());
    }
    std::fclose(f);
}

int find_file_variant(const char *name) {
    int found = -1;
    for (size_t k = 0; k < file_variant_names.size(); k++)
        if (file_variant_names[k] == name) found = int(k);
    return found;
}

void add_file_piece(game_t *game, file_piece_t *piece) {
    // a piece needs both strings of its "Symbol:" line
    if (game && piece->symbols && piece->notation &&
        add_piece_type(game, piece->move, piece->has_capture ? piece->capture : piece->move,
                       uint8_t(piece->flags & 0xff), piece->promotion_zone, piece->promotion_letters,
                       piece->name ? piece->name : "", piece->symbols, piece->notation)) {
        // The letter the piece is looked up by: "N,n" gives 'N', while ",n", with nothing before
        // the comma, gives 'n'.
        char letter = piece->symbols[0] == ',' ? piece->symbols[1] : piece->symbols[0];
        // Runs only after add_piece_type has succeeded, because the letter must already belong to
        // a type.
        if (piece->special) set_special_by_letter(game, letter, piece->special_zone, piece->special);
        set_value_by_letter(game, letter, clamp16(piece->value));
    }
    // Happens whether or not the piece was added, so the caller must not use the strings
    // afterwards.
    release_piece_strings(piece);
}

game_t *load_variant_file(const char *path, const char *name) {
    if (!path || !name) return nullptr;
    std::FILE *f = open_regular_file(path);
    if (!f) return nullptr;
    loader_t ld;
    bool refused = false;
    {
        // Closes the file on each way out of this block, the early return included, and before the
        // finishing steps run.
        std::unique_ptr<std::FILE, file_closer> closer(f);
        char line[LINE_SIZE];
        while (std::fgets(line, sizeof line, f)) {
            prepare_line(line);
            if (!ld.game) {
                // A substring test, unlike the exact one in find_file_variant: "mini" also selects
                // "Variant: minichess" if that line comes first.
                if (begins(line, "Variant:") && std::strstr(line + 8, name)) {
                    ld.game = new_variant_record();
                    if (!ld.game) return nullptr;
                    ld.game->variant_name = copy_string(name);
                }
                // Skips everything ahead of the section as well as its own "Variant:" line.
                continue;
            }
            // The next variant's heading ends the section.
            if (begins(line, "Variant:")) break;
            if (!handle_line(&ld, line)) {
                refused = true;
                break;
            }
        }
    }
    if (!ld.game) return nullptr;
    // A section that never gave a board size is refused as well.
    if (refused || !ld.board_set) {
        // Drops a half-read piece without adding it. The loader's destructor later touches only
        // the piece, never the freed game.
        ld.release_piece();
        free_game(ld.game);
        return nullptr;
    }
    // The last piece may have no empty line after it, and it must be in the game before
    // finish_variant_setup works on the piece types.
    ld.close_piece();
    finish_variant_setup(ld.game);
    return ld.game;
}

game_t *setup_file_variant() {
    if (file_variant_index < 0 || file_variant_index >= int(file_variant_names.size())) return nullptr;
    game_t *game = load_variant_file(config_path, file_variant_names[size_t(file_variant_index)].c_str());
    // reset_game parses the start position before it copies the output
    // slots: a file's faulty FEN must still reach the user
    if (game) game->error_output = error_output;
    return game;
}
