// The line rules that every codec's ReadLine shares, over a function that yields one decoded
// character at a time.
#pragma once

#include "foundation/text/encodings/YEncoding.h"

namespace YEncoding
{

// Fills line from next(unit), which answers false when the data has ended: a line feed or a 0
// character ends the line, a carriage return is dropped, the rest is kept. Answers true when a
// line ended, or when the data ended after at least one kept character.
template <class NextUnit>
bool ReadLineUnits(YString& line, NextUnit next)
{
    constexpr int PendingSize = 256;
    unsigned short pending[PendingSize];
    int count = 0;
    line.Clear();
    for (;;)
    {
        unsigned short unit = 0;
        if (!next(unit))
        {
            line.AppendWide(pending, count);
            return !line.IsEmpty();
        }
        if (unit == 0 || unit == 10)
        {
            line.AppendWide(pending, count);
            return true;
        }
        if (unit == 13)
            continue;
        if (count == PendingSize)
        {
            line.AppendWide(pending, count);
            count = 0;
        }
        pending[count++] = unit;
    }
}

// Collects bytes and hands them to a sink in pieces, so a long text costs few sink calls.
class ByteBatch
{
public:
    explicit ByteBatch(ByteSink& target) : Target(target) {}
    ~ByteBatch() = default;
    ByteBatch(const ByteBatch&) = delete;
    ByteBatch& operator=(const ByteBatch&) = delete;

    void Add(unsigned char byte)
    {
        if (Count == Size)
            Flush();
        Bytes[Count++] = byte;
    }
    // Passes the collected bytes on; call once at the end.
    void Flush();

private:
    static constexpr int Size = 512;
    ByteSink& Target;
    unsigned char Bytes[Size];
    int Count = 0;
};

} // namespace YEncoding
