/*
 * Tests the meter classes that drive YBarMeter bars from a level source. YMeterFixture initialises
 * a source, attaches it and sets the channel count before Build; Build then creates the controls
 * in a window and calls Actualise. After that, each Feed of a constant block through the source's
 * Process is followed by Update, which copies levels into each bar's value and hold ranges and
 * into the texts. The tests cover bar counts and widths, text formatting in dB, how each meter
 * class places its ranges, repaint suppression below the scale, and destroying the meter and its
 * window in either order.
 */
#include "YMeterTestSupport.h"

#include "../YStandardTestSupport.h"

#include "dsp/meters/YSourcePeaks.h"
#include "dsp/meters/YSourceTransforms.h"
#include "gui/meters/YMeterClassic.h"
#include "gui/meters/YMeterSetControls.h"
#include "gui/standard/YButton.h"

#include <cmath>

namespace
{
using PeakSource = YMeters::YSourceTransformLog1<YMeters::YSourcePeak>;
using MidSource = YMeters::YSourceTransformLog1<YMeters::YSourcePeakMid>;

// A meter built into a window, its source initialised for two channels at 48 kHz.
template <class Meter, class Source>
struct YMeterFixture
{
    // Members are destroyed in reverse order, so the meter goes first, then its source, then the
    // window.
    YWindow Window{nullptr, "window", "Window"};
    Source SourceObject;
    Meter MeterObject{"In"};
    YControl* Container = nullptr;

    explicit YMeterFixture(int channels = 2)
    {
        Window.SetFlag(YFlagAutoSaveState, false);
        SourceObject.Init(channels, 48000);
        MeterObject.SetSource(&SourceObject);
        MeterObject.SetChannelCount(channels);
    }
    void Build()
    {
        Container = MeterObject.CreateControl(&Window);
        MeterObject.Actualise();
    }
    // One block of a constant level on every channel.
    void Feed(float level, int channels = 2)
    {
        std::vector<float> samples(256, level);
        // Room for up to eight channels; pointers past the channel count stay null.
        const float* pointers[8] = {};
        for (int c = 0; c < channels; ++c)
            pointers[c] = samples.data();
        SourceObject.Process(pointers, 256, channels);
    }
};

int VisibleBars(const YMeterClassic& meter)
{
    int count = 0;
    // Bars up to MaxBars may exist but stay hidden, so only visible ones are counted.
    for (int i = 0; i < YMeterClassic::MaxBars; ++i)
        if (meter.GetBar(i) && meter.GetBar(i)->GetFlag(YFlagVisible))
            ++count;
    return count;
}
} // namespace

TEST_F(YGuiTest, SingleValueSourceGivesOneBarAndItsMaximumText)
{
    YMeterFixture<YMeterClassic, MidSource> meter;
    meter.Build();
    ASSERT_NE(meter.MeterObject.GetBar(0), nullptr);
    EXPECT_EQ(meter.MeterObject.GetBar(0)->GetName(), YString("Channel0"));
    // The mid source gives one value, so only one bar is created.
    EXPECT_EQ(meter.MeterObject.GetBar(1), nullptr);
    EXPECT_EQ(meter.Container->GetName(), YString("In"));
    ASSERT_NE(meter.Container->FindChild("name"), nullptr);
    ASSERT_NE(meter.MeterObject.GetMaximumButton(), nullptr);

    meter.Feed(0.5f);
    meter.MeterObject.Update();
    // An amplitude of 0.5 is 20 × log10(0.5) = -6.02 dB; after Reset the text reads "silence".
    EXPECT_EQ(meter.MeterObject.GetMaximumButton()->GetContent().GetText(), YString("-6.02"));
    meter.MeterObject.Reset();
    meter.MeterObject.Update();
    EXPECT_EQ(meter.MeterObject.GetMaximumButton()->GetContent().GetText(), YString("silence"));
}

TEST_F(YGuiTest, MultiChannelMeterShowsOneBarPerChannelAndIsFiftyPixelsPerBarAcross)
{
    struct Case
    {
        int Channels;
        int Bars;
        int Extent;
    };
    // Fifty pixels per bar, but never less than 100: one or two channels both give 100, four give
    // 200, eight give 400.
    for (const Case& c : {Case{1, 1, 100}, Case{2, 2, 100}, Case{4, 4, 200}, Case{8, 8, 400}})
    {
        YMeterFixture<YMeterClassic, PeakSource> meter(c.Channels);
        meter.Build();
        EXPECT_EQ(VisibleBars(meter.MeterObject), c.Bars) << c.Channels;
        // Bar 7 exists for every channel count, even when hidden.
        EXPECT_NE(meter.MeterObject.GetBar(7), nullptr);
        EXPECT_EQ(meter.Container->GetMinimalClientSize().x, c.Extent) << c.Channels;
    }
}

// A 0.5 block on both channels: each bar ends at (-6.02 + 80) / 80 = 0.9247 with its hold mark there.
TEST_F(YGuiTest, ClassicMeterSetsEachChannelsBarFromTheSource)
{
    YMeterFixture<YMeterClassic, PeakSource> meter;
    meter.Build();
    meter.Feed(0.5f);
    meter.MeterObject.Update();
    // Maps the -80 to 0 dB scale onto 0 to 1, since 0.0125 = 1 / 80.
    const double expected = (20 * std::log10(0.5) + 80) * 0.0125;
    for (int bar = 0; bar < 2; ++bar)
    {
        EXPECT_NEAR(meter.MeterObject.GetValueRange2(bar).To, expected, 1e-4);
        EXPECT_EQ(meter.MeterObject.GetValueRange2(bar).From, 0.0);
        EXPECT_NEAR(meter.MeterObject.GetHoldRange2(bar).From, expected, 1e-4);
        EXPECT_EQ(meter.MeterObject.GetHoldRange2(bar).To, meter.MeterObject.GetHoldRange2(bar).From);
    }
    EXPECT_NEAR(meter.MeterObject.GetValueRange2(0).To, 0.9247, 1e-4);
    // The bars' thresholds are the meter's upper one.
    EXPECT_NEAR(meter.MeterObject.GetValueRange2(0).Threshold, 8.0 / 9.0, 1e-12);
}

TEST_F(YGuiTest, PerChannelTextsReplaceTheMaximumButton)
{
    YMeterLayoutOptions options;
    options.ShowChannelMaximumTexts = true;
    YMeters model;
    YMeterSetControls set(model);
    set.SetLayoutOptions(options);
    YMeterFixture<YMeterClassic, PeakSource> meter;
    meter.MeterObject.SetMeterSet(&set);
    meter.Build();
    EXPECT_EQ(meter.MeterObject.GetMaximumButton(), nullptr);
    ASSERT_NE(meter.MeterObject.GetBar(1)->GetTextButton(), nullptr);

    float left[256], right[256];
    std::fill(std::begin(left), std::end(left), 0.5f);
    std::fill(std::begin(right), std::end(right), 0.1f);
    const float* pointers[] = {left, right};
    meter.SourceObject.Process(pointers, 256, 2);
    meter.MeterObject.Update();
    EXPECT_EQ(meter.MeterObject.GetBar(0)->GetTextButton()->GetContent().GetText(), YString("-6.02"));
    // The right channel's 0.1 is 20 × log10(0.1) = -20 dB.
    EXPECT_EQ(meter.MeterObject.GetBar(1)->GetTextButton()->GetContent().GetText(), YString("-20.0"));
    meter.MeterObject.SetMeterSet(nullptr);
}

// Silence after a tone: the level falls below the bar's scale and goes on falling there, which
// changes nothing the bar shows, so nothing is marked for repainting.
TEST_F(YGuiTest, ALevelFallingBelowTheScaleRepaintsNothing)
{
    YMeterFixture<YMeterClassic, PeakSource> meter;
    YTestPanel panel([&](YControl* window, YLayout* layout)
                     { layout->AddControl(meter.MeterObject.CreateControl(window)); });
    meter.MeterObject.Actualise();
    System->Pump();
    meter.Feed(0.5f);
    meter.MeterObject.Update();
    panel->FlushInvalidRegion();
    // After flushing, a non-empty dirty rect shows that the tone marked the window for repainting.
    EXPECT_FALSE(System->GetDirtyRect(panel.Window.get()).IsEmpty());
    // Pumping clears that dirty area so later checks see only new invalidation.
    System->Pump();
    const auto below = [&]
    { return meter.MeterObject.GetValueRange2(0).To < 0 && meter.MeterObject.GetHoldRange2(0).From < 0; };
    // The cap of 10000 blocks stops the loop if the value and hold never fall below the scale.
    for (int block = 0; block < 10000 && !below(); ++block)
    {
        meter.Feed(0.0f);
        meter.MeterObject.Update();
    }
    ASSERT_TRUE(below());
    System->Pump();
    for (int block = 0; block < 4; ++block)
    {
        const double before = meter.MeterObject.GetValueRange2(0).To;
        meter.Feed(0.0f);
        meter.MeterObject.Update();
        // The level still changes on every block, yet the dirty rect below must stay empty.
        EXPECT_NE(meter.MeterObject.GetValueRange2(0).To, before);
        ASSERT_TRUE(below());
        panel->FlushInvalidRegion();
        EXPECT_TRUE(System->GetDirtyRect(panel.Window.get()).IsEmpty()) << block;
    }
    // A tone again shows at once.
    meter.Feed(0.5f);
    meter.MeterObject.Update();
    panel->FlushInvalidRegion();
    EXPECT_FALSE(System->GetDirtyRect(panel.Window.get()).IsEmpty());
}

// How each meter class turns a position and a hold into its bar's ranges.
TEST_F(YGuiTest, MeterClassesPlaceTheirRangesAsDesigned)
{
    struct Range
    {
        double From, To;
    };
    {
        YMeterFromTop meter("R");
        // Position 0.75 and hold 0.5 give a value range from 0.76 to 1.01 and a hold from 0.51,
        // each offset by 0.01; the colour indices are swapped to 2 then 1.
        meter.SetBar(0, 0.75, 0.5);
        EXPECT_NEAR(meter.GetValueRange2(0).From, 0.76, 1e-12);
        EXPECT_NEAR(meter.GetValueRange2(0).To, 1.01, 1e-12);
        EXPECT_NEAR(meter.GetHoldRange2(0).From, 0.51, 1e-12);
        EXPECT_EQ(meter.GetValueRange2(0).ColorIndex[0], 2);
        EXPECT_EQ(meter.GetValueRange2(0).ColorIndex[1], 1);
        EXPECT_EQ(meter.GetValueRange3(0).ColorIndex[1], 4);
    }
    {
        YMeterCrest meter("Crest");
        meter.SetBar(0, 0.75, 0.5);
        EXPECT_NEAR(meter.GetValueRange3(0).From, 0.76, 1e-12);
        EXPECT_EQ(meter.GetValueRange3(0).ColorIndex[0], 1);
        EXPECT_EQ(meter.GetValueRange3(0).ColorIndex[1], 3);
        EXPECT_EQ(meter.GetValueRange3(0).ColorIndex[2], 2);
    }
    {
        YMeterStereo meter("Width");
        meter.SetRangeKinds(false, true);
        // Using three-colour ranges only, the value range ends at the position and the hold starts
        // at the hold.
        meter.SetBar(0, 0.4, 0.6);
        EXPECT_NEAR(meter.GetValueRange3(0).To, 0.4, 1e-12);
        EXPECT_NEAR(meter.GetHoldRange3(0).From, 0.6, 1e-12);
        EXPECT_EQ(meter.GetValueRange3(0).ColorIndex[0], 3);
        EXPECT_EQ(meter.GetValueRange3(0).ColorIndex[2], 2);
    }
    {
        YMeterInterval meter("LU-R");
        // Interval meters span from the position to the hold, and their hold range stays at 0.
        meter.SetBar(0, 0.3, 0.6);
        EXPECT_NEAR(meter.GetValueRange2(0).From, 0.3, 1e-12);
        EXPECT_NEAR(meter.GetValueRange2(0).To, 0.6, 1e-12);
        EXPECT_EQ(meter.GetHoldRange2(0).To, 0.0);
    }
    // From zero: the zero level is the source's minimum value.
    struct ZeroCase
    {
        double Position;
        Range Expected;
    };
    // With the zero level at 0.5, position 0.3 spans 0.31 to 0.5, and position 0.8 spans 0.5 to
    // 0.79.
    for (const ZeroCase& c : {ZeroCase{0.3, {0.31, 0.5}}, ZeroCase{0.8, {0.5, 0.79}}})
    {
        YMeterFixture<YMeterFromZero, PeakSource> meter;
        meter.SourceObject.SetMinimumValue(0.5f);
        meter.MeterObject.SetRangeKinds(true, true);
        meter.Build();
        EXPECT_NEAR(meter.MeterObject.GetLowerThreshold(), 0.25, 1e-7);
        EXPECT_NEAR(meter.MeterObject.GetUpperThreshold(), 0.75, 1e-7);
        meter.MeterObject.SetBar(0, c.Position, c.Position);
        EXPECT_NEAR(meter.MeterObject.GetValueRange3(0).From, c.Expected.From, 1e-7) << c.Position;
        EXPECT_NEAR(meter.MeterObject.GetValueRange3(0).To, c.Expected.To, 1e-7) << c.Position;
        EXPECT_EQ(meter.MeterObject.GetValueRange3(0).ColorIndex[1], 1);
    }
}

// The bars paint the meter's ranges; a meter may go before or after its controls.
TEST_F(YGuiTest, MeterAndItsControlsMayGoInEitherOrder)
{
    {
        YWindow window(nullptr, "window", "Window");
        window.SetFlag(YFlagAutoSaveState, false);
        PeakSource source;
        source.Init(2, 48000);
        auto meter = std::make_unique<YMeterClassic>("In");
        meter->SetSource(&source);
        meter->SetChannelCount(2);
        meter->CreateControl(&window);
        YBarMeter* bar = meter->GetBar(0);
        // Each bar holds the meter's value and hold ranges; resetting the meter removes them from
        // the bar that the window still holds.
        ASSERT_EQ(bar->GetRanges().size(), 2u);
        meter.reset();
        EXPECT_TRUE(bar->GetRanges().empty());
    }
    {
        PeakSource source;
        source.Init(2, 48000);
        YMeterClassic meter("In");
        meter.SetSource(&source);
        {
            YWindow window(nullptr, "window", "Window");
            window.SetFlag(YFlagAutoSaveState, false);
            meter.CreateControl(&window);
            EXPECT_NE(meter.GetContainer(), nullptr);
        }
        // Destroying the window clears the meter's container and bar pointers, and Actualise and
        // Update still run afterwards with no controls.
        EXPECT_EQ(meter.GetContainer(), nullptr);
        EXPECT_EQ(meter.GetBar(0), nullptr);
        meter.Actualise();
        meter.Update();
    }
}

TEST_F(YGuiTest, ThreeColourMeterPaintsItsBarsWithColoursOneThreeTwo)
{
    YMeterFixture<YMeterClassic, PeakSource> meter;
    meter.MeterObject.SetRangeKinds(false, true);
    // Both thresholds reach the value and hold ranges of every bar, including bar 1.
    meter.MeterObject.SetThresholds(0.75, 0.85);
    meter.Build();
    EXPECT_EQ(meter.MeterObject.GetBar(0)->GetRanges().size(), 2u);
    EXPECT_EQ(meter.MeterObject.GetValueRange3(0).ColorIndex[1], 3);
    EXPECT_EQ(meter.MeterObject.GetValueRange3(0).ColorIndex[2], 2);
    EXPECT_EQ(meter.MeterObject.GetValueRange3(1).Threshold[0], 0.75);
    EXPECT_EQ(meter.MeterObject.GetHoldRange3(1).Threshold[1], 0.85);
}
