#include "board/notation.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "board/castle.h"
#include "board/geometry.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/pieces.h"
#include "board/text.h"

namespace {

char long_text[256];
char short_text[256];
char thinking_text[256];
// the letters set_thinking_letters was given, in use while format_move_thinking writes
char thinking_from[17], thinking_to[17];
bool thinking_letters = false;

char text_letter(char c) {
    const char *at = thinking_letters && c ? std::strchr(thinking_from, c) : nullptr;
    return at ? thinking_to[at - thinking_from] : c;
}

// A square of a move that lies off the board has no name.
const char *name_of(int square) {
    const char *name = square_name[square & 127];
    return name ? name : "?";
}

// The first pick-up of the side that makes the first drop.
uint32_t mover_field(move_t m) {
    int pickups = move_pickups(m);
    int side = field_side(move_field(m, pickups));
    for (int i = 0; i < pickups; i++)
        if (field_side(move_field(m, i)) == side) return move_field(m, i);
    return move_field(m, 0);
}

char promotion_letter(move_t m) {
    return is_promotion(m) ? text_letter(piece_letters[field_type(move_field(m, move_pickups(m)))]) : 0;
}

// A castling is named by the side of the king its rook stands on: the king
// may end where it started, so its own move cannot tell the two apart.
const char *castle_text(move_t m) {
    return field_square(move_field(m, 1)) > field_square(move_field(m, 0)) ? castle_short_name : castle_long_name;
}

// Castling and drops read the same in both forms; false for the other moves.
bool format_special(char *buf, move_t m) {
    int pickups = move_pickups(m), drops = move_drops(m);
    if (pickups == 2 && drops == 2) {
        std::snprintf(buf, 256, "%s", castle_text(m));
        return true;
    }
    if (pickups == 0) {
        if (drops == 1)
            std::snprintf(buf, 256, "%c@%s", text_letter(drop_letters[field_type(move_field(m, 0))]),
                          name_of(field_square(move_field(m, 0))));
        else buf[0] = 0;
        return true;
    }
    return false;
}

// The letter a typed character stands for: as typed when a type of the side
// carries it, else upper-cased.
char resolve_letter(const game_t *game, char c, int side) {
    for (int t = 0; t < game->rules.num_types; t++)
        if (piece_letters[t] == c && type_exists_for_side(&game->rules, t, side)) return c;
    return char(std::toupper(static_cast<unsigned char>(c)));
}

int to_square(move_t m) { return field_square(move_field(m, move_pickups(m))); }

bool is_annotation(char c) { return c == '+' || c == '#' || c == '!' || c == '?'; }

void list_moves_to_stderr(const move_list_t *list) {
    std::fputs("# Legal moves: ", stderr);
    for (int i = 0; i < list->count; i++) {
        std::fputs(format_move_long(list->moves[i]), stderr);
        std::fputc(' ', stderr);
    }
    std::fputc('\n', stderr);
}

// The index of the move the text names, -1 for none, -2 for a promotion
// without an acceptable letter (no listing then).
int find_input_move(const game_t *game, const move_list_t *list, const char *text, size_t len) {
    const int side = game->board.side_to_move;
    const char base = square_rank_base(game);

    if (len >= 2 && text[1] == '@') {
        char letter = resolve_letter(game, text[0], side);
        size_t pos = 2;
        int sq = read_square(text, len, &pos, base, board_width, board_height);
        if (sq < 0) return -1;
        for (int i = 0; i < list->count; i++) {
            move_t m = list->moves[i];
            if (!is_drop(m)) continue;
            uint32_t f = move_field(m, 0);
            if (drop_letters[field_type(f)] == letter && field_square(f) == sq) return i;
        }
        return -1;
    }

    if (len >= 3 && std::strncmp(text, "O-O", 3) == 0) {
        // the castling that is written so
        for (int i = 0; i < list->count; i++) {
            move_t m = list->moves[i];
            if (!is_castling(m)) continue;
            const char *name = castle_text(m);
            if (len == std::strlen(name) && std::strncmp(text, name, len) == 0) return i;
        }
        return -1;
    }

    size_t pos = 0;
    int from = read_square(text, len, &pos, base, board_width, board_height);
    int to = from < 0 ? -1 : read_square(text, len, &pos, base, board_width, board_height);
    if (to < 0) return -1;
    int found = -1;
    for (int i = 0; i < list->count; i++) {
        move_t m = list->moves[i];
        // a drop has no from-square, even though its first field names one
        if (move_pickups(m) >= 1 && move_from(m) == from && to_square(m) == to) {
            found = i;
            break;
        }
    }
    if (found < 0 || !is_promotion(list->moves[found])) return found;

    // a promotion: the letter behind the squares picks the type; without one,
    // the plain move where staying unpromoted is allowed
    char letter = 0;
    if (len > pos) letter = resolve_letter(game, text[pos], side);
    const auto first = [&](auto wanted) {
        for (int i = found; i < list->count; i++) {
            move_t m = list->moves[i];
            if (move_pickups(m) >= 1 && move_from(m) == from && to_square(m) == to && wanted(m)) return i;
        }
        return -2;
    };
    const auto plain = [](move_t m) { return !is_promotion(m); };
    if (!letter) return first(plain);
    int index = first([letter](move_t m) {
        return is_promotion(m) && piece_letters[field_type(move_field(m, move_pickups(m)))] == letter;
    });
    // a GUI names a pawn that stays a pawn by the pawn's own letter ("p")
    if (index < 0 && drop_letters[field_type(mover_field(list->moves[found]))] == letter) index = first(plain);
    return index;
}

const char *write_move_long(char *text, move_t m) {
    if (format_special(text, m)) return text;
    uint32_t mover = mover_field(m);
    char promo = promotion_letter(m);
    std::snprintf(text, 256, "%c%s%c%s", text_letter(piece_letters[field_type(mover)]), name_of(field_square(mover)),
                  is_capture(m) ? 'x' : '-', name_of(to_square(m)));
    if (promo) {
        size_t n = std::strlen(text);
        text[n] = promo;
        text[n + 1] = 0;
    }
    return text;
}

}  // namespace

char square_rank_base(const game_t *game) { return game->gui_square_names && board_height > 9 ? '0' : '1'; }

// A number with a leading zero is no rank.
int read_square(const char *text, size_t len, size_t *pos, char base, int width, int height) {
    size_t i = *pos;
    if (i + 2 > len) return -1;
    const int f = text[i++] - 'a';
    const size_t digits = i;
    int r = 0;
    // three digits already pass every board's height
    while (i < len && i - digits < 3 && std::isdigit(static_cast<unsigned char>(text[i]))) r = r * 10 + (text[i++] - '0');
    if (i == digits || (text[digits] == '0' && i - digits > 1)) return -1;
    r -= base - '0';
    if (f < 0 || f >= width || r < 0 || r >= height) return -1;
    *pos = i;
    return f + r * width;
}

const char *format_move_long(move_t m) { return write_move_long(long_text, m); }

void set_thinking_letters(const char *from, const char *to) {
    thinking_from[0] = thinking_to[0] = 0;
    if (!from || !to) return;
    size_t n = std::strlen(from);
    if (n != std::strlen(to) || n >= sizeof thinking_from) return;
    std::memcpy(thinking_from, from, n + 1);
    std::memcpy(thinking_to, to, n + 1);
}

const char *format_move_thinking(move_t m) {
    thinking_letters = true;
    write_move_long(thinking_text, m);
    thinking_letters = false;
    return thinking_text;
}

const char *format_move_short(move_t m) {
    if (m == 0) {
        std::snprintf(short_text, sizeof short_text, "(null)");
        return short_text;
    }
    if (format_special(short_text, m)) return short_text;
    uint32_t mover = mover_field(m);
    char letter = piece_letters[field_type(mover)];
    if (is_capture(m) && letter == ' ') letter = char('a' + (square_info[field_square(mover)] & 15));
    char promo = promotion_letter(m);
    std::snprintf(short_text, sizeof short_text, "%c%s%s", letter, is_capture(m) ? "x" : "", name_of(to_square(m)));
    if (promo) {
        size_t n = std::strlen(short_text);
        short_text[n] = promo;
        short_text[n + 1] = 0;
    }
    return short_text;
}

bool play_input_move(game_t *game, const char *text) {
    if (!text || !*text) return false;
    text = skip_blanks(text);
    if (!*text) return false;
    size_t len = std::strlen(text);
    // check and annotation marks behind a move say nothing about it
    while (len > 0 && is_annotation(text[len - 1])) len--;

    // the record of the move and the counter after it
    if (!reserve_plies(game, game->ply + 2)) {
        std::fprintf(stderr, "# Out of memory: no room to record another move\n");
        return false;
    }

    move_list_t list;
    generate_legal_moves(&list, game);
    int index = find_input_move(game, &list, text, len);
    if (index == -2) return false;
    if (index >= 0) {
        make_move(game, list.moves[index]);
        return true;
    }
    list_moves_to_stderr(&list);
    return false;
}
