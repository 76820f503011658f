#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"

// While this is null the senders use fallback_buffer. Any buffer set here must hold at least
// kOutputLimit bytes, because format_into is told no size.
char *output_buffer = nullptr;
char stderr_buffer[65536];

static constexpr size_t kOutputLimit = 65535;  // bytes including the terminating zero

// Formats into buf; a cut text keeps its final newline.
static size_t format_into(char *buf, const char *format, va_list args) {
    int n = std::vsnprintf(buf, kOutputLimit, format, args);
    if (n < 0) {
        buf[0] = 0;
        return 0;
    }
    if (size_t(n) >= kOutputLimit) {
        size_t len = kOutputLimit - 1;
        // the full text ended with a newline when the format did
        size_t flen = std::strlen(format);
        // A cut text has 65534 characters, so its last one, at index 65533, gives way to the
        // newline.
        if (flen && format[flen - 1] == '\n') buf[len - 1] = '\n';
        return len;
    }
    return size_t(n);
}

static char fallback_buffer[65536];

// Output that cannot be written has no reader left: end at once rather than
// think on for no one.
static void write_stdout(const char *text, size_t n) {
    if (n && std::fwrite(text, 1, n, stdout) != n) exit_program(0);
}

void end_if_output_failed() {
    if (std::ferror(stdout)) exit_program(0);
}

void send_output(const char *format, ...) {
    char *buf = output_buffer ? output_buffer : fallback_buffer;
    va_list args;
    va_start(args, format);
    size_t n = format_into(buf, format, args);
    va_end(args);
    write_stdout(buf, n);
}

void send_telluser(const char *format, ...) {
    char *buf = output_buffer ? output_buffer : fallback_buffer;
    va_list args;
    va_start(args, format);
    size_t n = format_into(buf, format, args);
    va_end(args);
    write_stdout("telluser ", 9);
    write_stdout(buf, n);
}

void print_to_stderr(const char *format, ...) {
    va_list args;
    va_start(args, format);
    size_t n = format_into(stderr_buffer, format, args);
    va_end(args);
    std::fwrite(stderr_buffer, 1, n, stderr);
}

bool is_same_string(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

const char *text_after(const char *line, size_t offset) {
    if (!line) return "";
    size_t n = std::strlen(line);
    return offset <= n ? line + offset : line + n;
}
