// Per-sample cost of the modulation sources on the audio thread: a 1 Hz sine read from the
// signal generator's table at 48 kHz, an ADSR note advanced one frame at a time through its
// attack, decay and sustain and through its release, and a whole block filled from an envelope.
#include "dsp/envelopes/YADSR.h"
#include "dsp/envelopes/YEnvelope.h"
#include "dsp/envelopes/YEnvelopeComputer.h"
#include "dsp/generators/YSignalGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int Block = 480;
constexpr double Rate = 48000;

void SineGenerator(benchmark::State& state)
{
    auto generator = std::make_unique<YSignalGenerator>();
    std::vector<float> out(Block);
    double phase = 0;
    for (auto _ : state)
    {
        phase = generator->Render(out.data(), Block, phase, 1 / Rate);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * Block);
}
BENCHMARK(SineGenerator);

// Notes of a second: attack, decay and sustain held, then the release to the end; without and
// with a tremolo in every stage.
void ADSRNote(benchmark::State& state)
{
    auto adsr = std::make_unique<YADSR>();
    adsr->SetRate(Rate);
    adsr->Values[YADSR::IndexAttack] = 0.1;
    adsr->Values[YADSR::IndexDecay] = 0.2;
    adsr->Values[YADSR::IndexRelease] = 0.3;
    adsr->Values[YADSR::IndexAttackShape] = 0.4;
    adsr->Values[YADSR::IndexSmoothing] = 0.3;
    adsr->Values[YADSR::IndexTremolo] = state.range(0) ? 0.3 : 0;
    adsr->TremoloInDecayStage = adsr->TremoloInReleaseStage = state.range(0) != 0;
    adsr->Compute();
    YADSR::NoteState note;
    std::vector<float> out(Block);
    long blocks = 0;
    for (auto _ : state)
    {
        if (blocks % 100 == 0)
            adsr->StartNote(note, 0);
        if (blocks % 100 == 60)
            adsr->Release(note, true, 0);
        adsr->Render(note, out.data(), Block);
        benchmark::DoNotOptimize(out.data());
        blocks++;
    }
    state.SetItemsProcessed(state.iterations() * Block);
}
BENCHMARK(ADSRNote)->ArgName("tremolo")->Arg(0)->Arg(1);

void EnvelopeFill(benchmark::State& state)
{
    YEnvelope envelope;
    for (int i = 0; i <= 12; i++)
        envelope.AppendPoint(YEnvelopePoint(i / 12.0, (i * 7 % 11) / 10.0, 12, i % 12, 0.4));
    YEnvelopeComputer computer(envelope);
    std::vector<float> out(Block);
    int position = 0;
    for (auto _ : state)
    {
        if (position == 0)
            computer.Rewind(0);
        computer.FillFloat(out.data(), Block, position / Rate, 1 / Rate);
        position = (position + Block) % int(Rate);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * Block);
}
BENCHMARK(EnvelopeFill);
} // namespace
