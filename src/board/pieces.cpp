/*
 * Registers piece types in a game's rules, confines a type's leaps to a zone, and finds types by
 * letter. Types are numbered in the order they are added, and promotion letters are matched only
 * against earlier types, so promotion targets must be added first. The letter tables are global
 * and are overwritten by whichever game registers a type last.
 */
#include "board/pieces.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "board/geometry.h"

// Indexed by type and kept null-terminated; a space marks a type without a letter.
char piece_letters[17];
char drop_letters[17];
int16_t piece_square_entries[MAX_TYPES][2][MAX_SQUARES];

namespace {

// The comma separates the two sides' letters and is never a letter itself.
bool symbols_hold(const char *symbols, char letter) {
    // The test for a zero letter is needed because strchr would find the terminator.
    return symbols && letter && letter != ',' && std::strchr(symbols, letter);
}

template <class BB> void store_zones(rules_t *rules, int t, const bitboard128_t &promotion_zone) {
    // An empty special zone leaves the special descriptor without effect until a zone is set.
    rules->special_zone.at<BB>(t) = BB{};
    rules->promotion_zone.at<BB>(t) = bb_ref<BB>(promotion_zone);
    rules->allowed_zone.at<BB>(t) = geo<BB>::all();
    rules->drop_zone.at<BB>(t) = geo<BB>::all();
}

// The check test's common path reads a type's capture leaps through its move
// descriptor, which names the same slots for every built-in type; a type whose
// capture leaps differ needs the full path.
void note_capture_leaps(game_t *game, int t) {
    const move_desc_t move = game->rules.move[t], capture = game->rules.capture[t];
    // Only the upper 16 bits count: a difference of 0x300 sets nothing, 0x30000 sets the flag. It
    // is not cleared here.
    if ((capture & MD_LEAP) && ((capture ^ move) & 0xffff0000u)) game->board.rule_flags |= RF_FULL_CHECK_TEST;
}

}  // namespace

int add_piece_type(game_t *game, move_desc_t move, move_desc_t capture, uint8_t flags, bitboard128_t promotion_zone,
                   const char *promotion_letters, const char *name, const char *symbols, const char *notation) {
    if (!game) return 0;
    rules_t *rules = &game->rules;
    // The last index accepted is MAX_TYPES - 1.
    if (rules->num_types < 0 || rules->num_types > MAX_TYPES - 1) return 0;
    int t = rules->num_types;

    // Letters matching types 3 and 4 give 8 | 16 = 24. Either side's letters match, unknown ones
    // are ignored and repeats change nothing.
    uint16_t choices = 0;
    for (const char *c = promotion_letters; c && *c; c++)
        for (int i = 0; i < t; i++)
            if (symbols_hold(rules->symbols[i], *c)) choices |= uint16_t(1u << i);

    // The slot may hold strings from an earlier registration; these must be null or heap memory.
    std::free(rules->name[t]);
    std::free(rules->symbols[t]);
    std::free(rules->notation[t]);
    rules->move[t] = move;
    rules->capture[t] = capture;
    rules->flags[t] = flags;
    if (game->board.large) store_zones<bitboard128_t>(rules, t, promotion_zone);
    else store_zones<bitboard64_t>(rules, t, promotion_zone);
    rules->promotion_choices[t] = choices;
    rules->name[t] = copy_string(name ? name : "");
    rules->symbols[t] = copy_string(symbols ? symbols : "");
    rules->notation[t] = copy_string(notation ? notation : "");
    // 128 is the value append_promotable reads as no limit.
    uint8_t limit = (flags & PF_ROYAL) ? 1 : 128;
    rules->max_count[t][0] = rules->max_count[t][1] = limit;
    rules->num_types = t + 1;
    note_capture_leaps(game, t);
    piece_letters[t] = notation && notation[0] ? notation[0] : ' ';
    piece_letters[t + 1] = '\0';
    // a drop needs a letter even where moves show none: the symbol letter, as a GUI writes it
    const char *symbol = !symbols ? "" : symbols[0] == ',' ? symbols + 1 : symbols;
    // Without notation, symbols ",p" skip the comma and give 'P'.
    drop_letters[t] = piece_letters[t] != ' ' ? piece_letters[t] : *symbol ? char(std::toupper((unsigned char)*symbol)) : ' ';
    drop_letters[t + 1] = '\0';
    return 1;
}

int confine_piece_to_zone(game_t *game, const char *letters, bitboard128_t zone) {
    if (!game || !letters || game->rules.num_types <= 0) return 0;
    rules_t *rules = &game->rules;
    int t = find_piece_type(rules, letters[0]);
    if (t < 0) return 0;
    move_desc_t m, c;
    if (game->large) {
        m = restrict_leaper_table128(rules->move[t], zone);
        // Equal descriptors stay equal by sharing the result, so note_capture_leaps sees no
        // difference between them.
        c = rules->capture[t] == rules->move[t] ? m : restrict_leaper_table128(rules->capture[t], zone);
    } else {
        m = restrict_leaper_table64(rules->move[t], zone.lo);
        c = rules->capture[t] == rules->move[t] ? m : restrict_leaper_table64(rules->capture[t], zone.lo);
    }
    // Both results are checked before either is stored, so a failure leaves the type's descriptors
    // as they were.
    if (m == 0xffffffffu || c == 0xffffffffu) return 0;
    rules->move[t] = m;
    rules->capture[t] = c;
    note_capture_leaps(game, t);
    if (game->large) rules->allowed_zone.at<bitboard128_t>(t) = zone;
    else rules->allowed_zone.at<bitboard64_t>(t) = zone.lo;
    if (rules->flags[t] & PF_ROYAL) game->board.rule_flags |= RF_ROYAL_ZONE;
    return 1;
}

int find_piece_type(const rules_t *rules, char letter) {
    if (!rules) return -1;
    for (int t = 0; t < rules->num_types && t < MAX_TYPES; t++)
        if (symbols_hold(rules->symbols[t], letter)) return t;
    return -1;
}

// Side 0's letters stand before the comma and side 1's after it: "P,p" exists for both, "P" only
// for side 0, ",p" only for side 1.
bool type_exists_for_side(const rules_t *rules, int t, int side) {
    const char *sym = rules->symbols[t];
    if (!sym) return false;
    const char *comma = std::strchr(sym, ',');
    return side == 0 ? sym[0] != 0 && sym[0] != ',' : comma != nullptr && comma[1] != 0;
}

// Searches one side's letters only, so a letter may name different types for the two sides.
// Without a comma side 1 finds nothing.
int find_piece_type_for_side(const rules_t *rules, char letter, int side) {
    if (!rules || !letter || letter == ',') return -1;
    for (int t = 0; t < rules->num_types && t < MAX_TYPES; t++) {
        const char *symbols = rules->symbols[t];
        if (!symbols) continue;
        const char *comma = std::strchr(symbols, ',');
        const char *begin = side ? (comma ? comma + 1 : nullptr) : symbols;
        const char *end = side ? (begin ? begin + std::strlen(begin) : nullptr) : (comma ? comma : symbols + std::strlen(symbols));
        if (!begin) continue;
        for (const char *p = begin; p < end; p++)
            if (*p == letter) return t;
    }
    return -1;
}
