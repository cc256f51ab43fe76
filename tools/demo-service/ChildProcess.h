// A program started by the demo service (ffmpeg): started without a shell,
// optionally with its standard output on a pipe that the owner reads, and
// ended by the owner. Not copyable; the destructor stops the program.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zavo::demo {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (looked up in PATH). Standard input and error go to
    // /dev/null; standard output to a pipe when captureOutput, else /dev/null.
    bool Start(const std::vector<std::string>& argv, bool captureOutput);
    // Waits up to timeoutMs for output: >0 bytes read, 0 end of output, -1 nothing yet, -2 error.
    long Read(char* buffer, size_t size, int timeoutMs);
    // Asks the program to end (SIGTERM, then SIGKILL after a grace period) and reaps it.
    void Stop();
    // Waits for the program to end by itself; its exit status, or -1.
    int Wait();
    bool Running() const { return pid_ > 0; }

    // Runs a program to its end; true when it exited with status 0.
    static bool Run(const std::vector<std::string>& argv);

    // The ffmpeg command: $ZAVO_FFMPEG or "ffmpeg".
    static std::string Ffmpeg();

private:
    pid_t pid_ = -1;
    int out_ = -1;  // read end of the output pipe, or -1
};

}  // namespace zavo::demo
