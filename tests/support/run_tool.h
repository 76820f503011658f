// Runs one of the built command-line tools and collects what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

struct run_result_t {
    int status;
    std::string output;
};

inline std::string shell_quoted(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the tool with the arguments; read_stderr selects which stream is read.
inline run_result_t run_tool(const std::string &tool, const std::vector<std::string> &args, bool read_stderr = false) {
    std::string cmd = shell_quoted(tool);
    for (const auto &a : args) {
        cmd += ' ';
        cmd += shell_quoted(a);
    }
    cmd += read_stderr ? " 2>&1 >/dev/null" : " 2>/dev/null";
    FILE *pipe = popen(cmd.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

inline std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
