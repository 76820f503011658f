#include "frontend/frontend.h"

void handle_xboard() {
    xboard_mode = 1;
    show_prompt = 0;
    console_mode = 0;
    send_output("\n");
}
void handle_protover(const char *) {}
void handle_rejected(const char *) {}
void handle_option(const char *) {}
void handle_variants() {}
void handle_variant(const char *) {}
void handle_new() {}
