/*
 * Turns movement texts into 32-bit descriptors and fills the leaper and step tables whose slot
 * numbers the descriptors carry. parse_move_description picks a parser by the first word; slides
 * and hops fit in the descriptor itself, while steps and leaps take slots from counters shared by
 * all descriptions until reset_movement_slots. Leaper targets are computed for the board size
 * current at parse time, so the geometry has to be set first, and restricting a leap to a zone
 * comes after parsing it.
 */
#include "board/movedesc.h"

#include <cstdlib>
#include <cstring>

#include "board/geometry.h"
#include "board/text.h"

bitboard64_t leaper_table64[16][64];
bitboard128_t leaper_table128[16][128];
bitboard64_t leaper_table64_black[16][64];
bitboard128_t leaper_table128_black[16][128];
// x + 16 * y of the symmetric leap a slot holds, or 255 for a table that must not be shared.
uint8_t leaper_desc[16];
int leaper_count = 0;
step_desc_t step_desc[16];
// Starts at 1 because a step descriptor with slot 0 would equal 0, which means no movement.
int step_count = 1;

namespace {

// Unlike 0, which stands for text without a usable movement, this is the answer when the leaper
// slots have run out.
constexpr move_desc_t FAILED = 0xffffffffu;
// Offsets and counts beyond these do not fit their fields.
constexpr int MAX_LEAP_OFFSET = 15;
// Each direction has three bits of a step_desc_t.
constexpr int MAX_STEP_COUNT = 7;

// A signed offset or count; false when there is none or it is absurdly long.
bool read_offset(const char *&p, int &value) {
    int64_t v;
    const char *q = read_number(p, 1001, &v);
    if (!q || v > 1000 || v < -1000) return false;
    value = int(v);
    p = q;
    return true;
}

// A group "(x,y)" starting exactly at p; on success p is past the ")".
bool read_group_at(const char *&p, int &x, int &y) {
    // p moves only on success, but x and y may be overwritten by a group that fails later on.
    const char *q = p;
    if (*q != '(') return false;
    q++;
    if (!read_offset(q, x)) return false;
    q = skip_spaces(q);
    if (*q != ',') return false;
    q++;
    if (!read_offset(q, y)) return false;
    q = skip_spaces(q);
    if (*q != ')') return false;
    p = q + 1;
    return true;
}

// The first group at or after p; null when there is none.
const char *find_group(const char *p, int &x, int &y) {
    for (; p && *p; p++) {
        const char *q = p;
        if (read_group_at(q, x, y)) return q;
    }
    return nullptr;
}

bool on_board(int file, int rank) { return file >= 0 && file < board_width && rank >= 0 && rank < board_height; }

void clear_slot(int slot) {
    std::memset(leaper_table64[slot], 0, sizeof leaper_table64[slot]);
    std::memset(leaper_table64_black[slot], 0, sizeof leaper_table64_black[slot]);
    for (int s = 0; s < 128; s++) leaper_table128[slot][s] = leaper_table128_black[slot][s] = {};
}

// Adds target (file + dx, rank + dy) of every board square to a slot's table
// of one side, in the widths that the current geometry reads.
void enter_target(int slot, int side, int dx, int dy) {
    bool fill64 = !geometry_is_large();
    bool fill128 = large_tables_built != 0;
    for (int r = 0; r < board_height; r++) {
        for (int f = 0; f < board_width; f++) {
            // Without this test a leap would wrap: on 8 files, (1,2) from square 7 gives 24, on
            // the opposite edge.
            if (!on_board(f + dx, r + dy)) continue;
            int from = r * board_width + f, to = (r + dy) * board_width + f + dx;
            if (fill64 && from < 64 && to < 64) leaper_table<bitboard64_t>(slot, from, side) |= bb_square<bitboard64_t>(to);
            if (fill128) leaper_table<bitboard128_t>(slot, from, side) |= bb_square<bitboard128_t>(to);
        }
    }
}

void enter_symmetric(int slot, int x, int y) {
    // Signs and swapping give (1,2) its 8 targets; for (0,1) or (1,1) some repeat, which the OR in
    // enter_target absorbs.
    const int signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto &s : signs) {
        enter_target(slot, 0, s[0] * x, s[1] * y);
        enter_target(slot, 0, s[0] * y, s[1] * x);
    }
}

void enter_asymmetric(int slot, int x, int y) {
    // Side 1 mirrors ranks but not files: (1,2) becomes (1,-2).
    enter_target(slot, 0, x, y);
    enter_target(slot, 1, x, -y);
}

bool encodable(int x, int y) { return std::abs(x) <= MAX_LEAP_OFFSET && std::abs(y) <= MAX_LEAP_OFFSET; }

// Visits the first group and every group joined to it by "|"; false when a
// group's numbers cannot be encoded.
template <class F> bool for_each_listed_group(const char *body, F &&visit) {
    int x, y;
    const char *p = find_group(body, x, y);
    while (p) {
        // Groups before this one have already been visited, so a visitor that writes tables needs
        // a checking pass first.
        if (!encodable(x, y)) return false;
        visit(x, y);
        if (*p != '|') break;
        p = find_group(p + 1, x, y);
    }
    return true;
}

// The group after the first c that follows a closing parenthesis (a "+"
// inside a group is a sign); false when there is none.
bool marked_group(const char *body, char c, int &x, int &y) {
    const char mark[3] = {')', c, '\0'};
    // In (1,2)+(0,1) the match starts at the first closing parenthesis, and at + 2 is where the
    // next group opens.
    const char *at = std::strstr(body, mark);
    return at && find_group(at + 2, x, y);
}

// The order of x and y does not matter: after (1,2) is stored as 33, a query for (2,1) computes
// 18, then 33, and finds it.
int find_symmetric_slot(int x, int y) {
    if (x + 16 * y == 255) return -1;  // (15,15) would match every list and copy
    for (int i = 0; i < leaper_count; i++)
        if (leaper_desc[i] == x + 16 * y || leaper_desc[i] == y + 16 * x) return i;
    return -1;
}

// A slot for the leap (x, y) of a "+" or "&" group: a matching slot, or a new
// one; -1 when none is free.
int leg_slot(int x, int y, bool asymmetric) {
    int ax = std::abs(x), ay = std::abs(y);
    int slot = find_symmetric_slot(ax, ay);
    if (slot >= 0) return slot;
    if (leaper_count > 15) return -1;
    slot = leaper_count++;
    clear_slot(slot);
    if (asymmetric) {
        enter_asymmetric(slot, x, y);
        leaper_desc[slot] = 255;  // one-sided tables must not serve a later symmetric leap
    } else {
        enter_symmetric(slot, ax, ay);
        leaper_desc[slot] = uint8_t(ax + 16 * ay);
    }
    return slot;
}

template <class BB> move_desc_t restrict_leaper_table(move_desc_t desc, const BB &zone) {
    if (!(desc & (MD_LEAP | MD_LEAP_SECOND | MD_LEAP_MASKED | MD_ASYMMETRIC))) return desc;  // nothing to confine
    if (leaper_count > 15) return FAILED;
    // A copy is narrowed, since other descriptors may share the source slot through
    // find_symmetric_slot.
    int slot = leaper_count;
    clear_slot(slot);
    constexpr int squares = is_large_v<BB> ? 128 : 64;
    // Only the last condition on the target is narrowed: an existing mask if there is one, else
    // the zone itself becomes the mask of the second leg, else the first leg's own table is cut.
    if (desc & MD_LEAP_MASKED) {
        int mask = md_mask_slot(desc);
        for (int s = 0; s < squares; s++) leaper_table<BB>(slot, s) = zone & leaper_table<BB>(mask, s);
        desc = (desc & ~(move_desc_t(15) << 24)) | move_desc_t(slot) << 24;
    } else if (desc & MD_LEAP_SECOND) {
        for (int s = 0; s < board_width * board_height && s < squares; s++) leaper_table<BB>(slot, s) = zone;
        // The mask bits are still zero here, so no clearing is needed before the OR.
        desc |= move_desc_t(slot) << 24 | MD_LEAP_MASKED;
    } else {
        int source = md_leap_slot(desc);
        for (int s = 0; s < squares; s++) {
            leaper_table<BB>(slot, s) = zone & leaper_table<BB>(source, s);
            // Symmetric leaps fill no table for side 1.
            if (desc & MD_ASYMMETRIC) leaper_table<BB>(slot, s, 1) = zone & leaper_table<BB>(source, s, 1);
        }
        desc = (desc & ~(move_desc_t(15) << 16)) | move_desc_t(slot) << 16 | MD_LEAP;
    }
    leaper_desc[slot] = 255;
    leaper_count = slot + 1;
    return desc;
}

}  // namespace

void reset_movement_slots() {
    // Old tables stay in place until clear_slot wipes a slot on its next use.
    leaper_count = 0;
    step_count = 1;
}

move_desc_t parse_move_description(const char *text) {
    if (!text) return 0;
    const char *p = skip_spaces(text);
    if (begins(p, "slide") || begins(p, "hop")) return parse_slide_hop_move(p);
    if (begins(p, "step")) return parse_step_move(p);
    if (begins(p, "aleap") || begins(p, "leap")) return parse_leap_move(p);
    return 0;  // empty, "none" or an unknown word
}

move_desc_t parse_slide_hop_move(const char *text) {
    if (!text) return 0;
    move_desc_t desc = 0;
    int shift = 0;
    // slide(HV)hop(D) gives 1 | 2 | 4 << 4 = 0x43; a closing parenthesis ends the hop part, so
    // later letters count as slides.
    for (const char *p = text; *p; p++) {
        if (begins(p, "hop")) shift = 4;
        else if (begins(p, "slide") || *p == ')') shift = 0;
        else if (*p == 'H') desc |= move_desc_t(LINE_H) << shift;
        else if (*p == 'V') desc |= move_desc_t(LINE_V) << shift;
        else if (*p == 'D') desc |= move_desc_t(LINE_D) << shift;
        else if (*p == 'A') desc |= move_desc_t(LINE_A) << shift;
    }
    return desc;
}

move_desc_t parse_step_move(const char *text) {
    if (step_count > 15 || !text) return 0;
    const char *p = skip_spaces(text);
    if (!begins(p, "step ")) return 0;
    p += 5;
    static const char *const names[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    static const int lookup_order[8] = {1, 7, 3, 5, 0, 2, 4, 6};  // two-letter directions first
    step_desc_t desc = 0;
    while (*p) {
        int count = 1;
        if (*p >= '0' && *p <= '9') {
            count = 0;
            while (*p >= '0' && *p <= '9') {
                count = count * 10 + (*p++ - '0');
                if (count > MAX_STEP_COUNT) return 0;  // would spill into the next direction
            }
        }
        int direction = 0;
        for (int d : lookup_order) {
            if (begins(p, names[d])) {
                direction = d;
                break;
            }
        }
        // 2N,SE gives 2 | 1 << 9 = 514, as N is direction 0 and SE is 3.
        desc |= step_desc_t(count) << (3 * direction);
        p = std::strchr(p, ',');
        if (!p) break;
        p = skip_spaces(p + 1);
    }
    int slot = step_count;
    step_desc[slot] = desc;
    step_count = slot + 1;
    return move_desc_t(slot) << 8;
}

move_desc_t parse_leap_move(const char *text) {
    if (leaper_count > 15 || !text) return FAILED;
    text = skip_spaces(text);
    bool asymmetric = begins(text, "aleap");
    size_t length = std::strlen(text);
    // Capped so that a bare leap, four letters long, leaves body on the terminator.
    const char *body = text + (length < 5 ? length : 5);

    // Refuse the whole text before taking a slot if any group cannot be encoded.
    int x, y, sx = 0, sy = 0, mx = 0, my = 0, groups = 0;
    if (!for_each_listed_group(body, [&](int, int) { groups++; })) return 0;
    bool has_second = marked_group(body, '+', sx, sy);
    bool has_mask = marked_group(body, '&', mx, my);
    if ((has_second && !encodable(sx, sy)) || (has_mask && !encodable(mx, my))) return 0;
    if (!asymmetric && groups == 0) return 0;

    int slot = leaper_count;
    clear_slot(slot);
    move_desc_t result;
    if (asymmetric) {
        leaper_desc[slot] = 255;
        for_each_listed_group(body, [&](int gx, int gy) { enter_asymmetric(slot, gx, gy); });
        leaper_count = slot + 1;
        result = MD_ASYMMETRIC | MD_LEAP | move_desc_t(slot) << 16;
    } else {
        const char *after_first = find_group(body, x, y);
        // after_first is not null, since a symmetric text without groups was turned away above. A
        // single group can share a slot; a list gets its own.
        if (*after_first != '|') {
            x = std::abs(x);
            y = std::abs(y);
            // On reuse leaper_count stays put, so the slot cleared above remains free for the next
            // leap or leg.
            int reuse = find_symmetric_slot(x, y);
            if (reuse >= 0) {
                slot = reuse;
            } else {
                enter_symmetric(slot, x, y);
                leaper_desc[slot] = uint8_t(x + 16 * y);
                leaper_count = slot + 1;
            }
        } else {
            leaper_desc[slot] = 255;
            for_each_listed_group(body, [&](int gx, int gy) { enter_symmetric(slot, std::abs(gx), std::abs(gy)); });
            leaper_count = slot + 1;
        }
        result = MD_LEAP | move_desc_t(slot) << 16;
    }
    if (has_second) {
        // With first slot 2, second 3 and mask 4, bits 27 down to 16 read 4, 3, 2. A symmetric
        // second leg equal to a single first one shares its slot.
        int second = leg_slot(sx, sy, asymmetric);
        result = second < 0 ? FAILED : result | MD_LEAP_SECOND | move_desc_t(second) << 20;
    }
    if (has_mask) {
        int mask = leg_slot(mx, my, asymmetric);
        // A FAILED from the second leg survives this OR, having its bits all set already.
        result = mask < 0 ? FAILED : result | MD_LEAP_MASKED | move_desc_t(mask) << 24;
    }
    return result;
}

// Works on the 64-bit tables, which enter_target fills on the 8x8 board only.
move_desc_t restrict_leaper_table64(move_desc_t descriptor, bitboard64_t zone) {
    return restrict_leaper_table<bitboard64_t>(descriptor, zone);
}

move_desc_t restrict_leaper_table128(move_desc_t descriptor, bitboard128_t zone) {
    return restrict_leaper_table<bitboard128_t>(descriptor, zone);
}
