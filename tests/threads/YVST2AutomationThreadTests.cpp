// Host automation that arrives on another thread while the VST 2.4 adapter reports a value of
// the plug-in to the host: only the echo on the reporting thread is dropped, the host's value
// from the other thread is applied.
#include "hosts/common/YPluginFactory.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "plugin/base/YAudioPlugin.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using namespace vst2;

class OneParameter : public YAudioPlugin::AutomationAdapter
{
public:
    void SetParameter(int, bool, double value) override { Value = value; }
    double GetParameter(int) override { return Value; }
    YString GetParameterName(int) override { return YString("Level"); }
    double Value = 0.5;
};

class OneParameterPlugin : public YAudioPlugin
{
public:
    OneParameterPlugin()
    {
        YStringList inputs, outputs;
        inputs.Append(YString("In L"));
        inputs.Append(YString("In R"));
        outputs.Append(YString("Out L"));
        outputs.Append(YString("Out R"));
        SetBuses(inputs, outputs, 2, 0);
        Level = new OneParameter;
        Level->Plugin = this;
        AddAutomationAdapter(Level);
        BuildParameterTable();
    }
    OneParameter* Level;
};

OneParameterPlugin* LastPlugin = nullptr;
Effect* Record = nullptr;
float HostValue = 0.9f;
int Automations = 0;

// The host answers each automation report by playing its own value on another thread.
IntPtr HostCallback(Effect*, Int32 opcode, Int32, IntPtr, void*, float)
{
    if (opcode == kHostVersion)
        return 2400;
    if (opcode == kHostAutomate)
    {
        ++Automations;
        std::thread audio([] { Record->SetParameter(Record, 0, HostValue); });
        audio.join();
    }
    return 0;
}

TEST(YVST2AutomationThreads, HostValuesFromAnotherThreadCountWhileThePluginReports)
{
    // What the host counts and plays starts afresh in each run of the test (--gtest_repeat).
    Automations = 0;
    HostValue = 0.9f;
    auto* adapter = new YAudioPluginVSTAdapter(HostCallback);
    Record = adapter->getAeffect();
    OneParameterPlugin* plugin = LastPlugin;

    adapter->SendAutomation(0, 0.25);
    EXPECT_EQ(Automations, 1);
    EXPECT_DOUBLE_EQ(plugin->Level->Value, HostValue) << "the host's value from the other thread was dropped";

    HostValue = 0.1f;
    plugin->SendAllAutomation();
    EXPECT_EQ(Automations, 2);
    EXPECT_DOUBLE_EQ(plugin->Level->Value, HostValue);

    Record->Dispatcher(Record, kEffectClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(YPluginInstanceCount.load(), 0);
}

} // namespace

// ---- The factory, replaced for these tests ----

std::atomic<int32_t> YPluginInstanceCount{0};

YAudioPlugin* YCreatePluginInstance()
{
    LastPlugin = new OneParameterPlugin;
    return LastPlugin;
}

YAudioPlugin* YAttachPluginInstance(const char* hostFormat)
{
    YAudioPlugin* plugin = YCreatePluginInstance();
    plugin->SetHostFormat(hostFormat);
    YPluginInstanceCount.fetch_add(1);
    return plugin;
}

void YDetachPluginInstance(YAudioPlugin* plugin)
{
    delete plugin;
    YPluginInstanceCount.fetch_sub(1);
}
