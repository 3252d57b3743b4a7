/*
 * Shapes the host's timing record for the core and steps its song position across the pieces of a
 * cut block at the host tempo.
 */
#include "plugin/base/road/YAudioPluginTransport.h"

void YAudioPluginTransport::Report(const YHostTimeInfo& host, YHostTimeInfo& record)
{
    if (host.Playing)
    {
        record = host;
        return;
    }
    record.Tempo = -1.0;
    record.PositionPPQ = -1.0;
    record.BarStartPPQ = -1.0;
    record.SamplePosition = -1.0;
    record.Numerator = -1;
    record.Denominator = -1;
    record.Playing = false;
    record.PositionJumped = false;
    record.PositionValid = false;
    record.TempoValid = true;
}

// At 120 BPM and 48000 Hz, PerSample is 120 / 2880000, about 0.0000417 quarter notes, so a
// 512-frame piece moves the position by about 0.0213.
YAudioPluginTransport::YAudioPluginTransport(YHostTimeInfo& time, bool followsHost, double rate)
    : Time(time), FollowsHost(followsHost), Position(followsHost ? time.PositionPPQ : 0.0),
      PerSample(followsHost && rate > 0.0 ? time.Tempo / (rate * 60.0) : 0.0)
{
}
