// The Windows input poll: standard input is a pipe when a GUI starts the
// engine and a console when a user runs it by hand; select works on neither.
#include <windows.h>

#include "frontend/frontend.h"

static bool first_call = true;
static HANDLE input_handle = nullptr;
static bool input_is_pipe = false;

// Fixes the handle and its kind once. A console stops queueing window and
// mouse events (they would look like input) and drops what was typed before.
static void open_input() {
    first_call = false;
    input_handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    input_is_pipe = !GetConsoleMode(input_handle, &mode);
    if (input_is_pipe) return;
    SetConsoleMode(input_handle, mode & ~DWORD(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
    FlushConsoleInputBuffer(input_handle);
}

static bool pipe_has_input() {
    DWORD available = 0;
    // a failing peek counts as input: the read that follows meets the end
    if (!PeekNamedPipe(input_handle, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available > 0;
}

// A key going down counts (the line read that follows waits for the rest of
// the line); a release does not, as one still queued after a line has been
// read would make the next read block until another line is typed.
static bool console_has_input() {
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(input_handle, &pending) || pending == 0) return false;
    INPUT_RECORD records[256];
    DWORD wanted = pending < 256 ? pending : 256, got = 0;
    if (!PeekConsoleInputA(input_handle, records, wanted, &got)) return false;
    for (DWORD i = 0; i < got; i++)
        if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown) return true;
    return false;
}

bool input_available() {
    if (first_call) open_input();
    return input_is_pipe ? pipe_has_input() : console_has_input();
}
