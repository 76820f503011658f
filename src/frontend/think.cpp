#include "frontend/frontend.h"

void handle_analyze() {}
void engine_think_and_move() {}
void engine_ponder() {}
void run_analysis_loop() {}
