// Collects characters for a target string in a fixed batch and appends them in batches;
// lives for the time of one operation. The target must outlive the appender.
#pragma once

#include "foundation/text/YString.h"

class YStringAppender
{
public:
    explicit YStringAppender(YString& target) : Target(&target) {}
    YStringAppender(const YStringAppender&) = delete;
    YStringAppender& operator=(const YStringAppender&) = delete;

    void AppendCharacter(unsigned short unit);
    void AppendString(const YString& text);
    // Appends the pending characters to the target; call once at the end.
    void Flush();

private:
    static constexpr int BatchSize = 255;

    YString* Target;
    int Count = 0;
    unsigned short Pending[BatchSize];
};
