/*
 * Implements the test helpers declared in the header. Run wraps a shell command so that its stdout
 * and stderr land in two temporary files, which it reads back and removes. BackgroundProcess
 * starts a program with posix_spawn, sends its stderr to an unnamed temporary file, and watches
 * for its end through a pidfd. Reap is the only method that collects the exit status and sets
 * Ended; the waits, Signal and the destructor all rely on that. The audio helpers decode a file
 * with sox or the framework's loader, interleave a buffer, and rewrite a WAV byte string as RF64.
 */
#include "tests/tools/ToolTestSupport.h"

#include "dsp/files/YAudioFileLoader.h"
#include "foundation/core/YException.h"
#include "tests/support/YRunUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ToolTest
{
namespace
{
// A file that cannot be opened yields an empty string.
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}
}

// Each single quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandResult Run(const std::string& command)
{
    // Both names depend only on this process's id. std::system blocks until the command ends, so
    // each call reads and removes its own files before the next call starts.
    const std::string base = std::filesystem::temp_directory_path() / ("yk-tools-" + std::to_string(::getpid()));
    const std::string out = base + ".out";
    const std::string err = base + ".err";
    // The subshell makes the redirections cover every part of a compound line such as "a & b;
    // wait".
    const int status = std::system(("(" + command + ") >" + Quote(out) + " 2>" + Quote(err)).c_str());
    CommandResult result;
    // Both a failed std::system and a death by signal give -1.
    result.ExitStatus = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Output = ReadWhole(out);
    result.Errors = ReadWhole(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment, int input, int output)
{
    // The file has no name in any folder, so nothing is left behind. GetErrors reads it with pread
    // at its own offsets, so the child's file position does not matter.
    Errors = ::open(std::filesystem::temp_directory_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A negative descriptor gives the child /dev/null. /dev/null and Errors carry O_CLOEXEC, so
    // the child holds them only as the duplicated 0, 1 or 2.
    posix_spawn_file_actions_adddup2(&actions, input >= 0 ? input : null, 0);
    posix_spawn_file_actions_adddup2(&actions, output >= 0 ? output : null, 1);
    posix_spawn_file_actions_adddup2(&actions, Errors, 2);
    // The signals the test runner ignores or blocks are the program's defaults again.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags posix_spawn ignores the two signal sets.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // The extra entries are appended after the inherited ones, not merged, so a name that is
    // already set appears twice.
    for (char** entry = environ; *entry != nullptr; ++entry)
        envp.push_back(*entry);
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    // argv[0] is taken as a path, with no PATH search. On failure Id becomes -1 and Ended becomes
    // true, so every wait returns at once and the destructor kills nothing.
    if (::posix_spawn(&Id, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        Id = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(null);
    if (Id > 0)
        Handle = int(::syscall(SYS_pidfd_open, Id, 0));
    Ended = Id <= 0;
}

BackgroundProcess::~BackgroundProcess()
{
    if (!Ended)
    {
        ::kill(Id, SIGKILL);
        // A negative timeout makes poll wait without limit, so the destructor blocks until the
        // killed child is collected.
        Reap(-1);
    }
    if (Handle >= 0)
        ::close(Handle);
    if (Errors >= 0)
        ::close(Errors);
}

bool BackgroundProcess::Reap(int milliseconds)
{
    if (Ended)
        return true;
    int status = 0;
    if (Handle >= 0)
    {
        pollfd end = {Handle, POLLIN, 0};
        // The pidfd turns readable once the child has ended, so this waitpid does not block for
        // long. A poll result of 0 means the time ran out.
        if (::poll(&end, 1, milliseconds) == 0 || ::waitpid(Id, &status, 0) != Id)
            return false;
    }
    else if (milliseconds < 0 ? ::waitpid(Id, &status, 0) != Id : ::waitpid(Id, &status, WNOHANG) != Id)
    {
        // Without a pidfd, a look at the end after the time.
        ::poll(nullptr, 0, std::max(milliseconds, 0));
        // For example, Reap(10) without a pidfd: the first WNOHANG look misses, poll sleeps 10 ms,
        // and this second look decides.
        if (::waitpid(Id, &status, WNOHANG) != Id)
            return false;
    }
    Ended = true;
    // A process killed by a signal, such as the destructor's SIGKILL, gets -1.
    ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

bool BackgroundProcess::WaitUntil(const std::function<bool()>& condition, const std::string& what, const char* file,
                                  int line)
{
    // Only a Reap that saw the end sets ended, which also stops YRunUntil. The result is true when
    // the condition held first.
    bool ended = false;
    // Each look is 10 ms after the last, or at once when the process ended.
    YRunUntil([&] { return ended || condition(); }, [&] { ended = Reap(10); }, what, file, line);
    return !ended;
}

bool BackgroundProcess::WaitUntilWaiting(bool mainThread, const char* file, int line)
{
    // Each thread has an entry /proc/<pid>/task/<tid>. The main thread's tid equals the pid, and
    // that is how mainThread selects it.
    const std::string tasks = "/proc/" + std::to_string(Id) + "/task";
    const auto waiting = [](const std::string& wchan)
    {
        // wchan names the kernel function a sleeping thread is blocked in. These names cover a
        // FIFO open waiting for its other end, pipe reads and writes, and poll or select.
        return wchan == "wait_for_partner" || wchan.find("pipe_read") != std::string::npos ||
               wchan.find("pipe_write") != std::string::npos || wchan.find("pipe_wait") != std::string::npos ||
               wchan.rfind("poll_schedule_timeout", 0) == 0 || wchan == "do_sys_poll" || wchan == "do_select";
    };
    return WaitUntil(
        [&]
        {
            std::error_code error;
            // With the error_code overload, a task folder that has already vanished ends the loop
            // instead of throwing, and the look returns false.
            for (const auto& task : std::filesystem::directory_iterator(tasks, error))
                if ((!mainThread || task.path().filename() == std::to_string(Id)) &&
                    waiting(ReadWhole(task.path() / "wchan")))
                    return true;
            return false;
        },
        "a thread of process " + std::to_string(Id) + " waits for a pipe or in poll", file, line);
}

void BackgroundProcess::Signal(int signal)
{
    // After the end the signal is skipped, so a reused pid is never hit.
    if (!Ended)
        ::kill(Id, signal);
}

void BackgroundProcess::WaitForExit(const char* file, int line)
{
    if (Ended)
        return;
    // Each step reaps with a 10 ms wait, and the condition reads the Ended flag that Reap sets.
    YRunUntil([&] { return Ended; }, [&] { Reap(10); }, "process " + std::to_string(Id) + " ends", file, line);
}

std::string BackgroundProcess::GetErrors() const
{
    std::string text;
    char piece[4096];
    // Reading starts at offset 0 on every call, so each call returns all of stderr so far. A read
    // error or Errors being -1 ends the loop as at end of file.
    for (off_t at = 0;;)
    {
        const ssize_t n = ::pread(Errors, piece, sizeof piece, at);
        if (n <= 0)
            break;
        text.append(piece, std::size_t(n));
        at += n;
    }
    return text;
}

std::vector<float> DecodeWithSox(const std::string& path)
{
    std::vector<float> samples;
    // sox writes raw interleaved 32-bit floats to stdout. Its stderr is discarded, so a failure
    // shows only in the pclose status.
    FILE* pipe = ::popen(("sox " + Quote(path) + " -t f32 - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return samples;
    float piece[4096];
    size_t read;
    // fread counts whole floats, so a trailing partial float is dropped.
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
    // For example, "48000\n" becomes "48000".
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
        // ADD_FAILURE lets the test go on with whatever the buffer holds.
        ADD_FAILURE() << path << ": " << error.GetMessage().ToStdString();
    }
}

std::vector<float> Interleave(const YAudioBuffer& buffer)
{
    const int channels = buffer.GetChannelCount();
    // Channel c of frame i goes to index i*channels + c; with 2 channels, the right sample of
    // frame 3 lands at index 7.
    std::vector<float> samples(size_t(buffer.GetLength()) * size_t(channels));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < buffer.GetLength(); ++i)
            samples[size_t(i) * size_t(channels) + size_t(c)] = buffer.GetChannel(c)[i];
    return samples;
}

std::string LittleBytes(std::uint64_t value, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += char((value >> (8 * i)) & 0xff);
    return bytes;
}

std::string ToRF64(const std::string& wav)
{
    // The first occurrence of "data" is taken as the data chunk's id, and its 32-bit size follows
    // it.
    const std::size_t data = wav.find("data");
    std::uint32_t size = 0;
    // The bytes at data+7 down to data+4 are shifted in from the highest, which reads a
    // little-endian value.
    for (int i = 3; i >= 0; --i)
        size = size << 8 | std::uint8_t(wav[data + 4 + std::size_t(i)]);
    const std::string samples = wav.substr(data + 8, size);
    // This holds everything between the 12-byte RIFF header and the data chunk, such as fmt.
    const std::string chunks = wav.substr(12, data - 12);
    // The ds64 body is 28 bytes: the RIFF size, the data size, a sample count of 0 (8 bytes each)
    // and a table length of 0 (4 bytes). The RIFF size is 4 ("WAVE") + 36 (the whole ds64) +
    // chunks + 8 (the data header) + size. For example, a 24-byte fmt chunk and 1000 data bytes
    // give 1072.
    const std::string ds64 = "ds64" + LittleBytes(28, 4) + LittleBytes(4 + 36 + chunks.size() + 8 + size, 8) +
                             LittleBytes(size, 8) + LittleBytes(0, 8) + LittleBytes(0, 4);
    // The 32-bit sizes of 0xFFFFFFFF tell a reader to take the sizes from ds64.
    return "RF64" + LittleBytes(0xFFFFFFFFu, 4) + "WAVE" + ds64 + chunks + "data" + LittleBytes(0xFFFFFFFFu, 4) +
           samples;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    // This overload throws when the folder cannot be listed. The sort makes comparisons
    // independent of directory order.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}
