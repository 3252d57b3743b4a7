#include "streams/memory/YLimitStream.h"

#include "streams/YStreamErrors.h"

#include <algorithm>

YLimitStream::YLimitStream(YStream& inner, std::int64_t limit) : Inner(inner), Limit(std::max<std::int64_t>(limit, 0))
{
}

int YLimitStream::Read(void* buffer, int count)
{
    if (count <= 0)
        return 0;
    // One byte past the limit is asked for, so that data of exactly the limit pass.
    const int wanted = static_cast<int>(std::min<std::int64_t>(count, Limit - Delivered + 1));
    const int got = Inner.Read(buffer, wanted);
    if (got <= 0)
        return got;
    if (Delivered + got > Limit)
        YThrowStreamError("The data are larger than {0} bytes.", YString::FromInteger(Limit), YErrorStreamData);
    Delivered += got;
    return got;
}
