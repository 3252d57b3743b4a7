// The signal generator's XML form: what each mode writes, what loading does with missing and
// damaged values, and round trips through a file that xmllint reads.
#include "dsp/generators/YSignalGenerator.h"

#include "foundation/core/YException.h"
#include "streams/xml/YXMLStoreContext.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// N is the generator's table size; ExpectSameTable and the clamping tests walk every sample below
// it, and the custom-sample test sizes its binary data from it.
constexpr int N = YSignalGenerator::TableSize;

// Each test and each round trip starts from a generator in its default state. The unique_ptr frees
// it when the test ends.
std::unique_ptr<YSignalGenerator> Make()
{
    return std::make_unique<YSignalGenerator>();
}

// Runs a shell command through popen and collects its standard output. A non-zero status from
// pclose puts "FAILED: " in front of the text, so a comparison with the expected output fails even
// when the printed text alone would have matched.
std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        // fread returns 0 at end of output, which ends the loop. A short last read still appends
        // the n bytes it got.
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        if (pclose(pipe) != 0)
            output = "FAILED: " + output;
    }
    return output;
}

// Saves the generator to a file, checks it with xmllint and loads it into a new generator.
class GeneratorFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time from writing
        // the same file. Every test in this fixture reuses this one path, and TearDown removes it.
        Path = std::filesystem::temp_directory_path() / ("ykgenerator" + std::to_string(getpid()) + ".xml");
    }
    // Removing a path that was never written returns false; it does not throw.
    void TearDown() override { std::filesystem::remove(Path); }

    // Saves into a "Generator" root, writes the file as UTF-8 and checks it with xmllint. It then
    // reads the file back into a new item and loads that item into a fresh generator. The checks
    // are EXPECTs, so a failed step is reported and the copy is still returned to the caller.
    std::unique_ptr<YSignalGenerator> RoundTrip(YSignalGenerator& generator)
    {
        YXmlItem root("Generator");
        generator.SaveXML(root);
        root.SaveToFile(YString::InitCopy(Path.c_str()), false, "utf-8");
        // --noout stops xmllint from echoing the document, and 2>&1 brings its error messages into
        // the captured text. A well-formed file therefore gives exactly "".
        EXPECT_EQ(RunCommand("xmllint --noout '" + Path.string() + "' 2>&1"), "");
        YXmlItem loaded;
        EXPECT_TRUE(loaded.LoadFromFile(YString::InitCopy(Path.c_str())));
        auto copy = Make();
        copy->LoadXML(loaded);
        return copy;
    }
    // Evaluates an XPath expression over the file that RoundTrip last wrote, so it must be called
    // after RoundTrip. Trailing newlines are stripped so the result compares with bare text such
    // as "5". Errors show up in the text through 2>&1 and the FAILED prefix.
    std::string XPath(const std::string& path)
    {
        std::string value = RunCommand("xmllint --xpath '" + path + "' '" + Path.string() + "' 2>&1");
        while (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }

    std::filesystem::path Path;
};

// ASSERT_NEAR returns from this helper at the first sample that differs by more than 1e-5 and
// reports its index.
void ExpectSameTable(const YSignalGenerator& a, const YSignalGenerator& b)
{
    for (int k = 0; k < N; k++)
        ASSERT_NEAR(a.GetTable()[k], b.GetTable()[k], 1e-5) << "sample " << k;
}
} // namespace

TEST_F(GeneratorFile, NormalModeRoundTrip)
{
    auto generator = Make();
    generator->ShapePosition = 7.25;
    generator->EnvelopeDepth = 0.4;
    // The test expects five envelope points after this one insertion, and three transform points
    // after the insertion further down.
    generator->Envelope.InsertPoint(2, YEnvelopePoint(0.5, 0.3, 12, YPointSines, 0.5));
    generator->StepDepth = 0.3;
    generator->StepItemCount = 5;
    generator->StepValues[3] = 0.25f;
    generator->StepTypes[2] = 11;
    generator->StepBaseLowest = 0;
    generator->Smoothness = 0.1;
    generator->Ops.Phase = 0.125;
    generator->Ops.HarmonicLevels[0] = 0.3;
    generator->Ops.HarmonicPhases[0] = 0.5;
    generator->Ops.TransformEnable = 1;
    generator->Ops.Transform.InsertPoint(1, YEnvelopePoint(0.3, 0.6));
    YAudioBuffer sample;
    sample.Allocate(1, 3);
    sample.GetChannel(0)[0] = 0.5f;
    sample.GetChannel(0)[1] = -1;
    sample.GetChannel(0)[2] = 0.25f;
    // A three-sample custom sample is accepted, and the copy is expected to report it as loaded
    // after the round trip.
    generator->LoadCustomSample(sample);
    generator->CustomSampleDepth = 0.5;
    // The table is computed before saving, so the copy's table can be compared with a table built
    // from the original settings.
    generator->Compute();

    auto copy = RoundTrip(*generator);
    EXPECT_EQ(XPath("string(/Generator/@Mode)"), "Normal");
    EXPECT_EQ(XPath("string(/Generator/Step/@StepItemCount)"), "5");
    EXPECT_EQ(XPath("string(/Generator/Step/@StepBaseLowest)"), "0");
    // count() gives "0" when an element is absent, so the Harmonics element is left out in Normal
    // mode.
    EXPECT_EQ(XPath("count(/Generator/Harmonics)"), "0");
    EXPECT_EQ(XPath("count(/Generator/Envelope/Point)"), "5");
    // Index 0 of HarmonicLevels is written under the attribute name "Harmonic2", not "Harmonic0".
    EXPECT_EQ(XPath("string(/Generator/Operations/@Harmonic2)"), "0.3");
    // No Skew attribute is written for these settings.
    EXPECT_EQ(XPath("count(/Generator/Operations/@Skew)"), "0");
    EXPECT_DOUBLE_EQ(copy->ShapePosition, 7.25);
    EXPECT_EQ(copy->StepItemCount, 5);
    EXPECT_EQ(copy->StepTypes[2], 11);
    EXPECT_EQ(copy->Envelope.GetCount(), 5);
    EXPECT_EQ(copy->Ops.Transform.GetCount(), 3);
    EXPECT_EQ(copy->CustomSampleLoaded, 1);
    EXPECT_DOUBLE_EQ(copy->CustomSampleDepth, 0.5);
    // A close table shows that the file holds enough to rebuild the computed waveform, beyond the
    // individual fields checked above.
    ExpectSameTable(*generator, *copy);
}

TEST_F(GeneratorFile, HarmonicsModeRoundTrip)
{
    auto generator = Make();
    generator->Mode = YSignalGenerator::ModeHarmonics;
    generator->Count = 40;
    // The seed is above the largest signed 64-bit value, so the file has to hold it as unsigned
    // decimal text: 0xFEDCBA9876543210 is 18364758544493064720.
    generator->Generator.Seed = 0xFEDCBA9876543210ull;
    generator->Generator.Harmonicity = -0.3;
    generator->Generator.Noise = 0.2;
    generator->Generator.DetectionMode = YSignalGenerator::DetectionAccurateByDetection;
    // GenerateHarmonics fills Magnitudes and Phases from the Generator settings before Compute.
    // The copy must then hold exactly the same values.
    generator->GenerateHarmonics();
    generator->Compute();

    auto copy = RoundTrip(*generator);
    EXPECT_EQ(XPath("string(/Generator/@Mode)"), "Harmonics");
    EXPECT_EQ(XPath("string(/Generator/Harmonics/@Seed)"), "18364758544493064720");
    // The detection mode is written as readable text, not as a number.
    EXPECT_EQ(XPath("string(/Generator/Harmonics/@DetectionMode)"), "Accurate by detection");
    EXPECT_EQ(XPath("count(/Generator/Harmonics/SampleMagnitudes)"), "0");
    EXPECT_EQ(XPath("count(/Generator/Step)"), "0");
    EXPECT_EQ(copy->Count, 40);
    EXPECT_EQ(copy->Generator.Seed, 0xFEDCBA9876543210ull);
    EXPECT_DOUBLE_EQ(copy->Generator.Noise, 0.2);
    // The values are compared with ASSERT_EQ, not with a tolerance, so the written text must bring
    // back each float bit for bit.
    for (int i = 0; i < 40; i++)
    {
        ASSERT_EQ(copy->Magnitudes[i], generator->Magnitudes[i]);
        ASSERT_EQ(copy->Phases[i], generator->Phases[i]);
    }
    ExpectSameTable(*generator, *copy);
}

// An element that holds only Mode leaves Count and Fullness as they were. The Magnitudes array is
// cleared, though, and SampleAvailable goes back to 0; it is set to 1 just before loading so that
// the reset can be seen.
TEST(YSignalGeneratorXML, LoadingKeepsWhatIsMissing)
{
    auto generator = Make();
    generator->Count = 12;
    generator->Generator.Fullness = 0.9;
    generator->Magnitudes[3] = 0.7f;
    YXmlItem element("Generator");
    element.SetAttribute("Mode", "Harmonics");
    generator->SampleAvailable = 1;
    generator->LoadXML(element);
    EXPECT_EQ(generator->Mode, YSignalGenerator::ModeHarmonics);
    EXPECT_EQ(generator->Count, 12);
    EXPECT_DOUBLE_EQ(generator->Generator.Fullness, 0.9);
    EXPECT_EQ(generator->Magnitudes[0], 0); // the legacy arrays are empty
    EXPECT_EQ(generator->Magnitudes[3], 0);
    EXPECT_EQ(generator->SampleAvailable, 0);

    // Legacy arrays "X0" ... and "Y0" ..., as attributes or as children with a "value".
    YXmlItem legacy("Generator");
    // Legacy names are read in two forms: "X0" as an attribute, and "X1" as a child element with a
    // "value" attribute. X entries go to Magnitudes and Y entries go to Phases.
    legacy.SetAttribute("Mode", "Harmonics");
    YXmlItem* harmonics = legacy.AddSubItem("Harmonics");
    harmonics->SetAttribute("Count", "2");
    harmonics->SetAttribute("X0", "0.5");
    harmonics->AddSubItem("X1")->SetAttribute("value", "0.25");
    harmonics->SetAttribute("Y1", "0.75");
    generator->LoadXML(legacy);
    EXPECT_EQ(generator->Count, 2);
    EXPECT_EQ(generator->Magnitudes[0], 0.5f);
    EXPECT_EQ(generator->Magnitudes[1], 0.25f);
    EXPECT_EQ(generator->Phases[1], 0.75f);
}

// The harmonics Count is clamped to 1..256: 1000 becomes 256, 0 and -5 become 1, and 77 is kept.
// StepItemCount is clamped to 1..32. In each run a Types0 of 250 becomes 36, a StepDepth of 4
// becomes 1, and an EnvelopeDepth of -2 becomes 0.
TEST(YSignalGeneratorXML, CountsAndDepthsAreClampedOnLoad)
{
    // The attribute text to load and the value the clamped field is expected to hold.
    struct Case
    {
        const char* count;
        int expected;
    };
    for (const Case& c : {Case{"1000", 256}, Case{"0", 1}, Case{"-5", 1}, Case{"77", 77}})
    {
        auto generator = Make();
        YXmlItem element("Generator");
        element.SetAttribute("Mode", "Harmonics");
        element.AddSubItem("Harmonics")->SetAttribute("Count", c.count);
        generator->LoadXML(element);
        EXPECT_EQ(generator->Count, c.expected) << c.count;
    }
    for (const Case& c : {Case{"0", 1}, Case{"33", 32}, Case{"100000", 32}, Case{"3", 3}})
    {
        auto generator = Make();
        YXmlItem element("Generator");
        YXmlItem* step = element.AddSubItem("Step");
        step->SetAttribute("StepItemCount", c.count);
        step->SetAttribute("Types0", "250");
        step->SetAttribute("StepDepth", "4");
        // EnvelopeDepth is an attribute of the Generator element itself, not of Step.
        element.SetAttribute("EnvelopeDepth", "-2");
        generator->LoadXML(element);
        EXPECT_EQ(generator->StepItemCount, c.expected) << c.count;
        EXPECT_EQ(generator->StepTypes[0], 36);
        EXPECT_DOUBLE_EQ(generator->StepDepth, 1);
        EXPECT_DOUBLE_EQ(generator->EnvelopeDepth, 0);
        // The table is checked straight after LoadXML, with no Compute call here, and every sample
        // must be finite.
        for (int k = 0; k < N; k++)
            ASSERT_TRUE(std::isfinite(generator->GetTable()[k]));
    }
}

// A two-sample custom sample at depth 0.7 sets up a table. Damaged binary data and non-hex text
// must each leave the depth, the loaded flag and every table sample unchanged. A whole table is
// then accepted. Finally, a depth of 0 drops the element on save, and loading that save clears the
// loaded flag.
TEST(YSignalGeneratorXML, ShortCustomSampleIsRefused)
{
    auto generator = Make();
    YAudioBuffer sample;
    sample.Allocate(1, 2);
    sample.GetChannel(0)[0] = 1;
    sample.GetChannel(0)[1] = -1;
    generator->LoadCustomSample(sample);
    generator->CustomSampleDepth = 0.7;
    generator->Compute();
    // The table is copied so that the failed load below can be compared exactly, sample by sample.
    std::vector<float> before(generator->GetTable(), generator->GetTable() + N);

    // 32767 bytes: one byte short of the table.
    std::vector<unsigned char> bytes(32767, 0x3f);
    YXmlItem element("Generator");
    YXmlItem* custom = element.AddSubItem("CustomSample");
    custom->SetAttribute("Depth", "1");
    custom->SetBinaryValueFromMemory(bytes.data(), int(bytes.size()), true);
    generator->LoadXML(element);
    EXPECT_EQ(generator->CustomSampleLoaded, 1);
    EXPECT_DOUBLE_EQ(generator->CustomSampleDepth, 0.7);
    for (int k = 0; k < N; k++)
        ASSERT_EQ(generator->GetTable()[k], before[size_t(k)]) << k;

    // Text that is no hex at all.
    custom->SetValue("not a table");
    generator->LoadXML(element);
    EXPECT_DOUBLE_EQ(generator->CustomSampleDepth, 0.7);

    // A whole table is taken; a custom sample at depth 0 is not stored.
    std::vector<float> table(N, 0.5f);
    // N floats of 4 bytes each, which is exactly the table's size in bytes.
    custom->SetBinaryValueFromMemory(table.data(), N * 4, true);
    generator->LoadXML(element);
    EXPECT_DOUBLE_EQ(generator->CustomSampleDepth, 1);
    // A table of constant 0.5 reads back as 1 at sample 100.
    EXPECT_FLOAT_EQ(generator->GetTable()[100], 1); // normalised
    generator->CustomSampleDepth = 0;
    YXmlItem saved("Generator");
    generator->SaveXML(saved);
    // FindSubItem gives nullptr when there is no child with that name.
    EXPECT_EQ(saved.FindSubItem("CustomSample"), nullptr);
    generator->LoadXML(saved);
    // Unlike Count and Fullness, which stay as they were when missing, a missing CustomSample
    // clears the loaded flag.
    EXPECT_EQ(generator->CustomSampleLoaded, 0);
}

// SavePreset writes only CurrentPresetID, and LoadPreset rebuilds the name as the text after the
// "~". PostProcessRandomPreset leaves the seed alone in the default mode and changes it once Mode
// is Harmonics.
TEST(YSignalGeneratorXML, PresetOperations)
{
    auto generator = Make();
    EXPECT_EQ(generator->Presets.Identifier.ToStdString(), "YSignalGenerator");
    generator->Presets.Current.ID = "Bass~Wobble";
    YXmlItem preset("Preset");
    EXPECT_TRUE(generator->SavePreset(preset, 0, nullptr, true));
    EXPECT_EQ(preset.GetAttributeWithDefault("CurrentPresetID", "").ToStdString(), "Bass~Wobble");
    // The identifier alone is stored; the name comes back as its last part.
    EXPECT_EQ(preset.FindAttribute("CurrentPresetName"), nullptr);
    auto other = Make();
    EXPECT_TRUE(other->LoadPreset(preset, nullptr));
    EXPECT_EQ(other->Presets.Current.Name.ToStdString(), "Wobble");
    // Randomising after a random preset changes only a generator in "Harmonics" mode.
    const uint64_t seed = other->Generator.Seed;
    other->PostProcessRandomPreset();
    EXPECT_EQ(other->Generator.Seed, seed);
    other->Mode = YSignalGenerator::ModeHarmonics;
    other->PostProcessRandomPreset();
    EXPECT_NE(other->Generator.Seed, seed);
}
