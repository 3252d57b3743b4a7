// Compressing and decompressing whole byte arrays through YZLibStream and YBZIPStream, for the
// compression tests.
#pragma once

#include "YStreamTestSupport.h"

#include "streams/memory/YMemoryStream.h"

// Compresses plain through Compressor into a memory stream, writing at most piece bytes per Write
// call. The default piece of 1 << 30 hands any vector under a gigabyte over in one call, while a
// small piece exercises the compressor's handling of many short writes.
template <class Compressor>
Bytes CompressBytes(const Bytes& plain, int quality = 100, int piece = 1 << 30)
{
    YMemoryStream packed;
    Compressor compressor;
    compressor.Init(&packed, true, quality);
    for (size_t done = 0; done < plain.size();)
    {
        int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(piece), plain.size() - done));
        compressor.Write(plain.data() + done, n);
        done += static_cast<size_t>(n);
    }
    compressor.Finish();
    compressor.Close();
    return MemoryContents(packed);
}

template <class Compressor>
Bytes DecompressBytes(const Bytes& packed, int piece = 4096)
{
    YScriptedSource source(packed);
    Compressor decompressor;
    decompressor.Init(&source, false, 100);
    Bytes plain;
    std::vector<unsigned char> buffer(static_cast<size_t>(piece));
    // The loop reads until Read returns zero or less, appending only the got bytes of each round.
    // Afterwards the decompressor must report end of stream, and its position must equal the total
    // of plain bytes delivered.
    for (int got = decompressor.Read(buffer.data(), piece); got > 0; got = decompressor.Read(buffer.data(), piece))
        plain.insert(plain.end(), buffer.begin(), buffer.begin() + got);
    EXPECT_TRUE(decompressor.IsEndOfStream());
    EXPECT_EQ(decompressor.GetPosition(), static_cast<std::int64_t>(plain.size()));
    return plain;
}
