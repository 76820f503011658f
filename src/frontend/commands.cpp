#include <cstdio>
#include <cstdlib>

#include "frontend/frontend.h"

void handle_memory(const char *) {}
void handle_force() {}
void handle_undo() {}
void handle_remove() {}
void handle_setboard(const char *) {}
void handle_readfen(const char *) {}
void handle_sd(const char *line) {
    int n;
    if (std::sscanf(line, "sd %d", &n) == 1) depth_limit = n;
}
void handle_go() {}
void handle_st(const char *line) {
    st_seconds = std::atoi(text_after(line, 3));
}
void handle_random() {}
void handle_hint() {}
void handle_ping(const char *line) { send_output("pong %s\n", text_after(line, 5)); }
void handle_time(const char *) {}
void handle_nps(const char *line) {
    nps_setting = std::atoi(text_after(line, 4));
}
void handle_maxnodes(const char *) {}
void handle_level(const char *) {}
