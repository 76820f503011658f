/*
 * Hands the arguments to start-up, then lets the command loop's result become the exit status.
 */
#include "frontend/frontend.h"

int main(int argc, char **argv) {
    start_up(argc, argv);
    return run_command_loop();
}
