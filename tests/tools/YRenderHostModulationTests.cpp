// A modulator through the real VST 3 bundle and the render host: a state chunk switches the first
// modulator on, moving "Width" between 100 % and 200 %. Above 100 % the effect widens the side
// signal by the width, so the side level of the render against a render at a steady 100 % follows
// the modulator: from 1 up towards 2 and back, twice a second.
#include "tests/foundation/files/YTestFolder.h"
#include "tests/tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using ToolTest::Quote;

ToolTest::CommandResult Render(const std::string& arguments)
{
    return ToolTest::Run("XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " + Quote(YK_RENDER_PROGRAM) + " -b " +
                         Quote(YK_VST3_BUNDLE) + " " + arguments);
}

// The root-mean-square of the side signal (left - right) / 2 over frames [start, end).
double SideRms(const std::vector<float>& interleaved, size_t start, size_t end)
{
    double sum = 0;
    for (size_t i = start; i < end; ++i)
    {
        const double l = interleaved[2 * i], r = interleaved[2 * i + 1];
        const double v = (l - r) / 2;
        sum += v * v;
    }
    return std::sqrt(sum / double(end - start));
}

TEST(YRenderHostModulation, AModulatorOnWidthModulatesTheRenderedFile)
{
    YTestFolder folder{"yk-render-modulation"};
    const std::string in = Quote(folder.Native("in.wav"));
    ASSERT_EQ(ToolTest::Run("sox -D -n -r 48000 -c 2 -b 24 " + in + " synth 2 sine 440 sine 663").ExitStatus, 0);
    // Width's range is 0 to 2: the link runs it from 0.5 (100 %) to 1.0 (200 %) at 2 Hz.
    folder.WriteFile("modulated.state", "<settings><LFOs><LFO0 Enabled=\"1\" Frequency=\"2\">"
                                        "<Parameter ParameterName=\"Width\" Value=\"0.5\" MaxValue=\"1\" "
                                        "FullRange=\"4\"/></LFO0></LFOs></settings>");
    // The reference runs the same modulator with an empty interval, so that the effect sees the
    // same sub-blocks.
    folder.WriteFile("still.state", "<settings><LFOs><LFO0 Enabled=\"1\" Frequency=\"2\">"
                                    "<Parameter ParameterName=\"Width\" Value=\"0.5\" MaxValue=\"0.5\" "
                                    "FullRange=\"4\"/></LFO0></LFOs></settings>");
    for (const char* name : {"modulated", "still"})
    {
        const ToolTest::CommandResult result = Render("-s " + Quote(folder.Native(std::string(name) + ".state")) + " " +
                                                      in + " " + Quote(folder.Native(std::string(name) + ".wav")));
        ASSERT_EQ(result.ExitStatus, 0) << result.Errors;
    }
    const std::vector<float> modulated = ToolTest::DecodeWithSox(folder.Native("modulated.wav"));
    const std::vector<float> still = ToolTest::DecodeWithSox(folder.Native("still.wav"));
    ASSERT_EQ(modulated.size(), still.size());
    const size_t frames = modulated.size() / 2;
    ASSERT_GE(frames, size_t(96000));

    // 5 ms windows from 0.25 s on (the rotors have settled): the side ratio is the width.
    constexpr size_t window = 240;
    double low = 10, high = 0;
    std::vector<double> ratios;
    for (size_t start = 12000; start + window <= frames; start += window)
    {
        const double reference = SideRms(still, start, start + window);
        ASSERT_GT(reference, 1e-4);
        const double ratio = SideRms(modulated, start, start + window) / reference;
        ratios.push_back(ratio);
        low = std::min(low, ratio);
        high = std::max(high, ratio);
    }
    EXPECT_LT(low, 1.1);
    EXPECT_GT(high, 1.6);
    // Two cycles a second: the ratio crosses 1.5 upwards about twice per second of audio.
    int rising = 0;
    for (size_t i = 1; i < ratios.size(); ++i)
        if (ratios[i - 1] < 1.5 && ratios[i] >= 1.5)
            ++rising;
    const double seconds = double(ratios.size() * window) / 48000.0;
    EXPECT_NEAR(rising / seconds, 2.0, 0.7);
}
}
