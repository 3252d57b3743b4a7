// Every parameter of the product in both adapters: the text shown at each of 201 values across
// the range reads back to the value it shows (a list or switch to the same position), and texts that are no value
// of the parameter are refused: a wrong or doubled unit, letters after the number, a lone
// exponent, a second decimal point, hexadecimal and binary forms, a name with a code unit that is
// no character. VST 3 reads through getParamValueByString; a VST 2 host gets the display texts
// through effGetParamDisplay, and the adapter leaves effString2Parameter as the SDK has it (it
// answers 0 and changes nothing), so the VST 2 texts are read by the plug-in's reader behind it.
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "hosts/common/YPluginFactory.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/sdk/YVST2Constants.h"
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/sdk/YVST3HostApplication.h"
#include "hosts/vst3/sdk/YVST3String.h"
#include "tests/vst3adapter/YVST3AdapterTestFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The normalised values whose texts are read back: 0 to 1 in steps of 1/200.
std::vector<double> ReadBackValues()
{
    std::vector<double> values;
    for (int k = 0; k <= 200; ++k)
        values.push_back(k / 200.0);
    return values;
}

// Texts no parameter takes, whatever it shows.
const char* const Nonsense[] = {"3xyz", "3 dBfoo", "3e", "3.5.5", "5 dB dB", "0x10", "0b1", "abc", "", " "};

// A unit none of a parameter's texts shows ("3 Hz" for a gain, "3 dB" for a frequency).
std::string WrongUnit(const std::vector<std::string>& shown)
{
    const auto shows = [&](const char* unit)
    {
        for (const std::string& text : shown)
            if (text.find(unit) != std::string::npos)
                return true;
        return false;
    };
    for (const char* unit : {"Hz", "dB", "ms"})
        if (!shows(unit) && !(std::string(unit) == "ms" && shows(" s")))
            return std::string("3 ") + unit;
    return "3 furlongs";
}

// A shown name with a code unit inside that is no character (a lone surrogate): "G\xd800ain".
YString Spoiled(const YString& name)
{
    YString spoiled = name;
    spoiled.InsertCharacter(1, 0xD800);
    return spoiled;
}

// ---- VST 3 ----

class VST3ParameterTextTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        YVST3AdapterTestFactory::UseProductDataFolders();
        YVST3AdapterTestFactory::NextIsProduct = true;
        vst3::FUnknown* instance = YCreateVST3Instance(nullptr);
        ASSERT_NE(instance, nullptr);
        Adapter = static_cast<YAudioPluginVST3Adapter*>(static_cast<vst3::IAudioProcessor*>(instance));
        ASSERT_EQ(Adapter->initialize(static_cast<vst3::IHostApplication*>(Application)), vst3::kResultOk);
    }
    void TearDown() override
    {
        if (Adapter != nullptr)
        {
            Adapter->terminate();
            static_cast<vst3::IAudioProcessor*>(Adapter)->release();
        }
        static_cast<vst3::IHostApplication*>(Application)->release();
    }

    YString Shown(vst3::ParamID id, double value)
    {
        vst3::String128 text{};
        EXPECT_EQ(Adapter->getParamStringByValue(id, value, text), vst3::kResultOk);
        return YVST3String::FromString128(text);
    }
    // The host's reading of a text; false, and the value untouched, when it is refused.
    bool Read(vst3::ParamID id, const YString& text, double& value)
    {
        vst3::String128 field{};
        YVST3String::ToString128(text, field);
        double read = -7.0;
        const vst3::tresult result = Adapter->getParamValueByString(id, field, read);
        if (result != vst3::kResultOk)
        {
            EXPECT_EQ(read, -7.0);
            return false;
        }
        value = read;
        return true;
    }

    YAudioPluginVST3Adapter* Adapter = nullptr;
    YVST3HostApplication* Application = new YVST3HostApplication("Test Host");
};

TEST_F(VST3ParameterTextTable, EveryParametersTextsReadBackAndNonsenseIsRefused)
{
    int checked = 0;
    for (vst3::int32 i = 0; i < Adapter->getParameterCount(); ++i)
    {
        vst3::ParameterInfo info{};
        ASSERT_EQ(Adapter->getParameterInfo(i, info), vst3::kResultOk);
        // The bypass shows the plug-in's state, whatever value is asked for.
        if (info.id == YAudioPluginVST3Adapter::BypassParameterID)
            continue;
        const std::string title = YVST3String::FromString128(info.title).ToStdString();
        SCOPED_TRACE(std::to_string(info.id) + " " + title);
        std::vector<std::string> shown;
        for (double x : ReadBackValues())
        {
            const YString text = Shown(info.id, x);
            SCOPED_TRACE(text.ToStdString());
            shown.push_back(text.ToStdString());
            double value = -1.0;
            if (!Read(info.id, text, value))
            {
                ADD_FAILURE() << "refused";
                continue;
            }
            // Within one step of the value, showing the same text.
            if (info.stepCount > 0)
            {
                EXPECT_LE(std::fabs(value - x), 1.0 / info.stepCount + 1e-9);
            }
            EXPECT_EQ(Shown(info.id, value), text);
            ++checked;
        }
        std::vector<YString> refused;
        for (const char* text : Nonsense)
            refused.emplace_back(text);
        refused.push_back(YString::InitCopy(WrongUnit(shown).c_str()));
        refused.push_back(Spoiled(Shown(info.id, 0.5)));
        for (const YString& text : refused)
        {
            double value = -7.0;
            EXPECT_FALSE(Read(info.id, text, value)) << text.ToStdString();
        }
    }
    EXPECT_GT(checked, 0);
}

// The texts of the issue against the first parameter, and the number forms a user may type.
TEST_F(VST3ParameterTextTable, GainTakesNumbersInDecibelsOnly)
{
    const vst3::ParamID gain = 0;
    ASSERT_EQ(Shown(gain, 0.5), YString("0.00 dB"));
    for (const char* text : {"3 Hz", "3xyz", "3 dBfoo", "3e", "3.5.5", "5 dB dB", "0x10", "0b1", "3 %", "3 ms"})
    {
        double value = -7.0;
        EXPECT_FALSE(Read(gain, text, value)) << text;
    }
    const struct
    {
        const char* Text;
        double Value;
    } taken[] = {{"-12", 0.25},         {"-12 dB", 0.25},   {"-12dB", 0.25}, {"-12 DB", 0.25},
                 {" +12.00 dB ", 0.75}, {"1.2e1 dB", 0.75}, {"-1.2E1", 0.25}};
    for (const auto& c : taken)
    {
        double value = -7.0;
        ASSERT_TRUE(Read(gain, c.Text, value)) << c.Text;
        EXPECT_NEAR(value, c.Value, 1e-9) << c.Text;
    }
}

// Time and frequency take their unit's other prefixed form.
TEST_F(VST3ParameterTextTable, SecondsAndHertzConvert)
{
    const auto find = [&](const char* title) -> vst3::ParamID
    {
        for (vst3::int32 i = 0; i < Adapter->getParameterCount(); ++i)
        {
            vst3::ParameterInfo info{};
            Adapter->getParameterInfo(i, info);
            if (YVST3String::FromString128(info.title) == YString(title))
                return info.id;
        }
        ADD_FAILURE() << title;
        return 0;
    };
    const vst3::ParamID acceleration = find("Acceleration time");
    const vst3::ParamID bandpass = find("LFO 1 - Follower - Bandpass max");
    double a = -1.0, b = -1.0;
    ASSERT_TRUE(Read(acceleration, "2.5 s", a));
    ASSERT_TRUE(Read(acceleration, "2500 ms", b));
    EXPECT_NEAR(a, b, 1e-12);
    EXPECT_EQ(Shown(acceleration, a), YString("2500 ms"));
    ASSERT_TRUE(Read(bandpass, "1 kHz", a));
    ASSERT_TRUE(Read(bandpass, "1000 Hz", b));
    EXPECT_NEAR(a, b, 1e-12);
    for (const char* text : {"2.5 Hz", "2.5 dB", "2.5 sec"})
        EXPECT_FALSE(Read(acceleration, text, a)) << text;
    for (const char* text : {"1 ks", "1 kHz kHz", "1 k"})
        EXPECT_FALSE(Read(bandpass, text, a)) << text;
}

// The multiparameters read their own texts ("50.0%") in every spelling of a number in percent.
TEST_F(VST3ParameterTextTable, MultiParametersReadTheirOwnTexts)
{
    int found = 0;
    for (vst3::int32 i = 0; i < Adapter->getParameterCount(); ++i)
    {
        vst3::ParameterInfo info{};
        Adapter->getParameterInfo(i, info);
        const std::string title = YVST3String::FromString128(info.title).ToStdString();
        if (title != "MultiParameter 1" && title != "MultiParameter 2")
            continue;
        ++found;
        SCOPED_TRACE(title);
        ASSERT_EQ(Shown(info.id, 0.5), YString("50.0%"));
        for (const char* text : {"50.0%", "50", "50 %", "50.0 %"})
        {
            double value = -1.0;
            ASSERT_TRUE(Read(info.id, text, value)) << text;
            EXPECT_NEAR(value, 0.5, 1e-12) << text;
        }
        double value = -1.0;
        ASSERT_TRUE(Read(info.id, "0.5", value));
        EXPECT_NEAR(value, 0.005, 1e-12);
        for (const char* text : {"50 dB", "50%%", "fifty"})
            EXPECT_FALSE(Read(info.id, text, value)) << text;
    }
    EXPECT_EQ(found, 2);
}

// The 37 step shapes show 37 different names, and each reads back to its own position.
TEST_F(VST3ParameterTextTable, StepShapesReadBackToTheirOwnPosition)
{
    int shapes = 0;
    for (vst3::int32 i = 0; i < Adapter->getParameterCount(); ++i)
    {
        vst3::ParameterInfo info{};
        Adapter->getParameterInfo(i, info);
        const std::string title = YVST3String::FromString128(info.title).ToStdString();
        if (title.find("Step sequencer - Shape ") == std::string::npos)
            continue;
        ++shapes;
        std::vector<YString> names;
        for (int k = 0; k <= 36; ++k)
        {
            const YString name = Shown(info.id, k / 36.0);
            for (const YString& earlier : names)
                EXPECT_FALSE(earlier.EqualsNoCase(name)) << title << ": " << name.ToStdString();
            names.push_back(name);
            double value = -1.0;
            ASSERT_TRUE(Read(info.id, name, value)) << name.ToStdString();
            EXPECT_EQ(std::lround(value * 36), k) << title << ": " << name.ToStdString();
        }
    }
    EXPECT_EQ(shapes, 64);
}

// ---- VST 2 ----

vst2::IntPtr HostCallback(vst2::Effect*, vst2::Int32 opcode, vst2::Int32, vst2::IntPtr, void*, float)
{
    return opcode == vst2::kHostVersion ? 2400 : 0;
}

class VST2ParameterTextTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        YVST3AdapterTestFactory::UseProductDataFolders();
        YVST3AdapterTestFactory::NextIsProduct = true;
        Adapter = new YAudioPluginVSTAdapter(HostCallback);
        Record = Adapter->getAeffect();
        ASSERT_NE(dynamic_cast<YQuorvaneAudioEffectPlugin*>(Adapter->GetPlugin()), nullptr);
    }
    void TearDown() override
    {
        if (Record != nullptr)
            Record->Dispatcher(Record, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
    }

    std::string Display(int index)
    {
        char buffer[256];
        std::memset(buffer, 0, sizeof(buffer));
        Record->Dispatcher(Record, vst2::kEffectGetParameterDisplay, index, 0, buffer, 0.0f);
        return buffer;
    }

    YAudioPluginVSTAdapter* Adapter = nullptr;
    vst2::Effect* Record = nullptr;
};

TEST_F(VST2ParameterTextTable, EveryParametersDisplayTextsReadBackAndNonsenseIsRefused)
{
    YAudioPlugin& plugin = *Adapter->GetPlugin();
    int checked = 0;
    for (int index = 0; index < Record->ParameterCount; ++index)
    {
        SCOPED_TRACE(std::to_string(index) + " " + plugin.GetParameterName(index).ToStdString());
        const int steps = plugin.GetParameterStepCount(index);
        std::vector<std::string> shown;
        for (double x : ReadBackValues())
        {
            Record->SetParameter(Record, index, float(x));
            const double set = Record->GetParameter(Record, index);
            std::string text = Display(index);
            // The host's room is 24 characters; a longer text is read whole.
            const YString whole = plugin.GetParameterValueName(index);
            if (text.size() == std::size_t(YAudioPluginVSTAdapter::ParameterTextLength))
                text = whole.ToStdString();
            SCOPED_TRACE(text);
            shown.push_back(text);
            YString typed;
            typed.SetUTF8(text.c_str());
            // The SDK's answer: nothing read, nothing changed.
            char field[256];
            std::strncpy(field, text.c_str(), sizeof(field) - 1);
            field[sizeof(field) - 1] = 0;
            EXPECT_EQ(Record->Dispatcher(Record, vst2::kEffectStringToParameter, index, 0, field, 0.0f), 0);
            EXPECT_EQ(Record->GetParameter(Record, index), float(set));
            double value = -1.0;
            if (!plugin.ParseParameterText(index, typed, value))
            {
                ADD_FAILURE() << "refused";
                continue;
            }
            // Within one step of the value, showing the same text.
            if (steps > 0)
            {
                EXPECT_LE(std::fabs(value - x), 1.0 / steps + 1e-9);
            }
            EXPECT_EQ(plugin.GetParameterValueNameFrom01(index, value).ToStdString(), text);
            ++checked;
        }
        std::vector<YString> refused;
        for (const char* text : Nonsense)
            refused.emplace_back(text);
        refused.push_back(YString::InitCopy(WrongUnit(shown).c_str()));
        YString middle;
        middle.SetUTF8(shown[shown.size() / 2].c_str());
        refused.push_back(Spoiled(middle));
        for (const YString& text : refused)
        {
            double value = -7.0;
            EXPECT_FALSE(plugin.ParseParameterText(index, text, value)) << text.ToStdString();
            EXPECT_EQ(value, -7.0);
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
