// The polymorphic root of the framework's object classes: objects deleted through a base
// pointer derive from it. It holds no data.
#pragma once

class YObject
{
public:
    YObject() = default;
    YObject(const YObject&) = default;
    YObject& operator=(const YObject&) = default;
    virtual ~YObject() = default;
};
