// The product behind the VST 3 adapter reads the host's value texts: every text a parameter
// shows reads back to the value it shows, numbers also without their unit and lists and switches
// in any letter case; a text that is none of its values is refused and leaves the host's value.
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/common/YPluginFactory.h"
#include "hosts/vst3/sdk/YVST3HostApplication.h"
#include "hosts/vst3/sdk/YVST3String.h"
#include "plugin/interface/YPluginParameter.h"
#include "tests/vst3adapter/YVST3AdapterTestFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace vst3;

class VST3ProductParameterText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        YVST3AdapterTestFactory::UseProductDataFolders();
        YVST3AdapterTestFactory::NextIsProduct = true;
        FUnknown* instance = YCreateVST3Instance(nullptr);
        ASSERT_NE(instance, nullptr);
        Adapter = static_cast<YAudioPluginVST3Adapter*>(static_cast<IAudioProcessor*>(instance));
        Core = dynamic_cast<YQuorvaneAudioEffectPlugin*>(&Adapter->GetPlugin());
        ASSERT_NE(Core, nullptr);
        ASSERT_EQ(Adapter->initialize(static_cast<IHostApplication*>(Application)), kResultOk);
        for (int32 i = 0; i < Adapter->getParameterCount(); ++i)
        {
            ParameterInfo info{};
            ASSERT_EQ(Adapter->getParameterInfo(i, info), kResultOk);
            Infos.push_back(info);
        }
    }

    void TearDown() override
    {
        if (Adapter != nullptr)
        {
            Adapter->terminate();
            static_cast<IAudioProcessor*>(Adapter)->release();
        }
        static_cast<IHostApplication*>(Application)->release();
    }

    std::string Shown(ParamID id, double value)
    {
        String128 text{};
        EXPECT_EQ(Adapter->getParamStringByValue(id, value, text), kResultOk);
        return YVST3String::FromString128(text).ToStdString();
    }

    // The host's reading of a text; the value stays as it was when the text is refused.
    tresult Read(ParamID id, const std::string& text, double& value)
    {
        String128 field{};
        YString typed;
        typed.SetUTF8(text.c_str());
        YVST3String::ToString128(typed, field);
        return Adapter->getParamValueByString(id, field, value);
    }

    YAudioPluginVST3Adapter* Adapter = nullptr;
    YQuorvaneAudioEffectPlugin* Core = nullptr;
    YVST3HostApplication* Application = new YVST3HostApplication("Test Host");
    std::vector<ParameterInfo> Infos;
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The number at the start of a text ("-3.00" of "-3.00 dB"); empty when it starts otherwise.
std::string LeadingNumber(const std::string& text)
{
    std::size_t end = 0;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    const std::size_t digits = end;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
        ++end;
    return end > digits ? text.substr(0, end) : std::string();
}

TEST_F(VST3ProductParameterText, EveryParametersOwnTextsReadBackAndNonsenseIsRefused)
{
    const char* const nonsense[] = {"abc", "",    "  ",    "--3", "-",   ".",
                                    "nan", "inf", "1e999", "x2",  "On?", "No Such Entry"};
    int checked = 0;
    for (const ParameterInfo& info : Infos)
    {
        const std::string title = YVST3String::FromString128(info.title).ToStdString();
        SCOPED_TRACE(std::to_string(info.id) + " " + title);
        // The bypass shows the plug-in's state, whatever value is asked for.
        if (info.id == 32767)
            continue;
        const bool stepped = info.stepCount > 0;
        std::vector<double> values;
        if (stepped && info.stepCount <= 200)
            for (int k = 0; k <= info.stepCount; ++k)
                values.push_back(double(k) / info.stepCount);
        else
            values = {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0};
        // A value that is no number still has a text.
        Shown(info.id, std::numeric_limits<double>::quiet_NaN());
        std::vector<std::string> shownTexts;
        for (double x : values)
        {
            const std::string text = Shown(info.id, x);
            SCOPED_TRACE(text);
            shownTexts.push_back(text);
            // The text as shown, and in other letter case, reads back to the value it shows.
            for (const std::string& typed : {text, Lower(text)})
            {
                double value = -7.0;
                ASSERT_EQ(Read(info.id, typed, value), kResultOk) << typed;
                ASSERT_GE(value, 0.0);
                ASSERT_LE(value, 1.0);
                EXPECT_EQ(Shown(info.id, value), text) << typed;
                if (stepped)
                {
                    EXPECT_EQ(Shown(info.id, x), Shown(info.id, value));
                }
            }
            // A number reads without its unit ("dB", "%", "ms") too; one of kilohertz would be hertz.
            const std::string number = LeadingNumber(text);
            std::string unit = number.empty() ? std::string() : text.substr(number.size());
            unit.erase(0, unit.find_first_not_of(' '));
            if (!stepped && !number.empty() && !unit.empty() && unit.find_first_of(" ,") == std::string::npos &&
                unit != "kHz")
            {
                double value = -7.0;
                ASSERT_EQ(Read(info.id, number, value), kResultOk) << number;
                EXPECT_EQ(Shown(info.id, value), text) << number;
            }
            ++checked;
        }
        for (const char* text : nonsense)
        {
            if (std::find(shownTexts.begin(), shownTexts.end(), text) != shownTexts.end())
                continue;
            SCOPED_TRACE(text);
            double value = -7.0;
            EXPECT_EQ(Read(info.id, text, value), kResultFalse);
            EXPECT_EQ(value, -7.0);
        }
        // A list or a switch takes only its own texts, not a number.
        if (stepped && info.stepCount <= 200 && LeadingNumber(shownTexts.front()).empty())
        {
            double value = -7.0;
            EXPECT_EQ(Read(info.id, "0.5", value), kResultFalse);
            EXPECT_EQ(value, -7.0);
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(VST3ProductParameterText, SwitchesListsAndNumbersReadTheirTexts)
{
    // A switch by its own texts, a list by its names, a number with or without its unit.
    const auto find = [&](const char* title) -> ParamID
    {
        for (const ParameterInfo& info : Infos)
            if (YVST3String::FromString128(info.title) == YString(title) ||
                YVST3String::FromString128(info.shortTitle) == YString(title))
                return info.id;
        ADD_FAILURE() << title;
        return 0;
    };
    const ParamID fast = find("Slow/fast switch");
    const ParamID gain = find("Gain");
    const struct
    {
        ParamID Id;
        const char* Text;
        double Value;
    } cases[] = {
        {fast, "On", 1.0},   {fast, "on", 1.0},        {fast, " OFF ", 0.0}, {fast, "Off", 0.0},
        {gain, "0 dB", 0.5}, {gain, "+24.00 dB", 1.0}, {gain, "-24", 0.0},   {gain, "-12dB", 0.25},
    };
    for (const auto& c : cases)
    {
        double value = -7.0;
        EXPECT_EQ(Read(c.Id, c.Text, value), kResultOk) << c.Text;
        EXPECT_NEAR(value, c.Value, 1e-9) << c.Text;
    }
    for (const char* text : {"maybe", "1", "0", "Onn"})
    {
        double value = -7.0;
        EXPECT_EQ(Read(fast, text, value), kResultFalse) << text;
        EXPECT_EQ(value, -7.0);
    }
}

} // namespace
