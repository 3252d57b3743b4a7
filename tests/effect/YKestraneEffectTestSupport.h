// Test support for the rotary effect: an effect over a synthetic data file, driven through its
// interface messages as the plug-in core drives it.
#pragma once

#include "dsp/midi/YMIDIState.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/events/YEventProcessor.h"
#include "plugin/interface/YPluginMessage.h"
#include "tests/effect/YKestraneTestData.h"

#include <memory>
#include <vector>

namespace YKestraneEffectTest
{
using Effect = YKestraneAudioEffectPlugin;

// Message 100 (set-up, then Update and the parameter values applied), then the posted reload
// delivered as the module timer would.
inline void StartProcessing(Effect& effect, int channels, double rate)
{
    double value = rate;
    YPluginMessage message;
    message.SetPlain(0, channels);
    message.SetPointer(1, &value);
    effect.Dispatch(YPluginCode::SetupProcessing, &message);
    YEventProcessor::GetGlobal().ProcessEvents();
}

// Message 4 for a definition whose value the caller has just written, then the posted events.
inline void Changed(Effect& effect, int index)
{
    YPluginMessage message;
    message.SetPlain(0, index);
    effect.Dispatch(YPluginCode::ParameterChanged, &message);
    YEventProcessor::GetGlobal().ProcessEvents();
}

inline void SetFloat(Effect& effect, int index, double value)
{
    effect.GetParameters()[index].AsFloat.Value = value;
    Changed(effect, index);
}

inline void SetSwitch(Effect& effect, int index, bool value)
{
    effect.GetParameters()[index].AsSwitch.Value = value;
    Changed(effect, index);
}

inline void SetEnum(Effect& effect, int index, int value)
{
    effect.GetParameters()[index].AsEnum.Value = value;
    Changed(effect, index);
}

// Renders the channels (all of one length) in blocks of the given size, in place.
inline void Render(Effect& effect, std::vector<std::vector<float>>& channels, int block,
                   const YHostTimeInfo* time = nullptr)
{
    const int length = int(channels[0].size());
    for (int done = 0; done < length; done += block)
    {
        const int n = std::min(block, length - done);
        std::vector<float*> pointers;
        for (std::vector<float>& channel : channels)
            pointers.push_back(channel.data() + done);
        YPluginMessage message;
        message.SetPointer(0, time);
        message.SetPointer(1, pointers.data());
        message.SetPointer(2, pointers.data());
        message.SetPlain(3, n);
        effect.Dispatch(YPluginCode::Process, &message);
    }
}

// An effect over a data file with one model of unit-impulse frames (64 taps at 44100 Hz, 70 at
// 48000 Hz unless given): the bass rotor at bassLevel, the horn at hornLevel. Responses
// at 48000 Hz are scaled by 44100 / 48000 when rendered.
inline std::unique_ptr<Effect> MakeImpulseEffect(YKestraneTestData& data, float bassLevel = 1, float hornLevel = 1,
                                                 int taps44100 = 64, int taps48000 = 70)
{
    data.SetAttribute("ModelCount", "1");
    data.SetAttribute("ModelName1", "Impulse");
    data.AddImpulseModel(1, 44100, taps44100, 16, bassLevel, hornLevel);
    data.AddImpulseModel(1, 48000, taps48000, 16, bassLevel, hornLevel);
    return std::make_unique<Effect>(data.Write());
}

// The level of unit-impulse rotors at a processing rate: both rotors, the gain stage's 0.7 and
// the scaling of responses to the level of 44100 Hz ones.
inline double ImpulseLevel(double rate)
{
    return 2 * Effect::OutputScale * 44100 / rate;
}
}
