// The MIDI speed switch: the modulation wheel and the sustain pedal move the slow/fast switch,
// momentarily or (pedal) as a toggle with hysteresis, and tell the host about each change.
#include "tests/effect/YKestraneEffectTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace YKestraneEffectTest;

// Records the parameter indexes the effect reports through its host call-back.
struct HostRecord
{
    std::vector<int> Changed;

    // Matches the host call-back signature and casts hostData back to the record passed with
    // SetHost. It records only ParameterChanged codes, taking the parameter index from the
    // message's first integer, and returns 0 for every code.
    static int64_t Callback(void* hostData, int64_t code, YPluginMessage* message)
    {
        if (code == YHostCode::ParameterChanged)
            static_cast<HostRecord*>(hostData)->Changed.push_back(message->GetInt(0));
        return 0;
    }
};

// One controller message, with the state the Fast switch must hold once it has been handled.
struct Step
{
    int Controller;
    double Value;
    bool Fast; // the switch afterwards
};

// Wheel, Pedal and Toggle are written to the three switch parameters after the set-up, before any
// step runs.
struct SwitchCase
{
    const char* Name;
    bool Wheel, Pedal, Toggle;
    std::vector<Step> Steps;
};

class MIDISpeedSwitch : public testing::TestWithParam<SwitchCase>
{
};

// The host is connected and processing started before the switches are set. The set-up disarms the
// pedal toggle, which is why the toggle cases open with a press that does nothing.
TEST_P(MIDISpeedSwitch, MovesTheSlowFastSwitch)
{
    const SwitchCase& c = GetParam();
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    HostRecord host;
    YPluginMessage connect;
    connect.SetPointer(0, &host);
    connect.SetPointer(1, reinterpret_cast<const void*>(&HostRecord::Callback));
    effect->Dispatch(YPluginCode::SetHost, &connect);
    StartProcessing(*effect, 2, 48000);
    YPluginParameter* p = effect->GetParameters();
    p[Effect::ModulationWheel].AsSwitch.Value = c.Wheel;
    p[Effect::SustainPedal].AsSwitch.Value = c.Pedal;
    p[Effect::SustainPedalToggle].AsSwitch.Value = c.Toggle;

    // Each step whose expected state differs from the previous one must add exactly one host
    // report. In WheelMomentary the states are false, true, true, true, false, so the counts are
    // 0, 1, 1, 1, 2.
    bool fast = false;
    int reports = 0;
    for (size_t i = 0; i < c.Steps.size(); ++i)
    {
        const Step& step = c.Steps[i];
        effect->GetMIDIProcessor().ProcessMIDIController(0, 0, step.Controller, 0.0, step.Value);
        EXPECT_EQ(p[Effect::Fast].AsSwitch.Value, step.Fast) << "step " << i;
        if (step.Fast != fast)
            ++reports;
        fast = step.Fast;
        ASSERT_EQ(int(host.Changed.size()), reports) << "step " << i;
    }
    for (int index : host.Changed)
        EXPECT_EQ(index, Effect::Fast);
}

// In PedalToggleHysteresis, a release at 0.0 arms the toggle and 1.0 toggles it on. Values of 1.0,
// 0.5 and 0.52 then count as still held. 0.48 counts as a release, so the next 0.52 toggles it
// off. OtherControllers expects 7 and 65 to leave the switch alone and 64 + 256 to act as the
// pedal.
INSTANTIATE_TEST_SUITE_P(
    Cases, MIDISpeedSwitch,
    testing::Values(
        SwitchCase{"WheelMomentary",
                   true,
                   true,
                   false,
                   {{1, 0.49, false}, {1, 0.5, true}, {1, 0.6, true}, {1, 0.9, true}, {1, 0.2, false}}},
        SwitchCase{"WheelOff", false, true, false, {{1, 1.0, false}, {1, 0.7, false}}},
        SwitchCase{"PedalMomentary", true, true, false, {{64, 1.0, true}, {64, 0.0, false}}},
        // The first press after a set-up only arms: the pedal must be released first.
        SwitchCase{"PedalToggle",
                   true,
                   true,
                   true,
                   {{64, 1.0, false}, {64, 0.0, false}, {64, 1.0, true}, {64, 0.0, true}, {64, 1.0, false}}},
        SwitchCase{"PedalToggleHysteresis",
                   true,
                   true,
                   true,
                   {{64, 0.0, false},
                    {64, 1.0, true},
                    {64, 1.0, true},
                    {64, 0.5, true},
                    {64, 0.52, true},
                    {64, 0.48, true},
                    {64, 0.52, false}}},
        SwitchCase{"PedalOffIgnoresToggle",
                   true,
                   false,
                   true,
                   {{64, 0.0, false}, {64, 1.0, false}, {64, 0.0, false}, {64, 1.0, false}}},
        SwitchCase{"OtherControllers", true, true, false, {{7, 1.0, false}, {65, 1.0, false}, {64 + 256, 1.0, true}}}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.Name; });

// With the wheel switch off, controller 7 is still handled by the base and returns true, while
// controller 1 no longer moves Fast.
TEST(MIDISpeedSwitchProcessor, TheBaseStillReceivesTheController)
{
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    effect->GetParameters()[Effect::ModulationWheel].AsSwitch.Value = false;
    auto& processor = effect->GetMIDIProcessor();
    EXPECT_EQ(processor.Name.ToStdString(), "YKestrane");
    // Controller 7 (volume) reaches the base's standard handling.
    EXPECT_TRUE(processor.ProcessMIDIController(0, 0, 7, 0.0, 0.25));
    EXPECT_DOUBLE_EQ(processor.Volume, 0.25);
    processor.ProcessMIDIController(0, 0, 1, 0.0, 1.0);
    EXPECT_FALSE(effect->GetParameters()[Effect::Fast].AsSwitch.Value);
}

// A release at 0.0 arms the toggle before the set-up. StartProcessing disarms it again, so the
// next press at 1.0 leaves Fast off.
TEST(MIDISpeedSwitchProcessor, SetupDisarmsTheToggle)
{
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    YPluginParameter* p = effect->GetParameters();
    p[Effect::SustainPedalToggle].AsSwitch.Value = true;
    effect->ApplyMIDISpeedSwitch(64, 0.0);
    EXPECT_TRUE(effect->IsSustainToggleArmed());
    StartProcessing(*effect, 2, 44100);
    EXPECT_FALSE(effect->IsSustainToggleArmed());
    effect->ApplyMIDISpeedSwitch(64, 1.0);
    EXPECT_FALSE(p[Effect::Fast].AsSwitch.Value);
}
}
