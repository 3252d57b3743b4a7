// ykrender: renders an audio file through the YKestrane VST 3 plug-in from the command line.
// Every failure is one line on stderr and a non-zero exit status (2 for a malformed command
// line or a value of it the plug-in or the input refuses, 1 for the rest); the output file is
// then left as it was.
#include "tools/render/YRenderJob.h"
#include "tools/render/YRenderOptions.h"
#include "tools/render/YRenderWaits.h"

#include "foundation/core/YException.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
void StopRender(int)
{
    YRenderJob::Interrupted.store(true);
    YRenderWaits::Wake();
}

// Whether a file the render writes is the file, pipe or socket standard output goes to
// (/dev/stdout, say): a device such as /dev/null keeps nothing of what is written to it.
bool IsStandardOutput(const std::string& path)
{
    struct stat output
    {
    };
    struct stat file
    {
    };
    return !path.empty() && ::fstat(STDOUT_FILENO, &output) == 0 && ::stat(path.c_str(), &file) == 0 &&
           output.st_dev == file.st_dev && output.st_ino == file.st_ino && !S_ISCHR(file.st_mode);
}

int Report(const std::string& message, int status)
{
    std::fprintf(stderr, "ykrender: %s\n", message.c_str());
    return status;
}
}

int main(int argumentCount, char** arguments)
{
    YRenderOptions options;
    try
    {
        options = YRenderOptions::Parse(std::vector<std::string>(arguments + 1, arguments + argumentCount));
    }
    catch (const YException& error)
    {
        return Report(error.GetMessage().ToStdString(), 2);
    }
    if (options.Help)
    {
        std::fputs(YRenderOptions::GetUsage(), stdout);
        return 0;
    }

    // A signal that ends the session stops the render between blocks, so the temporary file goes;
    // a wait for a pipe, a FIFO or a device (input, output, state files) ends with it.
    YRenderWaits::Prepare();
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, StopRender);
    // Passing the file-size limit, or a reader of the output that went away, fails the write
    // (EFBIG, EPIPE) instead of killing the program beside its temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    try
    {
        // The summary goes to stderr when the audio or the state goes to stdout, so that it does
        // not end up in the file.
        const bool aside = IsStandardOutput(options.OutputPath) || IsStandardOutput(options.SaveStatePath);
        YRenderJob(options).Run(aside ? stderr : stdout);
        return 0;
    }
    catch (const YException& error)
    {
        return Report(error.GetMessage().ToStdString(), error.GetCode() == YRenderJob::UsageErrorCode ? 2 : 1);
    }
    catch (const std::exception& error)
    {
        return Report(std::string("Unexpected failure: ") + error.what(), 1);
    }
}
