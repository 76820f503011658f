// FEN texts for the evaluation tests: a position written out, and the
// colour mirror of a FEN.
#pragma once

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/geometry.h"

// The colour-mirrored FEN: ranks reversed, colours swapped, the other side to move.
inline std::string mirror_fen(const std::string &fen, int height) {
    std::string board = fen.substr(0, fen.find(' '));
    std::string rest = fen.substr(board.size());
    std::string holdings;
    // Holdings are cut off first, as they belong to no rank and must stay behind the board: "[Qn]"
    // comes back as "[qN]".
    if (size_t b = board.find('['); b != std::string::npos) {
        holdings = board.substr(b);
        board = board.substr(0, b);
    }
    // A slash before the holdings would otherwise count as one more, empty rank.
    if (!board.empty() && board.back() == '/') board.pop_back();
    std::vector<std::string> ranks;
    for (size_t start = 0;;) {
        size_t slash = board.find('/', start);
        // For the last rank slash is npos; the huge length is cut to the end of the string by
        // substr.
        ranks.push_back(board.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    auto swap_case = [](std::string s) {
        for (char &c : s)
            c = std::isupper(c) ? char(std::tolower(c)) : std::islower(c) ? char(std::toupper(c)) : c;
        return s;
    };
    std::string out;
    // "4k3/8/K7" becomes "k7/8/4K3": the order of the ranks turns round, the files stay.
    for (size_t i = ranks.size(); i-- > 0;) out += swap_case(ranks[i]) + (i ? "/" : "");
    out += swap_case(holdings);
    // side, castling, en passant
    std::vector<std::string> fields;
    // Skips runs of spaces, so the fields come out joined by single ones.
    for (size_t start = rest.find_first_not_of(' '); start != std::string::npos;) {
        size_t end = rest.find(' ', start);
        fields.push_back(rest.substr(start, end - start));
        start = end == std::string::npos ? end : rest.find_first_not_of(' ', end);
    }
    if (fields.size() > 0) fields[0] = fields[0] == "w" ? "b" : "w";
    // Only the case changes, not the order: "KQkq" becomes "kqKQ".
    if (fields.size() > 1) fields[1] = swap_case(fields[1]);
    if (fields.size() > 2 && fields[2] != "-") {
        int rank = std::stoi(fields[2].substr(1));
        // Ranks count from 1, so on a board of height 8 "e3" becomes "e6" (8 + 1 - 3). Fields
        // after this one are copied unchanged.
        fields[2] = fields[2].substr(0, 1) + std::to_string(height + 1 - rank);
    }
    for (auto &f : fields) out += " " + f;
    return out;
}

// FEN of the position's pieces, holdings and side to move (no castling or
// en-passant fields: both positions of a pair lose them alike).
inline std::string write_fen(const game_t *game) {
    const board_t &b = game->board;
    const int w = board_width, h = board_height;
    // With symbols "N,n" side 0 gets 'N' and side 1 gets 'n'; without a comma both sides share the
    // first character.
    auto letter = [&](int type, int side) {
        const char *symbols = game->rules.symbols[type];
        const char *comma = std::strchr(symbols, ',');
        return side && comma ? comma[1] : symbols[0];
    };
    std::string fen;
    // FEN starts with the highest rank, while square numbers start with the lowest.
    for (int rank = h - 1; rank >= 0; rank--) {
        int run = 0;
        for (int file = 0; file < w; file++) {
            int s = rank * w + file;
            int side = -1;
            for (int x = 0; x < 2; x++) {
                // b.large decides which bitboard width the piece sets hold, so they must be read
                // with the matching type.
                bool on = b.large ? bb_has(b.side_pieces.at<bitboard128_t>(x), s) : bb_has(b.side_pieces.at<bitboard64_t>(x), s);
                if (on) side = x;
            }
            if (side < 0) {
                run++;
                continue;
            }
            // The count of empty squares goes out before the piece that ends it; a run of ten is
            // written "10".
            if (run) fen += std::to_string(run);
            run = 0;
            fen += letter(b.piece_at[s], side);
        }
        if (run) fen += std::to_string(run);
        if (rank) fen += '/';
    }
    // Each held piece is written out as often as it is held: two queens and a black knight give
    // "[QQn]".
    if (b.has_holdings) {
        fen += '[';
        for (int side = 0; side < 2; side++)
            for (int t = 0; t < game->rules.num_types; t++)
                if (b.holdings[t][side]) fen += std::string(b.holdings[t][side], letter(t, side));
        fen += ']';
    }
    fen += b.side_to_move ? " b - -" : " w - -";
    return fen;
}
