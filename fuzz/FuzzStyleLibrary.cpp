// libFuzzer target: every input is read as a style file (a resource library whose index is the
// style definition) by the textured style, definition, pictures, masks, cursors and all. It must
// either load or throw YException; anything else is a finding.
#include <cstddef>
#include <cstdint>

#include "foundation/core/YException.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/memory/YMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    YTexturedStyle style;
    YMemoryStream stream;
    stream.SetData(data, static_cast<int>(size));
    try
    {
        style.LoadResources(stream);
        style.LoadStyleDefinition(nullptr);
    }
    catch (const YException&)
    {
    }
    return 0;
}
