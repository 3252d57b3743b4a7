// libFuzzer target: every input goes through the render host's WAV reader, header and samples.
// It must read, leave the file to the other readers or throw YException; anything else is a
// finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/core/YException.h"
#include "tools/render/YWAVFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    YWAVFileReader reader(data, size);
    try
    {
        if (!reader.ReadHeader())
            return 0;
        std::vector<float> samples(std::size_t(reader.GetChannelCount()) * 97);
        while (reader.Read(samples.data(), 97) > 0)
        {
        }
    }
    catch (const YException&)
    {
    }
    return 0;
}
