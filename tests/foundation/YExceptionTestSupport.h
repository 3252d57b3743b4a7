// Test helper of every area: the message a failing call throws, for comparing with the expected
// sentence.
#pragma once

#include "foundation/core/YException.h"

#include <string>

// The message of the YException that action throws, or "no exception".
template <class Action>
std::string MessageOf(Action action)
{
    try
    {
        action();
    }
    catch (const YException& e)
    {
        return e.GetMessage().ToStdString();
    }
    return "no exception";
}
