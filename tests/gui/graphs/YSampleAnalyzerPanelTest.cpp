/*
 * Tests the sample analyzer panel on WAV files made by the sox command. One test loads and
 * analyses a sawtooth into harmonic magnitudes. The other checks that a broken file throws without
 * disturbing the sample already held. Both tests skip when sox cannot be run, and each writes its
 * files into the test's Folder.
 */
#include "../YGuiTestSupport.h"

#include "dsp/generators/YSignalGenerator.h"
#include "gui/graphs/YSampleAnalyzerPanel.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// A file made by sox in the test's folder; empty when sox is missing.
std::string SoxFile(const std::filesystem::path& folder, const std::string& name, const std::string& synth)
{
    // The path is single-quoted for the shell, and the command's output is discarded, so only the
    // exit status matters.
    const std::string path = (folder / name).string();
    const std::string command = "sox -n -r 44100 -c 1 -b 16 '" + path + "' synth " + synth + " >/dev/null 2>&1";
    // Exit status 0 gives the path; any failure gives an empty string, which the tests treat as
    // sox being missing.
    return std::system(command.c_str()) == 0 ? path : std::string();
}
} // namespace

TEST_F(YGuiTest, SampleAnalyzerAnalysesASoxSawtooth)
{
    // One second of a 220 Hz sawtooth at 44100 Hz, one channel, so the sample holds 44100 frames.
    const std::string saw = SoxFile(Folder, "saw.wav", "1 sawtooth 220");
    if (saw.empty())
        GTEST_SKIP() << "sox is not installed";
    YWindow window(nullptr, "harmonics", "Harmonics");
    window.SetFlag(YFlagAutoSaveState, false);
    YSignalGenerator generator;
    auto* panel = new YSampleAnalyzerPanel(&window, generator, 2);
    panel->LoadSampleFile(YString(saw.c_str()));
    EXPECT_EQ(generator.SampleFilePath, YString(saw.c_str()));
    EXPECT_EQ(generator.Sample.GetLength(), 44100);
    // Only the first 29 characters are compared, the length of that sentence, so the report may go
    // on after it.
    EXPECT_EQ(panel->GetReport().Left(29), YString("Sample analyzed successfully."));
    EXPECT_EQ(generator.SampleAvailable, 1);
    // A sawtooth has every harmonic, each weaker than the one below.
    for (int n = 1; n < 6; ++n)
    {
        // Index 0 is the fundamental. Harmonics 1 to 5 must each exceed 0.05 and fall below the
        // one before, as a sawtooth's 1/n amplitudes do.
        EXPECT_GT(generator.SampleMagnitudes[n], 0.05f) << n;
        EXPECT_LT(generator.SampleMagnitudes[n], generator.SampleMagnitudes[n - 1]) << n;
    }
}

TEST_F(YGuiTest, SampleAnalyzerKeepsTheSampleWhenAFileFailsToLoad)
{
    const std::string saw = SoxFile(Folder, "saw.wav", "0.5 sawtooth 110");
    if (saw.empty())
        GTEST_SKIP() << "sox is not installed";
    const std::string broken = (Folder / "broken.wav").string();
    // Writes a file that begins with the RIFF tag but holds no wave data.
    std::ofstream(broken) << "RIFF, but not a wave at all";
    YWindow window(nullptr, "harmonics", "Harmonics");
    window.SetFlag(YFlagAutoSaveState, false);
    YSignalGenerator generator;
    auto* panel = new YSampleAnalyzerPanel(&window, generator, 2);
    panel->LoadSampleFile(YString(saw.c_str()));
    // The length and one sample value are kept for comparison after the failed load.
    const int length = generator.Sample.GetLength();
    const float first = generator.Sample.GetChannel(0)[100];
    // The failed load must throw and leave the length, the channel data and the stored file path
    // as they were.
    EXPECT_THROW(panel->LoadSampleFile(YString(broken.c_str())), YException);
    EXPECT_EQ(generator.Sample.GetLength(), length);
    ASSERT_NE(generator.Sample.GetChannel(0), nullptr);
    EXPECT_EQ(generator.Sample.GetChannel(0)[100], first);
    EXPECT_EQ(generator.SampleFilePath, YString(saw.c_str()));
}
