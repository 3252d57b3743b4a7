#include "hosts/vst2/sdk/YVST2Text.h"

#include <cstring>

namespace vst2
{

namespace
{

bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

int CopyText(char* target, int room, const char* source)
{
    if (target == nullptr || room < 1)
        return 0;
    if (source == nullptr)
        source = "";
    int length = static_cast<int>(strnlen(source, static_cast<size_t>(room)));
    if (length > room - 1)
    {
        length = room - 1;
        // Step back over the continuation bytes of a character the cut would split.
        while (length > 0 && IsContinuationByte(source[length]))
            --length;
    }
    std::memcpy(target, source, static_cast<size_t>(length));
    target[length] = 0;
    return length;
}

} // namespace vst2
