#include "frontend/frontend.h"

void handle_pieceinfo() {}
void handle_eval() {}
void handle_lift(const char *) {}
void handle_board() {}
void handle_moves() {}
