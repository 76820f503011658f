// The POSIX input poll; the Windows build has its own file in its place.
#include <cstdio>

#include <sys/select.h>

#include "frontend/frontend.h"

// The only place that asks the system whether input waits: a zero-timeout
// select on the descriptor of standard input.
bool input_available() {
    fd_set set;
    FD_ZERO(&set);
    int fd = fileno(stdin);
    FD_SET(fd, &set);
    timeval zero{0, 0};
    // a failing poll counts as input: the read that follows meets the end
    return select(fd + 1, &set, nullptr, nullptr, &zero) != 0;
}
