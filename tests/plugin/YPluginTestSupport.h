// Helpers of the plug-in tests: a test effect with one parameter of every type that records the
// calls it gets.
#pragma once

#include "plugin/interface/YAudioEffectPlugin.h"
#include "plugin/interface/YPluginParameter.h"
#include "plugin/interface/YPluginSubObject.h"
#include "streams/xml/YXMLStoreContext.h"

#include <vector>

// A sub-object that stores one attribute "Level" and counts its random presets.
class YTestSubObject : public YPluginSubObject
{
public:
    void Store(YXMLStoreContext& context) override;
    void LoadRandomPreset(bool fromAllPresets) override;

    int Level = 0;
    int StoreCalls = 0;
    int RandomPresets = 0;
    bool LastFromAll = false;
};

// A parameter owner that records what it was asked.
class YTestParameterOwner : public YPluginParameterOwner
{
public:
    explicit YTestParameterOwner(int* destroyed = nullptr) : Destroyed(destroyed) {}
    ~YTestParameterOwner() override;
    void StoreCurrentPresetInfo(YXMLStoreContext& context) override;
    void RefreshPresetCaption() override { Captions++; }
    void LoadRandomPresetWithRandomizer() override { RandomPresets++; }

    YString Preset = "Init";
    int Captions = 0;
    int RandomPresets = 0;
    int* Destroyed;
};

// The test effect's parameters, by index.
enum YTestParameter
{
    TestGain,      // float, dB value text, -60..12, default 0
    TestCount,     // int 0..4, default 2
    TestMode,      // enum of three names, stored by name, default 1
    TestIndexMode, // enum of three names, stored by index, default 0
    TestBypass,    // switch, default false
    TestLabel,     // text "Hello"
    TestGroup,     // group switching GroupEnabled, collapsed state stored, with an owner
    TestRate,      // float 0..10, default 5, no update needed
    TestSection,   // section header starting a top-level group
    TestDepth,     // float 0..1 in the second group
    TestParameterCount
};

class YTestEffect : public YAudioEffectPlugin
{
public:
    YTestEffect();
    ~YTestEffect() override;

    int SetupProcessing(int channels, double sampleRate) override;
    void Process(const YHostTimeInfo* timeInfo, const YAudioBlockView& block) override;
    using YAudioEffectPlugin::Process;
    int GetLatency() override { return Latency; }
    void ParameterChanged(int index) override { Changed.push_back(index); }
    void Update() override { Updates++; }
    void AfterLoad() override { AfterLoads++; }
    void GroupHook(int first, YXMLStoreContext& context) override;
    void OnMessage104(int value) override { Message104 = value; }
    void OnMessage106() override { Message106++; }

    // Makes the plug-in ask for an update before the next block.
    void RequestUpdate() { Information.SetFlag(YPluginInformation::FlagUpdatePending); }
    YPluginParameter& operator[](int index) { return Parameters[index]; }

    YPluginParameter Parameters[TestParameterCount];
    YPluginSubObjectEntry Entries[3];
    YTestSubObject First;
    YTestSubObject Second;
    bool GroupEnabled = true;

    std::vector<int> Changed;
    int Updates = 0;
    int AfterLoads = 0;
    int GroupHooks = 0;
    int Processed = 0;
    int SetupChannels = 0;
    double SetupRate = 0;
    int Latency = 0;
    int Message104 = 0;
    int Message106 = 0;
    const YHostTimeInfo* LastTimeInfo = nullptr;
    // Set when the effect is destroyed; the test effect tells whether its lock was held then.
    static int Destroyed;
    static bool LockHeldAtDestruction;
    static YLock* WatchedLock;
};

extern const char* const YTestModeNames[3];
