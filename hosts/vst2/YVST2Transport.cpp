#include "hosts/vst2/YVST2Transport.h"

#include "dsp/midi/YBarGrid.h"

#include <cmath>

namespace
{
bool HasFlag(const vst2::TimeInfo& info, vst2::Int32 flag)
{
    return (info.Flags & flag) != 0;
}

bool IsMeter(int numerator, int denominator)
{
    return numerator > 0 && denominator > 0;
}
} // namespace

double YVST2Transport::TakeRunningPosition(int frames, double sampleRate, double tempo)
{
    const double position = RunningPosition;
    if (sampleRate > 0.0)
        RunningPosition += frames * tempo / (sampleRate * 60.0);
    return position;
}

void YVST2Transport::Read(const vst2::TimeInfo* host, int frames, double sampleRate, YHostTimeInfo& record)
{
    record.PositionValid = true;
    record.TempoValid = true;

    // No transport from the host: a stopped 4/4 song at 120 beats per minute.
    if (host == nullptr)
    {
        record.SamplePosition = -1.0;
        record.Tempo = 120.0;
        record.PositionPPQ = TakeRunningPosition(frames, sampleRate, record.Tempo);
        record.Numerator = 4;
        record.Denominator = 4;
        record.BarStartPPQ = YBarGrid::ComputeBarStart(record.PositionPPQ, 4, 4);
        record.LoopStart = record.LoopEnd = -1.0;
        record.PositionJumped = false;
        record.Playing = false;
        record.TransportChanged = false;
        return;
    }

    // Position, tempo and meter, each where the host marks it valid.
    record.SamplePosition = host->SamplePosition;
    record.Tempo = HasFlag(*host, vst2::kTimeTempoValid) ? host->Tempo : 120.0;
    if (HasFlag(*host, vst2::kTimePPQPositionValid))
        record.PositionPPQ = host->PositionPPQ;
    else
        record.PositionPPQ = TakeRunningPosition(frames, sampleRate, record.Tempo);
    const bool meter = HasFlag(*host, vst2::kTimeSignatureValid) &&
                       IsMeter(host->TimeSignatureNumerator, host->TimeSignatureDenominator);
    record.Numerator = meter ? host->TimeSignatureNumerator : 4;
    record.Denominator = meter ? host->TimeSignatureDenominator : 4;

    // The bar start: the host's, on the meter's grid, else counted from position 0.
    if (HasFlag(*host, vst2::kTimeBarsValid))
        record.BarStartPPQ = YBarGrid::RoundBarStart(host->BarStartPPQ, record.Denominator);
    else
        record.BarStartPPQ = YBarGrid::ComputeBarStart(record.PositionPPQ, record.Numerator, record.Denominator);

    // The loop, when it has a length.
    if (host->CycleStartPPQ < host->CycleEndPPQ - 1e-20)
    {
        record.LoopStart = host->CycleStartPPQ;
        record.LoopEnd = host->CycleEndPPQ;
    }
    else
        record.LoopStart = record.LoopEnd = -1.0;

    // Playing state and jumps of more than two quarter notes while playing.
    const bool wasPlaying = record.Playing;
    record.PositionJumped = false;
    if (HasFlag(*host, vst2::kTimeTransportPlaying))
    {
        record.Playing = true;
        record.PositionJumped = std::fabs(LastHostPosition - host->PositionPPQ) > 2.0;
        LastHostPosition = host->PositionPPQ;
    }
    else
        record.Playing = false;
    record.TransportChanged = record.Playing != wasPlaying;
}
