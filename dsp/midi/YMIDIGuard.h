// Runs one MIDI operation and drops what it throws, so no exception leaves the MIDI road: a
// YException silently, any other exception reported as a system exception of the named method.
#pragma once

#include "foundation/core/YException.h"

template <typename Operation>
void RunMIDIGuarded(const char* method, Operation&& operation)
{
    try
    {
        operation();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText(method));
    }
}
