// Drives the real engine binary through pipes on stdin, stdout and stderr.
#pragma once

#include <string>
#include <vector>

class EngineProcess {
public:
    explicit EngineProcess(const std::vector<std::string> &args = {});
    // Runs another command instead of the engine binary (looked up on PATH
    // like a shell does), e.g. an emulator with the engine as its argument.
    EngineProcess(const std::string &program, const std::vector<std::string> &args);
    ~EngineProcess();
    EngineProcess(const EngineProcess &) = delete;
    EngineProcess &operator=(const EngineProcess &) = delete;

    void send(const std::string &line);   // appends the newline
    void send_raw(const std::string &bytes);
    void close_input();
    // Stops reading the engine's standard output, as a GUI that has gone.
    void close_output();

    // Waits until a complete stdout line satisfies pred (or contains text);
    // returns it, or "" with timed_out() set. Lines read pass into output().
    std::string wait_line(const std::string &text, double seconds = 10);
    std::string wait_line_exact(const std::string &line, double seconds = 10);
    // Waits until stdout holds text anywhere (prompts have no newline).
    bool wait_text(const std::string &text, double seconds = 10);
    bool wait_stderr(const std::string &text, double seconds = 10);
    // Reads whatever arrives within the time.
    void drain(double seconds);

    // Waits for the process to end; -1 on time-out (the process is then killed).
    int wait_exit(double seconds = 10);

    const std::string &output() const { return out_; }
    const std::string &errors() const { return err_; }
    std::vector<std::string> lines() const;
    bool timed_out() const { return timed_out_; }
    void clear_output() { out_.clear(); consumed_ = 0; }

private:
    void start(const std::string &program, const std::vector<std::string> &args, bool search_path);
    bool pump(double seconds);
    // Consumes stdout lines until one satisfies match; that line, or "" with timed_out() set.
    template <class Match> std::string wait_matching_line(Match match, double seconds);
    // Waits until the stream's buffer (out_ or err_) holds text.
    bool wait_buffer(const std::string &buffer, const std::string &text, double seconds);
    int pid_ = -1;
    int in_fd_ = -1, out_fd_ = -1, err_fd_ = -1;
    std::string out_, err_;
    size_t consumed_ = 0;
    bool timed_out_ = false;
    int status_ = -2;
};
