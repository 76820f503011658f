#include "search/timecontrol.h"

#include <chrono>
#include <cstdint>

static constexpr int32_t NO_LIMIT = 2147483647;

// A monotonic clock: a step of the wall clock must not make elapsed time jump or wrap.
uint64_t get_time_us() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

// The most a move may take of the time left: a reserve for the coarse clock
// polls, but always a quarter of what is left.
static int64_t clock_cap(int64_t time) {
    const int64_t cap = time - CLOCK_RESERVE_MS - time / CLOCK_RESERVE_DIVISOR;
    return cap < time / 4 ? time / 4 : cap;
}

int32_t elapsed_ms(const game_t *game) { return int32_t((get_time_us() - game->search_start) / 1000); }

int32_t allot_move_time(game_t *game) {
    // the front end's poll, installed in the record: the search knows no front end
    if (game->pondering) return game->input_poll && game->input_poll(game) ? 0 : NO_LIMIT;
    if (game->fixed_time) return game->fixed_time;
    if (!game->stop_check) return NO_LIMIT;

    int side = game->clock_side & 1;
    int64_t time = game->time_left[side];
    int64_t inc = game->increment[side];
    int64_t m = game->moves_left;
    if (m == 0) m = game->root_ply >= 20 ? 20 : int64_t(game->root_ply) + 15;
    int64_t budget = m < 0 ? time / 10 : time / m;
    if (m >= 1 && m <= 4) budget = int64_t(double(budget) * 0.95);
    if (inc / 2 < time) budget += inc / 2;
    if (time > budget + game->extra_time) budget += game->extra_time;
    if (time < 5 * inc) budget = 3 * inc / 4;

    // whatever the rules above give, never plan past the clock
    const int64_t cap = clock_cap(time);
    if (budget > cap) budget = cap;
    if (budget < 0) budget = 0;
    return budget > NO_LIMIT ? NO_LIMIT : int32_t(budget);
}

int32_t fail_low_extra_time(const game_t *game) {
    const int64_t extra = int64_t(elapsed_ms(game) / 2) + game->increment[game->clock_side & 1];
    return extra > NO_LIMIT ? NO_LIMIT : extra < -NO_LIMIT ? -NO_LIMIT : int32_t(extra);
}

bool check_fixed_time(game_t *game) {
    // xboard's fixed time per move is also its clock, which it reports before
    // every move and flags at once: stop inside it
    int64_t limit = game->fixed_time;
    const int64_t time = game->time_left[game->clock_side & 1];
    if (time > 0 && clock_cap(time) < limit) limit = clock_cap(time);
    return elapsed_ms(game) >= limit;
}

bool check_clock_time(game_t *game) { return elapsed_ms(game) >= allot_move_time(game); }
