/*
 * Runs a program as a child process with its standard streams on pipes, so that a test can send it
 * lines and wait for its replies. start() keeps the parent's pipe ends, and pump() does all the
 * reading, appending to out_ and err_; the waits call it until they succeed or their time is up.
 * wait_line and wait_line_exact move consumed_ past the lines they examine, while wait_text,
 * wait_stderr and lines() look at the whole buffer. status_ stays at -2 until wait_exit has reaped
 * the child, which tells the destructor whether to kill it.
 */
#include "driver.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ZELVO_BINARY
#define ZELVO_BINARY "zelvo"
#endif

// A steady clock, so a change of the system time cannot move a deadline.
static double now_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

EngineProcess::EngineProcess(const std::vector<std::string> &args) { start(ZELVO_BINARY, args, false); }

EngineProcess::EngineProcess(const std::string &program, const std::vector<std::string> &args) {
    start(program, args, true);
}

void EngineProcess::start(const std::string &program, const std::vector<std::string> &args, bool search_path) {
    // Writing to a child that has gone then makes write() fail in send_raw instead of killing the
    // test program.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        // the default a GUI leaves, so a closed output tests the engine's own handling
        std::signal(SIGPIPE, SIG_DFL);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // If the child kept its copy of in[1], its standard input would never reach end of file
        // after close_input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        if (search_path)
            execvp(program.c_str(), argv.data());
        else
            execv(program.c_str(), argv.data());
        // Reached only when exec fails. _exit skips the exit handlers and stdio buffers inherited
        // from the parent; 127 is the shell's code for a command not found.
        _exit(127);
    }
    // The parent must drop the child's ends, or reads from out and err would never report end of
    // file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_fd_ = in[1];
    out_fd_ = out[0];
    err_fd_ = err[0];
}

EngineProcess::~EngineProcess() {
    if (in_fd_ >= 0) close(in_fd_);
    // After wait_exit the child is already reaped and its pid may belong to another process, so no
    // signal is sent.
    if (status_ == -2 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) close(out_fd_);
    if (err_fd_ >= 0) close(err_fd_);
}

void EngineProcess::send_raw(const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(in_fd_, bytes.data() + done, bytes.size() - done);
        // Gives up silently; the test notices through a later wait.
        if (n <= 0) return;
        done += size_t(n);
    }
}

void EngineProcess::send(const std::string &line) { send_raw(line + "\n"); }

void EngineProcess::close_input() {
    if (in_fd_ >= 0) close(in_fd_);
    in_fd_ = -1;
}

void EngineProcess::close_output() {
    if (out_fd_ >= 0) close(out_fd_);
    out_fd_ = -1;
}

// Reads what is available within the time; false when both streams are closed.
bool EngineProcess::pump(double seconds) {
    pollfd fds[2];
    int n = 0;
    if (out_fd_ >= 0) fds[n++] = {out_fd_, POLLIN, 0};
    if (err_fd_ >= 0) fds[n++] = {err_fd_, POLLIN, 0};
    if (n == 0) return false;
    // Rounded up, so that a remaining 0.0004 s polls for 1 ms instead of spinning with a time-out
    // of 0.
    int ms = seconds <= 0 ? 0 : int(seconds * 1000) + 1;
    // A time-out or an interrupted poll also returns true: the streams are still open, and the
    // caller checks its own deadline.
    if (poll(fds, nfds_t(n), ms) <= 0) return true;
    for (int i = 0; i < n; i++) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[65536];
        ssize_t got = read(fds[i].fd, buf, sizeof buf);
        bool is_out = fds[i].fd == out_fd_;
        if (got <= 0) {
            // Setting the descriptor to -1 takes the stream out of later polls, which would
            // otherwise return at once for a closed pipe.
            close(fds[i].fd);
            (is_out ? out_fd_ : err_fd_) = -1;
        } else {
            (is_out ? out_ : err_).append(buf, size_t(got));
        }
    }
    return true;
}

template <class Match> std::string EngineProcess::wait_matching_line(Match match, double seconds) {
    double end = now_seconds() + seconds;
    timed_out_ = false;
    for (;;) {
        size_t nl;
        // Lines already buffered are tried before the clock is looked at, so a wait of 0 seconds
        // still finds them. A partial last line stays unconsumed until its newline arrives.
        while ((nl = out_.find('\n', consumed_)) != std::string::npos) {
            std::string line = out_.substr(consumed_, nl - consumed_);
            consumed_ = nl + 1;
            if (match(line)) return line;
        }
        double left = end - now_seconds();
        if (left <= 0 || (!pump(left) && out_.find('\n', consumed_) == std::string::npos)) {
            timed_out_ = true;
            return "";
        }
    }
}

std::string EngineProcess::wait_line(const std::string &text, double seconds) {
    return wait_matching_line([&](const std::string &line) { return line.find(text) != std::string::npos; }, seconds);
}

std::string EngineProcess::wait_line_exact(const std::string &want, double seconds) {
    // For "done" both "done" and "name>done" match. The matched line may carry a prompt, so the
    // result is want itself, and timed_out_ tells success from failure.
    wait_matching_line(
        [&](const std::string &line) {
            // a prompt written before the line has no newline of its own
            return line == want ||
                   (line.size() > want.size() && line.compare(line.size() - want.size(), want.size(), want) == 0 &&
                    line[line.size() - want.size() - 1] == '>');
        },
        seconds);
    return timed_out_ ? "" : want;
}

bool EngineProcess::wait_buffer(const std::string &buffer, const std::string &text, double seconds) {
    double end = now_seconds() + seconds;
    // Searches from the start of the buffer, so text that arrived before the call counts too.
    // timed_out_ is left alone.
    while (buffer.find(text) == std::string::npos) {
        double left = end - now_seconds();
        if (left <= 0 || !pump(left)) return buffer.find(text) != std::string::npos;
    }
    return true;
}

bool EngineProcess::wait_text(const std::string &text, double seconds) { return wait_buffer(out_, text, seconds); }

bool EngineProcess::wait_stderr(const std::string &text, double seconds) { return wait_buffer(err_, text, seconds); }

void EngineProcess::drain(double seconds) {
    double end = now_seconds() + seconds;
    for (double left; (left = end - now_seconds()) > 0;)
        if (!pump(left)) break;
}

int EngineProcess::wait_exit(double seconds) {
    double end = now_seconds() + seconds;
    for (;;) {
        int status;
        // Does not block, because the pipes must be emptied meanwhile: a child stuck writing to a
        // full pipe would never exit.
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // Collects output the child wrote just before it ended.
            drain(0.05);
            // Death by a signal is reported as the shell does it: signal 9 gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (now_seconds() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            status_ = -1;
            return -1;
        }
        pump(0.02);
    }
}

std::vector<std::string> EngineProcess::lines() const {
    std::vector<std::string> result;
    size_t start = 0, nl;
    // Text after the last newline is left out: "a\nb" yields only "a".
    while ((nl = out_.find('\n', start)) != std::string::npos) {
        result.push_back(out_.substr(start, nl - start));
        start = nl + 1;
    }
    return result;
}
