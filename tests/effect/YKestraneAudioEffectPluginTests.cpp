// The rotary effect object: its 39 parameter definitions, the interface messages it answers,
// the model list of the data file, and loading the impulse-response sets for the processing
// rate, including damaged resources and data files.
#include "tests/effect/YKestraneEffectTestSupport.h"

#include "module/YLibrary.h"
#include "plugin/interface/YPluginInterface.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace
{
using namespace YKestraneEffectTest;

// One row of the expected parameter table, looked up in the effect by Index rather than by its
// place in the array, so the rows' order does not matter to the checks.
struct Definition
{
    int Index;
    const char* Name;
    const char* Id;
    int Type;
    double Min, Max, Default; // floats; enums: count in Max and default index; switches: default
    // Expected state of FlagExposed: false only for the Economy switch and the three groups whose
    // Id is empty; the Eq and Amp groups carry an Id and are exposed.
    bool Host;
    // Expected state of FlagNeedsUpdate: true for Model, every group, the four Eq values and the
    // three sync enumerations, and false for everything else, including the Amp values.
    bool Update;
};

// Short aliases of the four parameter types, so that each table row fits on one line.
constexpr int F = YPluginParameter::TypeFloat;
constexpr int E = YPluginParameter::TypeEnum;
constexpr int S = YPluginParameter::TypeSwitch;
constexpr int G = YPluginParameter::TypeGroup;

// Exactly 39 rows, a count checked both against the effect's parameter count and with std::size,
// so adding a parameter means adding a row here.
const Definition Definitions[] = {
    {Effect::Gain, "Gain", "Gain", F, -24, 24, 0, true, false},
    {Effect::Width, "Width", "Width", F, 0, 2, 1, true, false},
    {Effect::Balance, "Balance", "Balance", F, -1, 1, 0, true, false},
    {Effect::Dynamics, "Dynamics", "Dynamics", F, 0, 2, 1, true, false},
    {Effect::Absorption, "Absorption", "Absorption", F, 0, 1, 0, true, false},
    {Effect::Model, "Model", "Model", E, 0, 3, 0, true, true},
    {Effect::Fast, "Slow/fast switch", "Fast", S, 0, 0, 0, true, false},
    {Effect::MIDIGroup, "MIDI slow/fast mapping", "", G, 0, 0, 0, false, true},
    {Effect::ModulationWheel, "Modulation wheel", "MIDIModulationWheel", S, 0, 0, 1, true, false},
    {Effect::SustainPedal, "Sustain pedal", "PMIDISustainPedal", S, 0, 0, 1, true, false},
    {Effect::SustainPedalToggle, "Sustain pedal toggle", "PMIDISustainPedalToggle", S, 0, 0, 0, true, false},
    {Effect::AdvancedGroup, "Advanced", "", G, 0, 0, 0, false, true},
    {Effect::Quality, "Quality", "Quality", E, 0, 2, 0, true, false},
    {Effect::IncreaseSeparation, "Increase separation", "IncreaseSeparation", S, 0, 0, 0, true, false},
    {Effect::Economy, "Economy mode", "Economy", S, 0, 0, 1, false, false},
    {Effect::ReverseBass, "Reverse bass", "ReverseBass", S, 0, 0, 0, true, false},
    {Effect::ReverseHorn, "Reverse horn", "ReverseHorn", S, 0, 0, 0, true, false},
    {Effect::SingleChannelBass, "Single channel bass", "SingleChannelBass", S, 0, 0, 0, true, false},
    {Effect::SingleChannelHorn, "Single channel horn", "SingleChannelHorn", S, 0, 0, 0, true, false},
    {Effect::EqGroup, "Eq", "EqEnabled", G, 0, 0, 0, true, true},
    {Effect::EqBass, "Bass", "EqBass", F, -12, 12, 0, true, true},
    {Effect::EqMids, "Mids", "EqMids", F, -12, 12, 0, true, true},
    {Effect::EqTreble, "Treble", "EqTreble", F, -12, 12, 0, true, true},
    {Effect::EqColor, "Color", "EqColor", F, 0, 1, 0.5, true, true},
    {Effect::AmpGroup, "Amp", "AmpEnabled", G, 0, 0, 0, true, true},
    {Effect::AmpType, "Type", "AmpType", E, 0, 3, 0, true, false},
    {Effect::AmpDrive, "Drive", "AmpDrive", F, 0, 1, 0.2, true, false},
    {Effect::AmpCharacter, "Character", "AmpCharacter", F, 0, 1, 0.5, true, false},
    {Effect::Oversampling, "Oversampling", "Oversampling", S, 0, 0, 0, true, false},
    {Effect::SpeedGroup, "Speed", "", G, 0, 0, 0, false, true},
    {Effect::RateSlow, "Slow rate", "RateSlow", F, -3.321928094887362, 4.321928094887362, -0.5145731728297583, true,
     false},
    {Effect::RateSlowBass, "Slow rate bass", "RateSlowBass", F, -2, 2, -0.269, true, false},
    {Effect::SyncSlow, "Sync slow", "SyncSlow", E, 0, 25, 0, true, true},
    {Effect::RateFast, "Fast rate", "RateFast", F, -3.321928094887362, 4.321928094887362, 2.584962500721156, true,
     false},
    {Effect::RateFastBass, "Fast rate bass", "RateFastBass", F, -2, 2, -0.2, true, false},
    {Effect::SyncFast, "Sync fast", "SyncFast", E, 0, 25, 0, true, true},
    {Effect::Acceleration, "Acceleration time", "Acceleration", F, 1, 30, 3, true, false},
    {Effect::AccelerationBass, "Acceleration bass", "AccelerationBass", F, -2, 2, 1, true, false},
    {Effect::SyncAcceleration, "Sync accel", "SyncAcceleration", E, 0, 25, 0, true, true},
};

// Converts to std::string so that EXPECT_EQ compares the text contents and prints readable values
// on a failure.
std::string Text(const YString& text)
{
    return text.ToStdString();
}

// Only ModelCount is written to the data file, so the effect builds its definitions without any
// response sets; the Model row's count of 3 comes straight from that attribute.
TEST(KestraneEffect, DefinesItsThirtyNineParameters)
{
    YKestraneTestData data;
    data.SetAttribute("ModelCount", "3");
    Effect effect(data.Write());
    ASSERT_EQ(effect.GetParameterCount(), 39);
    ASSERT_EQ(std::size(Definitions), 39u);
    for (const Definition& d : Definitions)
    {
        SCOPED_TRACE(d.Name);
        const YPluginParameter& p = effect.GetParameters()[d.Index];
        EXPECT_EQ(Text(p.Name), d.Name);
        EXPECT_EQ(Text(p.Id), d.Id);
        EXPECT_EQ(p.Type, d.Type);
        EXPECT_EQ((p.Flags & YPluginParameter::FlagExposed) != 0, d.Host);
        EXPECT_EQ((p.Flags & YPluginParameter::FlagNeedsUpdate) != 0, d.Update);
        // Every parameter except Gain carries FlagRandomized.
        EXPECT_EQ((p.Flags & YPluginParameter::FlagRandomized) != 0, d.Index != Effect::Gain);
        EXPECT_FALSE(p.Help.IsEmpty());
        // Each type is checked in its own fields: float range and default, enum count and index,
        // switch state; group rows check only their name, Id and flags.
        if (d.Type == F)
        {
            EXPECT_DOUBLE_EQ(p.AsFloat.Min, d.Min);
            EXPECT_DOUBLE_EQ(p.AsFloat.Max, d.Max);
            EXPECT_DOUBLE_EQ(p.AsFloat.Default, d.Default);
            // A float parameter's current value starts at its default.
            EXPECT_DOUBLE_EQ(p.AsFloat.Value, d.Default);
        }
        else if (d.Type == E)
        {
            EXPECT_EQ(p.AsEnum.Count, int(d.Max));
            EXPECT_EQ(p.AsEnum.Value, int(d.Default));
        }
        else if (d.Type == S)
        {
            EXPECT_EQ(p.AsSwitch.Value, d.Default != 0);
        }
    }
}

// The data file here has no attributes at all, so everything checked is independent of the models.
TEST(KestraneEffect, DefinitionDetails)
{
    YKestraneTestData data;
    Effect effect(data.Write());
    YPluginParameter* p = effect.GetParameters();
    // Displays.
    EXPECT_EQ(Text(p[Effect::Gain].Format), "{+0.2} dB");
    EXPECT_EQ(Text(p[Effect::EqTreble].Format), "{+0.2} dB");
    EXPECT_EQ(p[Effect::Width].ValueText, &ValueTextPercent);
    EXPECT_EQ(p[Effect::Acceleration].ValueText, &ValueTextMilliseconds);
    EXPECT_EQ(p[Effect::RateSlowBass].ValueText, &ValueTextRatio);
    EXPECT_EQ(p[Effect::RateFast].ValueText, &ValueTextFrequencyLog2);
    // Acceleration runs from 1 to 30 on a squared curve.
    EXPECT_EQ(p[Effect::Acceleration].Curve, YPluginParameter::CurveSquared);
    // Defaults of the log2 values.
    EXPECT_NEAR(std::exp2(p[Effect::RateSlow].AsFloat.Default), 0.7, 1e-12);
    EXPECT_NEAR(std::exp2(p[Effect::RateFast].AsFloat.Default), 6, 1e-12);
    // The bass rates are log2 ratios between -2 and 2, that is 0.25 to 4; 2^-0.269 ≈ 0.8299 and
    // 2^-0.2 ≈ 0.8706.
    EXPECT_NEAR(std::exp2(p[Effect::RateSlowBass].AsFloat.Default), 0.8299, 1e-4);
    EXPECT_NEAR(std::exp2(p[Effect::RateFastBass].AsFloat.Default), 0.8706, 1e-4);
    // Enumeration texts.
    EXPECT_EQ(Text(p[Effect::Quality].GetEnumName(1)), "High");
    EXPECT_EQ(Text(p[Effect::AmpType].GetEnumName(2)), "Modern");
    // The three sync enumerations share one list of 25 names, matching their count of 25 in the
    // table: index 0 turns sync off, and 24 is the last entry.
    for (int index : {Effect::SyncSlow, Effect::SyncFast, Effect::SyncAcceleration})
    {
        EXPECT_EQ(Text(p[index].GetEnumName(0)), "Off");
        EXPECT_EQ(Text(p[index].GetEnumName(15)), "1/4");
        EXPECT_EQ(Text(p[index].GetEnumName(24)), "1/64 T");
    }
    // The groups with switches point at the effect's switches, off at first.
    ASSERT_NE(p[Effect::EqGroup].AsGroup.Enable, nullptr);
    ASSERT_NE(p[Effect::AmpGroup].AsGroup.Enable, nullptr);
    EXPECT_FALSE(*p[Effect::EqGroup].AsGroup.Enable);
    EXPECT_FALSE(*p[Effect::AmpGroup].AsGroup.Enable);
    // The MIDI group has no switch of its own.
    EXPECT_EQ(p[Effect::MIDIGroup].AsGroup.Enable, nullptr);
    // Help texts.
    EXPECT_EQ(Text(p[Effect::Model].Help),
              "<name>Model</name> selects one of the few predefined vintage cabinet models.");
    EXPECT_EQ(Text(p[Effect::SyncAcceleration].Help),
              "<name>Sync accel</name> controls synchronization to host tempo.");
    EXPECT_EQ(Text(p[Effect::EqGroup].Help), "<name>Eq panel</name> controls the integrated equalizer.");
    // Gain is the output-gain definition and is never randomised.
    EXPECT_NE(p[Effect::Gain].Flags & 0x20000u, 0u);
    EXPECT_EQ(p[Effect::Gain].Layout[1], 5);
}

// With a null handle the call returns the handle that every later call uses; its result is only
// checked for being nonzero before it is used.
TEST(KestraneEffect, AnswersItsInterfaceMessages)
{
    YKestraneTestData data;
    void* handle = nullptr;
    const int64_t created = YKestraneAudioEffectPluginInterface(nullptr, 8, nullptr);
    handle = reinterpret_cast<void*>(static_cast<intptr_t>(created));
    ASSERT_NE(handle, nullptr);
    YPluginMessage empty;
    EXPECT_EQ(YKestraneAudioEffectPluginInterface(handle, YPluginCode::GetLatency, &empty), 0);
    EXPECT_EQ(YKestraneAudioEffectPluginInterface(handle, YPluginCode::GetTail, &empty), -1);
    EXPECT_EQ(YKestraneAudioEffectPluginInterface(handle, YPluginCode::AudioQuery, &empty), 0);
    // GetInformation answers with a pointer packed into the 64-bit result, which is unpacked the
    // same way as the handle.
    const int64_t info = YKestraneAudioEffectPluginInterface(handle, YPluginCode::GetInformation, &empty);
    const auto* information = reinterpret_cast<YPluginInformation*>(static_cast<intptr_t>(info));
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(information->ParameterCount, 39);
    EXPECT_FALSE(information->HasFlag(YPluginInformation::FlagClearedByEffect));
    // Release is the last call made on this handle.
    YKestraneAudioEffectPluginInterface(handle, YPluginCode::Release, &empty);
}

// Even at 96000 Hz with oversampling on and Quality at High (index 1), the reported latency stays
// at 0.
TEST(KestraneEffect, NoLatencyWhateverTheSettings)
{
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    StartProcessing(*effect, 2, 96000);
    SetSwitch(*effect, Effect::Oversampling, true);
    SetEnum(*effect, Effect::Quality, 1);
    EXPECT_EQ(effect->GetLatency(), 0);
}

// After a burst of noise and the reported tail of silence, the output has died away (below
// -120 dB); the tail covers the longest rotor response at the host's rate.
TEST(KestraneEffect, OutputEndsWithinTheReportedTail)
{
    // Each case pairs a host rate with the Economy switch and, when Filters is set, with the
    // equalizer, the amplifier and increased separation all turned on, so the tail is checked with
    // the extra processing as well.
    const struct
    {
        double Rate;
        bool Economy, Filters;
    } cases[] = {
        {44100, false, false}, {44100, false, true}, {96000, true, false}, {96000, true, true}, {48000, false, true}};
    for (const auto& c : cases)
    {
        YKestraneTestData data;
        auto effect = MakeImpulseEffect(data, 1, 1, 1500, 1600);
        SetSwitch(*effect, Effect::Economy, c.Economy);
        StartProcessing(*effect, 2, c.Rate);
        if (c.Filters)
        {
            *effect->GetParameters()[Effect::EqGroup].AsGroup.Enable = true;
            SetFloat(*effect, Effect::EqBass, 12);
            SetFloat(*effect, Effect::EqColor, 0);
            *effect->GetParameters()[Effect::AmpGroup].AsGroup.Enable = true;
            SetFloat(*effect, Effect::AmpDrive, 1);
            SetSwitch(*effect, Effect::IncreaseSeparation, true);
        }
        // The tail has to cover the longest set's taps at the host rate; for example, 1000 taps at
        // resampler factor 2 need a tail of at least 2000 samples.
        const int tail = effect->GetTail();
        int taps = 0;
        for (int set = 0; set < Effect::SetCount; ++set)
            taps = std::max(taps, effect->GetSet(set).Taps);
        const int factor = effect->GetResampler().GetFactor();
        EXPECT_GE(tail, taps * factor) << c.Rate;

        // Each channel holds the burst, then the reported tail, then 4096 more samples; only what
        // comes after burst plus tail is checked.
        const int burst = 4096;
        std::vector<std::vector<float>> channels(2, std::vector<float>(size_t(burst + tail + 4096)));
        uint32_t seed = 5;
        for (auto& channel : channels)
            for (int i = 0; i < burst; ++i)
            {
                // A linear congruential generator with a fixed seed gives the same noise on every
                // run; bits 16 to 30 divided by 32768 lie in [0, 1), and subtracting 0.5 moves
                // them to [-0.5, 0.5).
                seed = seed * 214013u + 2531011u;
                channel[size_t(i)] = float((seed >> 16) & 0x7fff) / 32768.0f - 0.5f;
            }
        // After Render the channels are read back as the effect's output.
        Render(*effect, channels, 512);
        // 1e-6 is -120 dB relative to 1, since 20 × log10(1e-6) = -120.
        float after = 0;
        for (const auto& channel : channels)
            for (size_t i = size_t(burst + tail); i < channel.size(); ++i)
                after = std::max(after, std::fabs(channel[i]));
        EXPECT_LT(after, 1e-6f) << c.Rate << (c.Economy ? " economy" : "") << (c.Filters ? " filters" : "");
    }
}

// PNG bytes of a picture of the size.
std::string Picture(int width, int height)
{
    // The bitmap's pixels do not matter; the tests that use it look only at its width and height.
    YBitmap bitmap;
    bitmap.SetSize(YVector2DT<int>(width, height));
    YMemoryStream stream;
    bitmap.WritePNG(stream);
    std::string bytes(size_t(stream.GetSize()), '\0');
    // The stream is rewound so that Read starts at the first PNG byte.
    stream.Seek(0, 0);
    stream.Read(bytes.data(), int(bytes.size()));
    return bytes;
}

TEST(KestraneEffect, ReadsTheModelList)
{
    YKestraneTestData data;
    // ModelCount alone decides how many models are listed; names and pictures are looked up per
    // index, and a gap leaves only that entry empty.
    data.SetAttribute("ModelCount", "4");
    data.SetAttribute("ModelName1", "Cherry Cabinet");
    data.SetAttribute("ModelName3", "Third");
    data.SetAttribute("ModelName4", "Fourth");
    data.AddResource("Image1", Picture(7, 5));
    data.AddResource("Image3", "not a picture");
    data.AddResource("Image4", Picture(3, 2));
    Effect effect(data.Write());
    ASSERT_EQ(effect.GetModelCount(), 4);
    EXPECT_EQ(Text(effect.GetModelNames()[0]), "Cherry Cabinet");
    EXPECT_EQ(Text(effect.GetModelNames()[1]), ""); // no name attribute for model 2
    EXPECT_EQ(Text(effect.GetModelNames()[2]), "Third");
    const YPluginParameter& model = effect.GetParameters()[Effect::Model];
    EXPECT_EQ(model.AsEnum.Count, 4);
    EXPECT_EQ(Text(model.GetEnumName(0)), "Cherry Cabinet");
    EXPECT_EQ(Text(model.GetEnumName(3)), "Fourth");
    EXPECT_FALSE(model.AsEnum.StoreByName);
    // One picture per model; one that is missing or unreadable stays empty, its model listed.
    ASSERT_EQ(effect.GetModelPictures().GetCount(), 4);
    EXPECT_EQ(effect.GetModelPictures()[0]->GetWidth(), 7);
    EXPECT_TRUE(effect.GetModelPictures()[1]->IsEmpty());
    EXPECT_TRUE(effect.GetModelPictures()[2]->IsEmpty());
    EXPECT_EQ(effect.GetModelPictures()[3]->GetHeight(), 2);
    // Reading the model list loads no sets: no model counts as loaded until processing starts.
    EXPECT_EQ(effect.GetLoadedModel(), -1);
}

TEST(KestraneEffect, AmplifierPicturesComeFromTheModulesResources)
{
    {
        // Without a module they stay empty.
        YKestraneTestData data;
        Effect effect(data.Write());
        // Three amplifier pictures are listed even without a module, each of them empty.
        ASSERT_EQ(effect.GetAmpPictures().GetCount(), 3);
        EXPECT_TRUE(effect.GetAmpPictures()[0]->IsEmpty());
    }
    YKestraneTestData data;
    // Both variables point at folders under the test data's folder while the library runs, and are
    // restored afterwards; a variable whose saved value is empty is unset rather than set back to
    // empty.
    const char* names[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS"};
    std::string saved[2];
    for (int i = 0; i < 2; ++i)
    {
        const char* value = std::getenv(names[i]);
        saved[i] = value ? value : "";
        ::setenv(names[i], (data.GetFolder() + "/" + names[i]).c_str(), 1);
    }
    // The library is initialised after the variables are set and finalised before they are
    // restored, so the module exists only around the inner block.
    YLibraryInitialize();
    ASSERT_NE(YGetModule(), nullptr);
    {
        Effect effect(data.Write());
        ASSERT_EQ(effect.GetAmpPictures().GetCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(effect.GetAmpPictures()[i]->GetWidth(), 50) << Effect::AmpPictureResources[i];
    }
    YLibraryFinalize();
    for (int i = 0; i < 2; ++i)
        if (saved[i].empty())
            ::unsetenv(names[i]);
        else
            ::setenv(names[i], saved[i].c_str(), 1);
}

TEST(KestraneEffect, DefaultDataFileLiesInTheMachineWideDataFolder)
{
    YKestraneTestData data;
    data.SetAttribute("ModelCount", "2");
    // Writing under the relative path Quorvane/Data puts the file where the effect built without a
    // path looks for its default data file.
    data.Write("Quorvane/Data/YKestraneData.dat");
    const char* previous = std::getenv("XDG_DATA_DIRS");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_DIRS", data.GetFolder().c_str(), 1);
    // The effect reads XDG_DATA_DIRS while it is being constructed, so the variable can be
    // restored right after this line.
    Effect effect;
    if (previous)
        ::setenv("XDG_DATA_DIRS", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(Text(effect.GetDataFilePath()), data.GetFolder() + "/Quorvane/Data/YKestraneData.dat");
    EXPECT_EQ(effect.GetModelCount(), 2);
}

TEST(KestraneEffect, LoadsTheSetsOfTheProcessingRate)
{
    YKestraneTestData data;
    data.SetAttribute("ModelCount", "2");
    // Model 1 exists only at 44100 Hz with 16 frames, while model 2 exists at both rates, with 20
    // frames and 1115 taps at 48000 Hz.
    data.AddImpulseModel(1, 44100, 1024, 16);
    data.AddImpulseModel(2, 44100, 1024, 16, 0.5f, 0.5f);
    data.AddImpulseModel(2, 48000, 1115, 20, 0.5f, 0.5f);
    auto effect = std::make_unique<Effect>(data.Write());

    // 44100.4 Hz rounds to the 44100 resources: read directly.
    StartProcessing(*effect, 2, 44100.4);
    EXPECT_EQ(effect->GetLoadedModel(), 0);
    for (int s = 0; s < Effect::SetCount; ++s)
    {
        EXPECT_EQ(effect->GetSet(s).Taps, 1024);
        EXPECT_EQ(effect->GetSet(s).FrameCount, 16);
        // SampleRate keeps the exact host rate even though the taps come from the nearest
        // resource.
        EXPECT_DOUBLE_EQ(effect->GetSet(s).SampleRate, 44100.4);
    }
    // 48000 Hz without 48000 resources: the 44100 ones resampled frame by frame.
    StartProcessing(*effect, 2, 48000);
    EXPECT_EQ(effect->GetSet(Effect::HornLeft).FrameCount, 16);
    // 1024 × 48000 / 44100 in integer arithmetic is 1114; the resampled length may differ from
    // that by up to 2.
    EXPECT_NEAR(effect->GetSet(Effect::HornLeft).Taps, 1024 * 48000 / 44100, 2);
    // Model 2 at 48000 Hz reads "2HL48000" ...
    SetEnum(*effect, Effect::Model, 1);
    EXPECT_EQ(effect->GetLoadedModel(), 1);
    EXPECT_EQ(effect->GetSet(Effect::BassRight).FrameCount, 20);
    EXPECT_EQ(effect->GetSet(Effect::BassRight).Taps, 1115);
    // The 0.5 passed to AddImpulseModel shows up as the first value of row 0, so the 48000 Hz
    // resource was used as stored.
    EXPECT_FLOAT_EQ(effect->GetSet(Effect::BassRight).GetRow(0)[0], 0.5f);
    // ... and so does 96000 Hz with economy mode: the rotors run at 48000 Hz.
    StartProcessing(*effect, 2, 96000);
    EXPECT_EQ(effect->GetResampler().GetFactor(), 2);
    EXPECT_EQ(effect->GetSet(Effect::HornRight).FrameCount, 20);
    // With Economy on by default, 96000 Hz runs the rotors at half the rate and the sets report
    // 48000.
    EXPECT_DOUBLE_EQ(effect->GetSet(Effect::HornRight).SampleRate, 48000);
    // 88200 Hz runs at 44100 Hz and reads those resources without resampling.
    StartProcessing(*effect, 2, 88200);
    EXPECT_EQ(effect->GetSet(Effect::HornRight).Taps, 1024);
    EXPECT_EQ(effect->GetSet(Effect::HornRight).FrameCount, 16);
}

// A set-up at a rate the host has not given yet (an adapter's own) reads no sets: the next set-up
// reads those of its rate, a tail query those of the provisional rate; what the host sees (tail,
// output) stays that of set-ups that read at once.
TEST(KestraneEffect, AProvisionalSetupLeavesTheReadingToTheNextSetupOrATailQuery)
{
    // ProvisionalSetup is raised only around this one StartProcessing call, so every later set-up
    // counts as the host's.
    const auto provisional = [](Effect& effect, double rate)
    {
        effect.GetInformation().Context->ProvisionalSetup.store(true);
        StartProcessing(effect, 2, rate);
        effect.GetInformation().Context->ProvisionalSetup.store(false);
    };
    // The same noise generator as before, with seed 11: 3000 samples of noise followed by 3000 of
    // silence in each channel.
    const auto burst = []
    {
        std::vector<std::vector<float>> channels(2, std::vector<float>(6000));
        uint32_t seed = 11;
        for (auto& channel : channels)
            for (size_t i = 0; i < 3000; ++i)
            {
                seed = seed * 214013u + 2531011u;
                channel[i] = float((seed >> 16) & 0x7fff) / 32768.0f - 0.5f;
            }
        return channels;
    };
    for (const double rate : {44100.0, 48000.0})
    {
        YKestraneTestData data;
        auto direct = MakeImpulseEffect(data, 1, 1, 1500, 1600);
        // The effect named direct is the reference: it reads its sets at its first set-up.
        StartProcessing(*direct, 2, rate);
        auto deferred = std::make_unique<Effect>(data.Write());
        // The provisional set-up is always at 44100 Hz, even in the 48000 Hz pass, so the later
        // set-up has to read at its own rate and not the provisional one.
        provisional(*deferred, 44100);
        EXPECT_EQ(deferred->GetLoadedModel(), -1);
        // A reload asked for meanwhile (a model change) reads nothing either.
        SetEnum(*deferred, Effect::Model, 0);
        EXPECT_EQ(deferred->GetLoadedModel(), -1);
        StartProcessing(*deferred, 2, rate);
        EXPECT_EQ(deferred->GetLoadedModel(), 0);
        EXPECT_EQ(deferred->GetSet(Effect::HornLeft).Taps, direct->GetSet(Effect::HornLeft).Taps) << rate;
        EXPECT_EQ(deferred->GetTail(), direct->GetTail()) << rate;
        auto expected = burst(), rendered = burst();
        Render(*direct, expected, 256);
        Render(*deferred, rendered, 256);
        // Both effects render the same input in blocks of 256, so equal output shows that the
        // deferred reading ends in the same state.
        EXPECT_EQ(rendered, expected) << rate;
    }
    {
        // The tail query reads the provisional rate's sets; an economy change keeps them unread.
        YKestraneTestData data;
        auto direct = MakeImpulseEffect(data, 1, 1, 1500, 1600);
        // Economy is turned off on both effects so that they stay alike; on the deferred one the
        // change comes after the provisional set-up and still reads nothing.
        SetSwitch(*direct, Effect::Economy, false);
        StartProcessing(*direct, 2, 44100);
        auto deferred = std::make_unique<Effect>(data.Write());
        provisional(*deferred, 44100);
        SetSwitch(*deferred, Effect::Economy, false);
        EXPECT_EQ(deferred->GetLoadedModel(), -1);
        // Only the GetTail call lies between the unloaded and the loaded state, so the tail query
        // itself reads the sets.
        EXPECT_EQ(deferred->GetTail(), direct->GetTail());
        EXPECT_EQ(deferred->GetLoadedModel(), 0);
        EXPECT_EQ(deferred->GetSet(Effect::BassRight).Taps, 1500);
        // Once GetTail returns, the sets are already in place and not still being changed over.
        EXPECT_FALSE(deferred->IsChangingSets());
        auto expected = burst(), rendered = burst();
        Render(*direct, expected, 64);
        Render(*deferred, rendered, 64);
        EXPECT_EQ(rendered, expected);
    }
}

// The effect's four sets get the layouts they get when loaded on their own, and keep no
// responses beside them.
TEST(KestraneEffect, LoadedSetsHoldTheLayoutsOfSetsLoadedOneByOne)
{
    YKestraneTestData data;
    data.SetAttribute("ModelCount", "1");
    for (int s = 0; s < Effect::SetCount; ++s)
    {
        // Smooth frames of a few components (far taps of low rank), different in every set.
        const auto value = [s](int frame, int tap)
        {
            // The angle goes once round the circle over the 24 frames, so each set's frames vary
            // smoothly and periodically.
            const double angle = 2 * M_PI * frame / 24;
            return float(std::exp(-tap / 300.0) *
                         (std::sin(0.05 * tap * (s + 1)) + 0.5 * std::cos(angle) * std::sin(0.011 * tap) +
                          0.25 * std::sin(angle * 2 + s) * std::cos(0.023 * tap)));
        };
        // One 48000 Hz resource per set, named "1" plus the set's name plus the rate, each with
        // 900 taps and 24 frames.
        data.AddResource(std::string("1") + Effect::SetNames[s] + "48000",
                         YKestraneTestData::IRResource(48000, 900, 24, value));
    }
    const YString path = data.Write();
    Effect effect(path);
    StartProcessing(effect, 2, 48000);
    ASSERT_EQ(effect.GetLoadedModel(), 0);
    // A second library opens the same file, so that each set can be loaded on its own and compared
    // with the effect's copy.
    YLargeResourceLibrary library;
    library.Open(path);
    library.BuildIndex();
    for (int s = 0; s < Effect::SetCount; ++s)
    {
        YKestraneIRSet alone;
        alone.Load(library, YString("1") + Effect::SetNames[s], 48000);
        const YKestraneIRSet& set = effect.GetSet(s);
        ASSERT_TRUE(set.HasSpectra()) << s;
        // A capacity of 0 shows that the raw responses were released once the spectra had been
        // made.
        EXPECT_EQ(set.Data.GetCapacity(), 0) << s;
        EXPECT_EQ(set.Partitions, alone.Partitions) << s;
        EXPECT_GT(set.Rank, 0) << s;
        EXPECT_EQ(set.Rank, alone.Rank) << s;
        EXPECT_EQ(set.FarPartitions, alone.FarPartitions) << s;
        // The comparison checks counts and then every value exactly, so both loads must produce
        // bit-equal layouts.
        const auto same = [](const auto& a, const auto& b)
        { return a.GetCount() == b.GetCount() && std::equal(a.GetItems(), a.GetItems() + a.GetCount(), b.GetItems()); };
        EXPECT_TRUE(same(set.HeadRows, alone.HeadRows)) << s;
        EXPECT_TRUE(same(set.Spectra, alone.Spectra)) << s;
        EXPECT_TRUE(same(set.FarWeights, alone.FarWeights)) << s;
        EXPECT_TRUE(same(set.FarSpectra, alone.FarSpectra)) << s;
    }
}

TEST(KestraneEffect, GainTablesAreCentredOnOne)
{
    struct Case
    {
        const char* Name;
        std::vector<float> Stored;
        int Count;
        std::vector<float> Expected;
    };
    // The loader scales a table by 2 / (min + max): for "scaled", 2 / (1 + 3) = 0.5 turns 1, 2, 3,
    // 2 into 0.5, 1, 1.5, 1, while "unchanged" already has 0.5 + 1.5 = 2 and a scale of 1.
    const Case cases[] = {
        {"unchanged", {0.5f, 1.0f, 1.5f, 1.0f}, -1, {0.5f, 1.0f, 1.5f, 1.0f}},
        {"scaled", {1.0f, 2.0f, 3.0f, 2.0f}, -1, {0.5f, 1.0f, 1.5f, 1.0f}},
        // Extremes summing to 0 cannot be centred: the table is refused, gains 1.
        {"zero middle", {-1.0f, 0.0f, 1.0f, 0.0f}, -1, {1, 1, 1, 1}},
        // A table for another frame count is refused.
        {"too few", {1.0f, 2.0f, 3.0f}, -1, {1, 1, 1, 1}},
        {"count beyond the values", {1.0f, 2.0f, 3.0f, 2.0f}, 400, {1, 1, 1, 1}},
        {"not finite", {1.0f, NAN, 3.0f, 2.0f}, -1, {1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        YKestraneTestData data;
        data.SetAttribute("ModelCount", "1");
        // The impulse model has 8 taps and 4 frames, so a valid table must hold exactly four
        // gains.
        data.AddImpulseModel(1, 44100, 8, 4);
        data.AddResource("1HLGain", YKestraneTestData::GainResource(c.Stored, c.Count));
        Effect effect(data.Write());
        StartProcessing(effect, 2, 44100);
        const YKestraneIRSet& set = effect.GetSet(Effect::HornLeft);
        // Even a refused table leaves four gains, each of them 1.
        ASSERT_EQ(set.Gains.GetCount(), 4);
        for (int f = 0; f < 4; ++f)
            EXPECT_FLOAT_EQ(set.Gains[f], c.Expected[size_t(f)]) << f;
        // The sets without a gain resource have gains of 1.
        EXPECT_FLOAT_EQ(effect.GetSet(Effect::BassLeft).Gains[3], 1.0f);
    }
}

TEST(KestraneEffect, InconsistentResourcesAreRefusedAndFallBack)
{
    // A 48000 Hz resource whose value count disagrees with frames x taps falls back to the
    // 44100 Hz one, resampled.
    YKestraneTestData data;
    data.SetAttribute("ModelCount", "1");
    data.AddImpulseModel(1, 44100, 64, 4);
    // The 48000 Hz sets for HL, LL and LR have 70 taps, while HR is written with one value more
    // than 4 × 70 = 280.
    data.AddImpulseSets(1, {"HL", "LL", "LR"}, 48000, 70, 4);
    data.AddResource("1HR48000", YKestraneTestData::IRResource(
                                     48000, 70, 4, [](int, int m) { return m == 0 ? 1.0f : 0.0f; }, 4 * 70 + 1));
    Effect effect(data.Write());
    StartProcessing(effect, 2, 48000);
    EXPECT_EQ(effect.GetLoadedModel(), 0);
    EXPECT_EQ(effect.GetSet(Effect::HornLeft).Taps, 70);
    // The resampled HR set has about 64 × 48000 / 44100 = 69 taps, beside the 70 taps of the sets
    // read directly.
    EXPECT_NEAR(effect.GetSet(Effect::HornRight).Taps, 64 * 48000 / 44100, 2);
    // Its layout was made from all its frames before the responses were released.
    EXPECT_TRUE(effect.GetSet(Effect::HornRight).HasSpectra());
    EXPECT_EQ(effect.GetSet(Effect::HornRight).FrameCount, 4);
}

TEST(KestraneEffect, AFailedLoadKeepsTheModelInUseAndTriesAgain)
{
    struct Case
    {
        const char* Name;
        std::string Broken; // the resource that replaces "2LR44100"
    };
    auto impulse = [](int, int m) { return m == 0 ? 1.0f : 0.0f; };
    // Each case breaks only model 2's LR set. The huge case's 1 << 30 frames of 32 taps would make
    // 2^35 values, far more than an int32 count can hold.
    const Case cases[] = {
        {"count above frames x taps", YKestraneTestData::IRResource(44100, 32, 4, impulse, 1000)},
        {"count below frames x taps", YKestraneTestData::IRResource(44100, 32, 4, impulse, 100)},
        {"negative frames", YKestraneTestData::IRResource(44100, 32, -4, impulse, 0, 4)},
        {"huge frame count", YKestraneTestData::IRResource(44100, 32, 1 << 30, impulse, 0, 4)},
        {"cut short", YKestraneTestData::IRResource(44100, 32, 4, impulse).substr(0, 200)},
        {"header only", YKestraneTestData::IRResource(44100, 32, 4, impulse).substr(0, 10)},
        {"not finite",
         YKestraneTestData::IRResource(44100, 32, 4, [](int f, int m) { return f == 2 && m == 5 ? INFINITY : 0.0f; })},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        YKestraneTestData data;
        data.SetAttribute("ModelCount", "2");
        // Model 1's values are 0.25 and model 2's are 0.75, so Data[0] shows which model each set
        // came from.
        data.AddImpulseModel(1, 44100, 32, 4, 0.25f, 0.25f);
        data.AddImpulseSets(2, {"HL", "HR", "LL"}, 44100, 32, 4, 0.75f, 0.75f);
        data.AddResource("2LR44100", c.Broken);
        Effect effect(data.Write());
        StartProcessing(effect, 2, 44100);
        ASSERT_EQ(effect.GetLoadedModel(), 0);
        // Model 2's HL, HR and LL sets are intact, so a load that took over the good sets would
        // show 0.75 in three of them.
        SetEnum(effect, Effect::Model, 1);
        // Nothing of model 2 was taken over; model 1 stays loaded.
        EXPECT_EQ(effect.GetLoadedModel(), 0);
        for (int s = 0; s < Effect::SetCount; ++s)
        {
            ASSERT_EQ(effect.GetSet(s).FrameCount, 4);
            EXPECT_FLOAT_EQ(effect.GetSet(s).Data[0], 0.25f) << s;
        }
        // The next request tries again (and fails again the same way).
        effect.LoadIRs();
        EXPECT_EQ(effect.GetLoadedModel(), 0);
        // Going back to model 1 needs nothing.
        SetEnum(effect, Effect::Model, 0);
        EXPECT_EQ(effect.GetLoadedModel(), 0);
    }
}

// The file descriptors the process has open.
std::vector<int> OpenDescriptors()
{
    std::vector<int> open;
    // Lists /proc/self/fd, which holds one entry per open descriptor; without it the list is
    // empty.
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr)
        return open;
    // The directory's own descriptor is left out, since it exists only while the list is being
    // made.
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
            open.push_back(std::atoi(entry->d_name));
    ::closedir(folder);
    return open;
}

// Instances keep no handle on the data file between readings: their set-up leaves as many files
// open as before, and with only eight descriptors free, forty instances each read their models
// and load their sets.
TEST(KestraneEffect, InstancesKeepTheDataFileClosed)
{
    YKestraneTestData data;
    data.SetAttribute("ModelCount", "1");
    data.AddImpulseModel(1, 44100, 32, 4);
    const YString path = data.Write("shared.dat");
    constexpr int Instances = 40;
    std::vector<std::unique_ptr<Effect>> effects;
    // The first instance is set up before counting, so the count taken as before already includes
    // anything it leaves open for the rest of the run.
    effects.push_back(std::make_unique<Effect>(path));
    StartProcessing(*effects.back(), 2, 44100);
    const std::size_t before = OpenDescriptors().size();

    // Every descriptor below the highest one taken, and eight above it allowed.
    std::vector<int> fillers;
    const std::vector<int> open = OpenDescriptors();
    const int highest = *std::max_element(open.begin(), open.end());
    // Opening /dev/null always takes the lowest free number, so keeping every descriptor below the
    // highest open one fills each gap, and new descriptors can only come above highest.
    for (;;)
    {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        if (fd > highest)
        {
            ::close(fd);
            break;
        }
        fillers.push_back(fd);
    }
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit small = saved;
    // A limit of highest + 9 leaves exactly eight numbers free; for example, highest 20 gives a
    // limit of 29 and free numbers 21 to 28.
    small.rlim_cur = rlim_t(highest + 1 + 8);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);
    // Thirty-nine more instances read the model list and load their sets under that limit; if each
    // one kept a descriptor open, the ninth would find none left.
    while (int(effects.size()) < Instances)
    {
        effects.push_back(std::make_unique<Effect>(path));
        StartProcessing(*effects.back(), 2, 44100);
    }
    // The old limit is restored before any expectation is checked, so the following steps and
    // tests run with it.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    for (int fd : fillers)
        ::close(fd);
    for (int i = 0; i < Instances; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(effects[size_t(i)]->GetModelCount(), 1);
        EXPECT_EQ(effects[size_t(i)]->GetLoadedModel(), 0);
        EXPECT_EQ(effects[size_t(i)]->GetDataFileError(), "");
    }
    // The fillers are closed first, so the count can be compared with the one taken before.
    EXPECT_EQ(OpenDescriptors().size(), before);
}

// A data file that cannot be read when a model's sets are loaded leaves the model unloaded and
// says why, as a file that gave no models does; a later load that succeeds clears the message.
TEST(KestraneEffect, AFailedLoadOfTheSetsIsReported)
{
    YKestraneTestData data;
    data.SetAttribute("ModelCount", "1");
    data.AddImpulseModel(1, 44100, 32, 4);
    const YString path = data.Write("moving.dat");
    const std::string file = path.ToStdString();
    Effect effect(path);
    ASSERT_EQ(effect.GetModelCount(), 1);
    // The file is renamed after construction, so the model list has already been read but reading
    // the sets at the first set-up fails.
    ASSERT_EQ(::rename(file.c_str(), (file + ".away").c_str()), 0);
    StartProcessing(effect, 2, 44100);
    EXPECT_EQ(effect.GetLoadedModel(), -1);
    // rfind from position 0 checks that the message begins with the prefix, whatever reason
    // follows it.
    EXPECT_EQ(effect.GetDataFileError().ToStdString().rfind("The data file \"" + file + "\" could not be read: ", 0),
              0u)
        << effect.GetDataFileError();

    ASSERT_EQ(::rename((file + ".away").c_str(), file.c_str()), 0);
    // With the file back in place, the next set-up loads model 1 and clears the message.
    StartProcessing(effect, 2, 44100);
    EXPECT_EQ(effect.GetLoadedModel(), 0);
    EXPECT_EQ(effect.GetDataFileError(), "");
}

TEST(KestraneEffect, MissingOrDamagedDataFilesLeaveNoModels)
{
    YKestraneTestData data;
    data.SetAttribute("ModelCount", "1");
    data.AddImpulseModel(1, 44100, 32, 4);
    const YString good = data.Write("good.dat");
    std::string bytes;
    {
        std::ifstream file(good.ToStdString(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
    }
    std::string flipped = bytes;
    flipped[flipped.size() - 40] ^= 0x55; // inside the stored index
    YKestraneTestData noCount;
    noCount.AddImpulseModel(1, 44100, 32, 4);
    YKestraneTestData badCount;
    // A ModelCount of two billion counts as damage, unlike noCount, which simply has no attribute.
    badCount.SetAttribute("ModelCount", "2000000000");

    YString missing;
    missing.SetUTF8((data.GetFolder() + "/missing.dat").c_str());
    // A FIFO never opens for reading (it would wait for a writer that never comes).
    YString fifo;
    fifo.SetUTF8((data.GetFolder() + "/fifo.dat").c_str());
    ASSERT_EQ(::mkfifo(fifo.ToStdString().c_str(), 0600), 0);
    // Each path fails in its own way: a missing file, a FIFO, an empty file, one cut to 20 bytes,
    // one missing its last 7 bytes, one with an index byte changed, bytes that are no library at
    // all, and an absurd model count.
    const YString paths[] = {
        missing,
        fifo,
        data.WriteRaw("empty.dat", ""),
        data.WriteRaw("short.dat", bytes.substr(0, 20)),
        data.WriteRaw("truncated.dat", bytes.substr(0, bytes.size() - 7)),
        data.WriteRaw("flipped.dat", flipped),
        data.WriteRaw("noise.dat", std::string(5000, '\x7f')),
        badCount.Write(),
    };
    for (const YString& path : paths)
    {
        SCOPED_TRACE(Text(path));
        Effect effect(path);
        EXPECT_EQ(effect.GetModelCount(), 0);
        EXPECT_EQ(effect.GetParameters()[Effect::Model].AsEnum.Count, 0);
        EXPECT_EQ(effect.GetDataFileError().ToStdString().rfind(
                      "The data file \"" + Text(path) + "\" is missing or damaged: ", 0),
                  0u)
            << effect.GetDataFileError();
        StartProcessing(effect, 2, 44100);
        // Without models, processing loads nothing and the sets stay empty.
        EXPECT_EQ(effect.GetLoadedModel(), -1);
        EXPECT_EQ(effect.GetSet(Effect::HornLeft).FrameCount, 0);
    }
    // The intact file gives no message, so the messages above come from the damage alone.
    EXPECT_EQ(Effect(good).GetDataFileError(), "");
    // Without a model count the resources still load.
    Effect counted(noCount.Write());
    EXPECT_EQ(counted.GetModelCount(), 0);
    StartProcessing(counted, 2, 44100);
    EXPECT_EQ(counted.GetLoadedModel(), 0);
}

TEST(KestraneEffect, OnlyUpdatingDefinitionsReload)
{
    YKestraneTestData data;
    data.SetAttribute("ModelCount", "2");
    data.AddImpulseModel(1, 44100, 32, 4);
    data.AddImpulseModel(2, 44100, 48, 4);
    Effect effect(data.Write());
    StartProcessing(effect, 2, 44100);
    ASSERT_EQ(effect.GetSet(Effect::HornLeft).Taps, 32);

    // Changing the model without the message changes nothing until a message asks for Update.
    effect.GetParameters()[Effect::Model].AsEnum.Value = 1;
    SetFloat(effect, Effect::Gain, 3.0); // no Update for "Gain"
    EXPECT_EQ(effect.GetLoadedModel(), 0);
    EXPECT_EQ(effect.GetSet(Effect::HornLeft).Taps, 32);
    // A model change posts one reload, delivered on the main thread.
    YPluginMessage message;
    message.SetPlain(0, Effect::Model);
    effect.Dispatch(YPluginCode::ParameterChanged, &message);
    // Two messages for the same change still queue only one event.
    effect.Dispatch(YPluginCode::ParameterChanged, &message);
    EXPECT_EQ(effect.GetLoadedModel(), 0);
    EXPECT_EQ(YEventProcessor::GetGlobal().GetQueueLength(), 1);
    // ProcessEvents runs the queued reload here, on the test's thread.
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(effect.GetLoadedModel(), 1);
    EXPECT_EQ(effect.GetSet(Effect::HornLeft).Taps, 48);
}

TEST(KestraneEffect, EconomyModeChangeRerunsTheSetup)
{
    YKestraneTestData data;
    data.SetAttribute("ModelCount", "1");
    data.AddImpulseModel(1, 48000, 32, 4);
    data.AddImpulseModel(1, 96000, 64, 4);
    Effect effect(data.Write());
    // Economy is on by default, so at 96000 Hz the effect runs at half the rate and reads the
    // 32-tap 48000 Hz sets; switching it off reruns the set-up at the full rate with the 64-tap
    // 96000 Hz sets.
    StartProcessing(effect, 2, 96000);
    EXPECT_EQ(effect.GetResampler().GetFactor(), 2);
    EXPECT_EQ(effect.GetSet(Effect::HornLeft).Taps, 32);
    SetSwitch(effect, Effect::Economy, false);
    EXPECT_EQ(effect.GetResampler().GetFactor(), 1);
    EXPECT_EQ(effect.GetSet(Effect::HornLeft).Taps, 64);
    EXPECT_DOUBLE_EQ(effect.GetSet(Effect::HornLeft).SampleRate, 96000);
}

TEST(KestraneEffect, EqualizerFollowsItsSwitchThroughUpdateAtTheNextBlock)
{
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    StartProcessing(*effect, 2, 48000);
    EXPECT_FALSE(effect->IsEqualizerActive());
    *effect->GetParameters()[Effect::EqGroup].AsGroup.Enable = true;
    Changed(*effect, Effect::EqGroup);
    // The audio thread takes the new equalizer at its next block.
    EXPECT_FALSE(effect->IsEqualizerActive());
    std::vector<std::vector<float>> channels(2, std::vector<float>(64, 0.0f));
    // A single block of 64 silent samples is enough for the effect to take the new equalizer.
    Render(*effect, channels, 64);
    EXPECT_TRUE(effect->IsEqualizerActive());
}

TEST(KestraneEffect, SettingsSurviveAStoreAndLoad)
{
    YKestraneTestData data;
    data.SetAttribute("ModelCount", "3");
    const YString path = data.Write();
    Effect first(path);
    YPluginParameter* p = first.GetParameters();
    // Model index 2 is valid because the shared file declares three models.
    p[Effect::Model].AsEnum.Value = 2;
    p[Effect::Width].AsFloat.Value = 1.5;
    p[Effect::SyncFast].AsEnum.Value = 16;
    p[Effect::Quality].AsEnum.Value = 1;
    p[Effect::Fast].AsSwitch.Value = true;
    *p[Effect::EqGroup].AsGroup.Enable = true;
    p[Effect::EqTreble].AsFloat.Value = -4.5;
    // SaveToXML writes the settings into the element, and LoadFromXML reads them back into a
    // second effect on the same file.
    YXmlItem element("settings");
    first.SaveToXML(&element);

    Effect second(path);
    second.LoadFromXML(&element);
    const YPluginParameter* q = second.GetParameters();
    EXPECT_EQ(q[Effect::Model].AsEnum.Value, 2);
    EXPECT_DOUBLE_EQ(q[Effect::Width].AsFloat.Value, 1.5);
    EXPECT_EQ(q[Effect::SyncFast].AsEnum.Value, 16);
    EXPECT_EQ(q[Effect::Quality].AsEnum.Value, 1);
    EXPECT_TRUE(q[Effect::Fast].AsSwitch.Value);
    EXPECT_TRUE(*q[Effect::EqGroup].AsGroup.Enable);
    // The amplifier group was left off and stays off, so each group switch is stored with its own
    // state.
    EXPECT_FALSE(*q[Effect::AmpGroup].AsGroup.Enable);
    EXPECT_DOUBLE_EQ(q[Effect::EqTreble].AsFloat.Value, -4.5);
}
}
