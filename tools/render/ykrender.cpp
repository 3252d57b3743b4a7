// ykrender: renders an audio file through the YKestrane VST 3 plug-in from the command line.
// Every failure is one line on stderr and a non-zero exit status (2 for a malformed command
// line, 1 for the rest); the output file is then left as it was.
#include "tools/render/YRenderJob.h"
#include "tools/render/YRenderOptions.h"

#include "foundation/core/YException.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace
{
void StopRender(int)
{
    YRenderJob::Interrupted.store(true);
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

    std::signal(SIGINT, StopRender);
    std::signal(SIGTERM, StopRender);
    try
    {
        YRenderJob(options).Run(stdout);
        return 0;
    }
    catch (const YException& error)
    {
        return Report(error.GetMessage().ToStdString(), 1);
    }
    catch (const std::exception& error)
    {
        return Report(std::string("Unexpected failure: ") + error.what(), 1);
    }
}
