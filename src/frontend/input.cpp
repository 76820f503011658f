#include <cstdio>

#ifndef _WIN32
#include <sys/select.h>
#endif

#include "frontend/frontend.h"

// The only place that asks the system whether input waits.
bool input_waiting() {
    fd_set set;
    FD_ZERO(&set);
    int fd = fileno(stdin);
    FD_SET(fd, &set);
    timeval zero{0, 0};
    return select(fd + 1, &set, nullptr, nullptr, &zero) > 0;
}

bool stop_on_input(game_t *) { return input_waiting(); }
bool handle_think_input(game_t *) { return false; }
bool handle_analysis_input(game_t *) { return false; }
