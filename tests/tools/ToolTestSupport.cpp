#include "tests/tools/ToolTestSupport.h"

#include "dsp/files/YAudioFileLoader.h"
#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace ToolTest
{
namespace
{
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}
}

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandResult Run(const std::string& command)
{
    const std::string base = std::filesystem::temp_directory_path() / ("yk-tools-" + std::to_string(::getpid()));
    const std::string out = base + ".out";
    const std::string err = base + ".err";
    const int status = std::system(("(" + command + ") >" + Quote(out) + " 2>" + Quote(err)).c_str());
    CommandResult result;
    result.ExitStatus = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Output = ReadWhole(out);
    result.Errors = ReadWhole(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

std::vector<float> DecodeWithSox(const std::string& path)
{
    std::vector<float> samples;
    FILE* pipe = ::popen(("sox " + Quote(path) + " -t f32 - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return samples;
    float piece[4096];
    size_t read;
    while ((read = std::fread(piece, sizeof(float), 4096, pipe)) > 0)
        samples.insert(samples.end(), piece, piece + read);
    EXPECT_EQ(::pclose(pipe), 0) << "sox could not decode " << path;
    return samples;
}

std::string Soxi(const std::string& field, const std::string& path)
{
    const CommandResult result = Run("soxi " + field + " " + Quote(path));
    EXPECT_EQ(result.ExitStatus, 0) << result.Errors;
    std::string text = result.Output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void Load(YAudioBuffer& buffer, const std::string& path)
{
    YString text;
    text.SetUTF8(path.c_str());
    try
    {
        YAudioFileLoader::LoadFile(buffer, text);
    }
    catch (const YException& error)
    {
        ADD_FAILURE() << path << ": " << error.GetMessage().ToStdString();
    }
}

std::vector<float> Interleave(const YAudioBuffer& buffer)
{
    const int channels = buffer.GetChannelCount();
    std::vector<float> samples(size_t(buffer.GetLength()) * size_t(channels));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < buffer.GetLength(); ++i)
            samples[size_t(i) * size_t(channels) + size_t(c)] = buffer.GetChannel(c)[i];
    return samples;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}
