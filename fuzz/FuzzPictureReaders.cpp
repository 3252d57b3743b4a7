// libFuzzer target: every input goes through the PNG, JPEG and TGA readers and the alpha-mask
// stream reader. Each must either load or throw YException; anything else is a finding.
#include <cstddef>
#include <cstdint>

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "streams/memory/YMemoryStream.h"

namespace
{

template <class Load>
void Try(const uint8_t* data, size_t size, Load load)
{
    YMemoryStream stream;
    stream.SetData(data, static_cast<int>(size));
    try
    {
        load(stream);
    }
    catch (const YException&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    YBitmap bitmap;
    Try(data, size, [&](YStream& s) { bitmap.LoadPNG(s); });
    Try(data, size, [&](YStream& s) { bitmap.LoadJPEG(s); });
    Try(data, size, [&](YStream& s) { bitmap.LoadTGA(s); });
    YAlphaMask mask;
    Try(data, size, [&](YStream& s) { mask.Read(s); });
    // A picture that loaded must also survive writing.
    if (!bitmap.IsEmpty())
    {
        YMemoryStream out;
        bitmap.WritePNG(out);
    }
    return 0;
}
