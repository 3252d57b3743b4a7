// The guard of every entry point that must not throw (host calls, plug-in operations): a
// YException gives the fallback, any other exception is reported as a system exception of the
// named operation first. Thread cancellation passes through: it must unwind to its end.
#pragma once

#include "foundation/core/YException.h"
#include "foundation/threads/YForcedUnwind.h"

template <class T, class F>
YK_CATCHES_FORCED_UNWIND T YGuarded(const char* name, T fallback, F operation)
{
    try
    {
        return operation();
    }
    catch (const YException&)
    {
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText(name));
    }
    return fallback;
}

// The same guard around an operation that gives nothing back.
template <class F>
void YGuarded(const char* name, F operation)
{
    YGuarded(name, 0,
             [&]
             {
                 operation();
                 return 0;
             });
}
