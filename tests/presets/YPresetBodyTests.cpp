// The preset bodies of the generator editors: step sequences, harmonics-generator settings and
// advanced settings, with loaded counts and lengths held to what the generator takes.
#include "tests/presets/YPresetTestSupport.h"

#include "dsp/generators/YSignalGenerator.h"
#include "presets/managers/YAdvancedSettingsPresetBase.h"
#include "presets/managers/YHarmonicsGeneratorPresetBase.h"
#include "presets/managers/YStepSequencePresetBase.h"

#include <cmath>
#include <vector>

namespace
{

std::string Attribute(const YXmlItem& element, const char* name)
{
    const YAttribute* attribute = element.FindAttribute(name);
    // A missing attribute reads as "(none)", so absence can be compared as text.
    return attribute != nullptr ? Utf8(attribute->Value) : "(none)";
}

// A custom sample value of the given number of bytes, compressed as the generator writes it.
void SetCustomSample(YXmlItem& preset, int bytes, float value)
{
    std::vector<char> data(bytes);
    // Whole floats fill the buffer; a remainder under four bytes stays zero.
    for (int i = 0; i + 4 <= bytes; i += 4)
        std::memcpy(&data[i], &value, 4);
    YXmlItem* custom = preset.AddSubItem("CustomSample");
    custom->SetAttribute("Depth", "0.5");
    custom->SetBinaryValueFromMemory(data.data(), bytes, true);
}

} // namespace

TEST_F(YPresetTest, StepBodyWritesTypesOnlyWhereNotZero)
{
    YSignalGenerator generator;
    YStepSequencePresetBase steps(&generator);
    generator.StepItemCount = 8;
    generator.StepTypes[0] = 3;
    generator.StepTypes[1] = 0;
    generator.StepTypes[2] = 5;
    generator.StepTypes[9] = 7; // beyond the count: never written
    generator.StepValues[1] = 0.25f;
    generator.StepValues[31] = 0;
    generator.StepQuantization = 1;
    YXmlItem preset("preset");
    preset.SetAttribute("Quantization", "4");
    preset.SetAttribute("Types1", "2");
    // Quantization 1 and StepTypes[1] = 0 are not written, and the attributes set beforehand are
    // removed.
    ASSERT_TRUE(steps.SavePreset(preset, 0, nullptr, true));
    // Types are written only where non-zero and within Count, so Types9 is absent, while Item
    // values are written up to Item31 with six decimals.
    EXPECT_EQ(Attribute(preset, "Count"), "8");
    EXPECT_EQ(Attribute(preset, "Types0"), "3");
    EXPECT_EQ(Attribute(preset, "Types1"), "(none)");
    EXPECT_EQ(Attribute(preset, "Types2"), "5");
    EXPECT_EQ(Attribute(preset, "Types9"), "(none)");
    EXPECT_EQ(Attribute(preset, "Quantization"), "(none)");
    EXPECT_EQ(Attribute(preset, "Item1"), "0.250000");
    EXPECT_EQ(Attribute(preset, "Item31"), "0.000000");

    // Round trip, and through the manager's file.
    YPresetManagerT<YStepSequencePresetBase> manager;
    manager.Attach(&steps, YStepSequencePresetBase::PresetManagerName);
    // The manager keeps the current steps as "Eight"; after the generator is changed,
    // LoadNextPreset brings them back.
    ASSERT_TRUE(manager.AddPreset("Eight"));
    generator.StepItemCount = 3;
    generator.StepTypes[2] = 0;
    generator.StepValues[1] = 0;
    ASSERT_TRUE(manager.LoadNextPreset(nullptr, 1));
    EXPECT_EQ(generator.StepItemCount, 8);
    EXPECT_EQ(generator.StepTypes[2], 5);
    EXPECT_FLOAT_EQ(generator.StepValues[1], 0.25f);
}

TEST_F(YPresetTest, StepBodyHoldsLoadedValuesToTheArrays)
{
    struct Row
    {
        const char* Xml;
        bool WithGenerator;
        int Count;
        int Quantization;
        float Item3;
        int Type3;
    } rows[] = {
        {"<preset Count=\"99\" Quantization=\"1000\" Item3=\"7\" Types3=\"200\"/>", true, 32, 32, 1.0f, 36},
        {"<preset Count=\"-4\" Quantization=\"-2\" Item3=\"-9\" Types3=\"-1\"/>", true, 1, 1, -1.0f, 7},
        {"<preset Count=\"12\" Quantization=\"1000\" Item3=\"nan\"/>", false, 12, 100, 0.0f, -1},
        {"<preset Count=\"4\" Item3=\"0.25\"><Item3 value=\"0.5\"/><Types3 value=\"9\"/></preset>", true, 4, 1, 0.5f,
         9},
        {"<preset/>", true, 8, 1, 0.0f, 0},
    };
    for (const Row& row : rows)
    {
        YSignalGenerator generator;
        generator.StepItemCount = 8;
        generator.StepQuantization = 5;
        generator.StepTypes[3] = 7;
        YStepSequencePresetBase steps(row.WithGenerator ? &generator : nullptr);
        YXmlItem preset;
        ParseXml(preset, row.Xml);
        ASSERT_TRUE(steps.LoadPreset(preset, nullptr));
        EXPECT_EQ(steps.StepCount(), row.Count) << row.Xml;
        EXPECT_EQ(steps.StepQuantization(), row.Quantization) << row.Xml;
        EXPECT_FLOAT_EQ(steps.StepValues()[3], row.Item3) << row.Xml;
        // A Type3 of -1 marks the row without a generator, where StepTypes() gives null.
        if (row.Type3 >= 0)
            EXPECT_EQ(generator.StepTypes[3], row.Type3) << row.Xml;
        else
            EXPECT_EQ(steps.StepTypes(), nullptr);
    }
}

TEST_F(YPresetTest, HarmonicsBodyStoresTheGeneratorSettings)
{
    YSignalGenerator generator;
    YHarmonicsGeneratorPresetBase body(generator);
    generator.Count = 4;
    generator.Generator.Harmonicity = 0.25;
    generator.Generator.SampleAveraging = 1;
    generator.Generator.Noise = 0;
    generator.SampleAvailable = 1;
    for (int i = 0; i < 4; ++i)
        generator.SampleMagnitudes[i] = 0.1f * float(i + 1);
    YXmlItem preset("preset");
    preset.SetAttribute("SampleAveraging", "3");
    preset.SetAttribute("PostProcess.Noise", "0.5");
    // SampleAveraging 1 and Noise 0 are not written, and the attributes set beforehand are
    // removed; the magnitudes go into a "SampleMagnitudes" sub-item.
    ASSERT_TRUE(body.SavePreset(preset, 0, nullptr, true));
    EXPECT_EQ(Attribute(preset, "Harmonicity"), "0.25");
    EXPECT_EQ(Attribute(preset, "SampleAveraging"), "(none)");
    EXPECT_EQ(Attribute(preset, "PostProcess.Noise"), "(none)");
    EXPECT_EQ(Attribute(preset, "SampleAvailable"), "1");
    ASSERT_NE(preset.FindSubItem("SampleMagnitudes"), nullptr);

    // Changed values that the load must overwrite from the stored preset.
    generator.Generator.Harmonicity = -0.5;
    std::fill(std::begin(generator.SampleMagnitudes), std::end(generator.SampleMagnitudes), 0.0f);
    ASSERT_TRUE(body.LoadPreset(preset, nullptr));
    EXPECT_DOUBLE_EQ(generator.Generator.Harmonicity, 0.25);
    EXPECT_FLOAT_EQ(generator.SampleMagnitudes[3], 0.4f);

    // Out-of-range values are held; a mode name in other letter case is taken; without
    // magnitudes the sample harmonics are zero and the children are added.
    YXmlItem loose;
    // Harmonicity 9 holds to 1, "QUICK" matches the quick mode, SampleAvailable 5 holds to 1 and
    // SampleAveraging stays at most 64. With no magnitudes they load as zero and the sub-item is
    // added to the element.
    ParseXml(loose,
             "<preset Harmonicity=\"9\" DetectionMode=\"QUICK\" SampleAvailable=\"5\" SampleAveraging=\"1e9\"/>");
    generator.SampleMagnitudes[0] = 0.7f;
    ASSERT_TRUE(body.LoadPreset(loose, nullptr));
    EXPECT_DOUBLE_EQ(generator.Generator.Harmonicity, 1.0);
    EXPECT_EQ(generator.Generator.DetectionMode, YSignalGenerator::DetectionQuick);
    EXPECT_EQ(generator.SampleAvailable, 1);
    EXPECT_LE(generator.Generator.SampleAveraging, 64.0);
    EXPECT_FLOAT_EQ(generator.SampleMagnitudes[0], 0.0f);
    EXPECT_NE(loose.FindSubItem("SampleMagnitudes"), nullptr);

    // A harmonics count beyond the arrays stores and reads no more than the arrays hold.
    generator.Count = 100000;
    generator.SampleAvailable = 1;
    YXmlItem wide("preset");
    ASSERT_TRUE(body.SavePreset(wide, 0, nullptr, true));
    ASSERT_TRUE(body.LoadPreset(wide, nullptr));
    std::vector<char> bytes(YSignalGenerator::MaxHarmonics * 4 + 4);
    EXPECT_EQ(wide.FindSubItem("SampleMagnitudes")
                  ->GetBinaryValueToMemory(bytes.data(), int(bytes.size()), true, YXmlItem::BinaryLenient),
              YSignalGenerator::MaxHarmonics * 4);
}

TEST_F(YPresetTest, AdvancedBodyTakesACustomSampleOnlyWhenItIsOneTable)
{
    YSignalGenerator generator;
    YAdvancedSettingsPresetBase body(generator);
    YPresetManagerT<YAdvancedSettingsPresetBase> manager;
    manager.Attach(&body, YAdvancedSettingsPresetBase::PresetManagerName);

    // A custom sample must be exactly one table of floats.
    const int table = YSignalGenerator::TableSize * 4;
    struct Row
    {
        int Bytes;
        bool Loads;
    } rows[] = {{table - 1, false}, {table + 4, false}, {0, false}, {table, true}};
    for (const Row& row : rows)
    {
        // Resets each row so no result carries over from the row before.
        generator.CustomSampleLoaded = 0;
        generator.CustomSampleDepth = 0;
        generator.Ops.Skew = 0.3;
        YXmlItem preset;
        ParseXml(preset, "<preset><Operations Skew=\"-0.7\"/></preset>");
        SetCustomSample(preset, row.Bytes, 0.25f);
        // A wrong sample size refuses the whole preset, so Skew stays 0.3 and the depth stays 0.
        EXPECT_EQ(manager.LoadPreset(preset, nullptr), row.Loads) << row.Bytes;
        EXPECT_EQ(generator.CustomSampleLoaded, row.Loads ? 1 : 0) << row.Bytes;
        EXPECT_DOUBLE_EQ(generator.Ops.Skew, row.Loads ? -0.7 : 0.3) << row.Bytes;
        EXPECT_DOUBLE_EQ(generator.CustomSampleDepth, row.Loads ? 0.5 : 0.0) << row.Bytes;
    }

    // A stored preset writes the operations that are not at rest and the custom sample; a preset
    // without "CustomSample" drops the generator's.
    generator.Ops.Skew = 0;
    generator.Ops.Fundamental = 1;
    YXmlItem stored("preset");
    // The last row left a custom sample loaded, so one is written.
    ASSERT_TRUE(body.SavePreset(stored, 0, nullptr, true));
    YXmlItem* ops = stored.FindSubItem("Operations");
    ASSERT_NE(ops, nullptr);
    // Operations carries no attributes here, only a Transform child.
    EXPECT_EQ(ops->GetAttributeCount(), 0);
    EXPECT_NE(ops->FindSubItem("Transform"), nullptr);
    EXPECT_NE(stored.FindSubItem("CustomSample"), nullptr);
    YXmlItem bare;
    ParseXml(bare, "<preset/>");
    // A preset without "CustomSample" clears the loaded sample, and loading adds an "Operations"
    // child to the element.
    ASSERT_TRUE(manager.LoadPreset(bare, nullptr));
    EXPECT_EQ(generator.CustomSampleLoaded, 0);
    EXPECT_NE(bare.FindSubItem("Operations"), nullptr);
}
