// libFuzzer target: every input goes through the render host's WAV reader, header and samples,
// from bytes in memory and as a stream read front to back (as from a pipe). It must read, leave
// the file to the other readers or throw YException, and the stream must give what the bytes
// give; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "foundation/core/YException.h"
#include "tools/render/YWAVFileReader.h"

namespace
{
// What a reader made of the input: refused (threw), left to others, or its samples.
struct Outcome
{
    bool Threw = false;
    bool Read = false;
    std::vector<float> Samples;
};

Outcome ReadAll(YWAVFileReader& reader)
{
    Outcome outcome;
    try
    {
        if (!reader.ReadHeader())
            return outcome;
        outcome.Read = true;
        std::vector<float> samples(std::size_t(reader.GetChannelCount()) * 97);
        for (int n; (n = reader.Read(samples.data(), 97)) > 0;)
            outcome.Samples.insert(outcome.Samples.end(), samples.begin(),
                                   samples.begin() + std::ptrdiff_t(n) * reader.GetChannelCount());
    }
    catch (const YException&)
    {
        outcome.Threw = true;
    }
    return outcome;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    YWAVFileReader bytes(data, size);
    const Outcome expected = ReadAll(bytes);

    const int stream = ::memfd_create("wav", MFD_CLOEXEC);
    if (stream < 0)
        return 0;
    for (size_t done = 0; done < size;)
    {
        const ssize_t n = ::write(stream, data + done, size - done);
        if (n <= 0)
        {
            ::close(stream);
            return 0;
        }
        done += size_t(n);
    }
    ::lseek(stream, 0, SEEK_SET);
    Outcome streamed;
    {
        YWAVFileReader reader(YWAVFileReader::Stream{stream});
        streamed = ReadAll(reader);
    }
    ::close(stream);
    if (streamed.Threw != expected.Threw || streamed.Read != expected.Read ||
        streamed.Samples.size() != expected.Samples.size() ||
        (!expected.Samples.empty() &&
         std::memcmp(streamed.Samples.data(), expected.Samples.data(), expected.Samples.size() * sizeof(float)) != 0))
        std::abort();
    return 0;
}
