// The guard of every entry point that must not throw (host calls, plug-in operations): a
// YException gives the fallback, any other exception is reported as a system exception of the
// named operation first.
#pragma once

#include "foundation/core/YException.h"

template <class T, class F>
T YGuarded(const char* name, T fallback, F operation)
{
  try
  {
    return operation();
  }
  catch (const YException&)
  {
  }
  catch (...)
  {
    ReportSystemException(MakeSystemExceptionText(name));
  }
  return fallback;
}
