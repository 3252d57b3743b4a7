// Helpers of the render host tests: running a command and capturing what it prints, running a
// program in the background until it waits, decoding a file with sox, and reading a WAV file back
// through the framework's loader.
#pragma once

#include "dsp/buffers/YAudioBuffer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ToolTest
{
struct CommandResult
{
    int ExitStatus = -1; // the exit code, or -1 when the command did not exit normally
    std::string Output;  // stdout
    std::string Errors;  // stderr
};

// Runs a shell command line with stdout and stderr captured.
CommandResult Run(const std::string& command);

// A program run in the background, standard input and output as the test gives them (else
// /dev/null), standard error kept. The test waits until it waits for a file, signals it and
// waits for its end, each for as long as it takes; a process still running at the end is killed.
class BackgroundProcess
{
public:
    // The environment is the test's, with the extra "NAME=value" entries.
    BackgroundProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                      int input = -1, int output = -1);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    // Each wait says on stderr what it waits for when it begins; one whose process never gets
    // there fails after a wait's bound with that text (the process is killed at the end).
    // Waits until a thread of the process (the main one when mainThread) sleeps waiting for a
    // pipe, a FIFO's other end, or in poll; false when the process ended first.
    bool WaitUntilWaiting(bool mainThread, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // Waits until the condition holds; false when the process ended first.
    bool WaitUntil(const std::function<bool()>& condition, const std::string& what, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE());
    // Sends the signal.
    void Signal(int signal);
    // Waits for the end.
    void WaitForExit(const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // The exit code, -1 when the process did not exit normally.
    int GetExitStatus() const { return ExitStatus; }
    // What it wrote to standard error.
    std::string GetErrors() const;
    pid_t GetId() const { return Id; }

private:
    // Waits up to milliseconds for the end; true when it ended.
    bool Reap(int milliseconds);

    pid_t Id = -1;
    int Handle = -1; // a pidfd: readable once the process ended
    int Errors = -1; // an unnamed file that takes standard error
    bool Ended = false;
    int ExitStatus = -1;
};
// A text quoted for the shell.
std::string Quote(const std::string& text);
// The interleaved float samples sox decodes from a file; empty when sox fails.
std::vector<float> DecodeWithSox(const std::string& path);
// A soxi field ("-r", "-c", "-b", "-e", "-s") of a file, without the line end.
std::string Soxi(const std::string& field, const std::string& path);
// Loads an audio file with the framework's loader; a failure fails the test.
void Load(YAudioBuffer& buffer, const std::string& path);
// Interleaved samples of a buffer.
std::vector<float> Interleave(const YAudioBuffer& buffer);
// The count lowest bytes of a value, lowest first.
std::string LittleBytes(std::uint64_t value, int count);
// The same WAV file with an RF64 header: the sizes in a ds64 chunk, all bits set in the 32-bit
// ones. A data size larger than the file holds stays as large.
std::string ToRF64(const std::string& wav);
// The names in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& folder);
}
