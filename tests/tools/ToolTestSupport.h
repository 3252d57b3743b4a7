// Helpers of the render host tests: running a command and capturing what it prints, decoding
// a file with sox, and reading a WAV file back through the framework's loader.
#pragma once

#include "dsp/buffers/YAudioBuffer.h"

#include <string>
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
// The names in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& folder);
}
