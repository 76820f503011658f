#include "board/check.h"
bool is_in_check(const board_t *, int) { return false; }
