// Offline resampling speed: one second of stereo audio from 44.1 kHz to 48 kHz, as the rotary
// effect resamples its impulse responses when the host runs at another rate.
#include "dsp/buffers/YAudioBuffer.h"

#include <benchmark/benchmark.h>

#include <cmath>

static void ResampleOneSecondStereo(benchmark::State& state)
{
    const bool kernel = state.range(0) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        YAudioBuffer buffer;
        buffer.SetFormat(2, 44100, false, 44100.0);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 44100; ++i)
                buffer.GetChannel(c)[i] = float(std::sin(i * 0.01 * (c + 1)));
        state.ResumeTiming();
        buffer.Resample(kernel, true, 48000.0);
        benchmark::DoNotOptimize(buffer.GetChannel(0));
    }
    state.SetItemsProcessed(state.iterations() * 2 * 44100);
}
BENCHMARK(ResampleOneSecondStereo)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
