#include "search/timecontrol.h"
uint64_t get_time_us() { return 0; }
int32_t allot_move_time(game_t *) { return 0; }
bool check_fixed_time(game_t *) { return false; }
bool check_clock_time(game_t *) { return false; }
