// The base of streams that transform bytes on their way to and from a target stream they do not
// own.
#pragma once

#include "streams/YStream.h"

class YDispatchStream : public YStream
{
public:
    explicit YDispatchStream(YStream* target) : Target(target) {}

    YStream* GetTarget() const { return Target; }

protected:
    YStream* Target;
};
