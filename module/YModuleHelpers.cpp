/*
 * Reads streams into filtered text and routes system alerts to an installed handler or to standard
 * error. A per-thread owner window is kept by nesting scopes.
 */
#include "module/YModuleHelpers.h"

#include "foundation/core/YException.h"
#include "streams/YStream.h"

#include <atomic>
#include <cstdio>

namespace
{

// Written while the library starts or shuts down, and when the first editor starts its window
// system.
constinit std::atomic<YSystemMessageHandler> systemMessageHandler{nullptr};

// There is one value per thread, so an owner set on one thread is not seen by alerts shown on
// another.
constinit thread_local uintptr_t systemMessageOwner = 0;

} // namespace

YString ReadStreamText(YStream& stream, bool fromStart)
{
    if (fromStart)
        stream.Seek(0, YSeekStart);
    YString text;
    char block[256];
    for (;;)
    {
        // Reads 256-byte blocks until Read yields fewer than one byte.
        const int count = stream.Read(block, sizeof block);
        if (count < 1)
            break;
        for (int i = 0; i < count; ++i)
            if (block[i] == 0)
                block[i] = '\n';
        text.AppendBytes(block, count);
    }

    // Keep tab, line feed and everything from the blank up.
    const int length = text.GetLength();
    YString kept;
    // The filtered text is never longer than the source, so length + 1 units always suffice; for
    // example, "a\r\nb" keeps "a\nb".
    unsigned short* units = kept.Reserve(length + 1);
    int keptLength = 0;
    for (int i = 0; i < length; ++i)
    {
        const unsigned short c = text[i];
        if (c >= 32 || c == '\t' || c == '\n')
            units[keptLength++] = c;
    }
    kept.SetLength(keptLength);
    return kept;
}

void ShowSystemMessage(const YString& text)
{
    try
    {
        if (const YSystemMessageHandler handler = systemMessageHandler.load())
        {
            handler(text);
            return;
        }
        std::fprintf(stderr, "%s\n", text.ToStdString().c_str());
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("ShowSystemMessage"));
    }
}

void YSetSystemMessageHandler(YSystemMessageHandler handler)
{
    systemMessageHandler.store(handler);
}

// Saves the thread's current owner, and the destructor restores it. Scopes must therefore end on
// the same thread in reverse order.
YSystemMessageOwner::YSystemMessageOwner(uintptr_t window) : Previous(systemMessageOwner)
{
    systemMessageOwner = window;
}

YSystemMessageOwner::~YSystemMessageOwner()
{
    systemMessageOwner = Previous;
}

uintptr_t YSystemMessageOwner::Get()
{
    return systemMessageOwner;
}
