// Cipher streams: Blowfish throughput through the CBC stream, and RSA key generation and one
// private-key block at the key lengths the framework uses.
#include "streams/ciphers/YBlowfishStream.h"
#include "streams/ciphers/YRSAStream.h"
#include "streams/memory/YMemoryStream.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

void BlowfishStreamWrite(benchmark::State& state)
{
    // The plaintext is 64 KiB of the constant byte 0x5a.
    const std::vector<unsigned char> plain(64 * 1024, 0x5a);
    for (auto _ : state)
    {
        // A fresh target and cipher in each iteration put construction, key setup from the text
        // and Finish in the timing along with the write.
        YMemoryStream target;
        YBlowfishStream cipher(&target, 1);
        cipher.SetKeyText("benchmark key");
        cipher.Write(plain.data(), static_cast<int>(plain.size()));
        cipher.Finish();
        benchmark::DoNotOptimize(target.GetSize());
    }
    // Bytes processed are 65536 per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(plain.size()));
}
BENCHMARK(BlowfishStreamWrite);

void RSAGenerateKey(benchmark::State& state)
{
    for (auto _ : state)
    {
        // With no target stream, each iteration generates a new key of the argument's length, so
        // key generation is the whole of the cost.
        YRSAStream rsa(nullptr, 1, static_cast<int>(state.range(0)));
        rsa.GenerateKey(0);
        benchmark::DoNotOptimize(rsa.GetModulus().GetDigitCount());
    }
}
BENCHMARK(RSAGenerateKey)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void RSADecodeBlock(benchmark::State& state)
{
    // The key is generated once, outside the timing, so only DecodeBlock is measured.
    YRSAStream rsa(nullptr, 0, static_cast<int>(state.range(0)));
    rsa.GenerateKey(0);
    // The coded block is GetKeyBytes long, filled with 0x17. The plain buffer is half that size.
    std::vector<unsigned char> coded(static_cast<size_t>(rsa.GetKeyBytes()), 0x17);
    std::vector<unsigned char> plain(static_cast<size_t>(rsa.GetKeyBytes() / 2));
    for (auto _ : state)
    {
        rsa.DecodeBlock(coded.data(), plain.data());
        benchmark::DoNotOptimize(plain.data());
    }
}
BENCHMARK(RSADecodeBlock)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

} // namespace
