// The equalizer's 42 automation parameters: mapping onto the bands, names, value texts, and the
// parsing of every text the adapter shows.
#include "dsp/equalizer/YEqualizerProcessor.h"
#include "modulation/parameters/YEqualizerAutomationAdapter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Adapter = YEqualizerAutomationAdapter;

// Flattens a band and its sub-value into one parameter index. With the seven sub-values per band
// the tests assume, index 8 is band index 1, sub 1.
int P(int band, int sub)
{
    return band * Adapter::SubValueCount + sub;
}

TEST(YEqualizerAutomationAdapter, SetsBandFieldsAndRecomputesTheSections)
{
    YEqualizerProcessor eq;
    eq.Prepare(48000);
    Adapter adapter(eq);
    EXPECT_EQ(adapter.GetParameterCount(), 42);
    // Enable is a switch: 0.5 or more turns the band on.
    adapter.SetParameter(P(1, Adapter::Enable), false, 0.5);
    EXPECT_TRUE(eq.GetBand(1).Enabled);
    // The top of the type range, 0.99 and 1.0 alike, selects the last type, Notch, without running
    // past it.
    adapter.SetParameter(P(0, Adapter::Type), false, 0.99);
    EXPECT_EQ(eq.GetBand(0).type, YAudioFilters::Notch);
    adapter.SetParameter(P(0, Adapter::Type), false, 1.0);
    EXPECT_EQ(eq.GetBand(0).type, YAudioFilters::Notch);
    adapter.SetParameter(P(2, Adapter::Gain), false, 0.75);
    EXPECT_DOUBLE_EQ(eq.GetBand(2).Y, 12);
    // Frequency 0 maps to the equalizer's lowest X.
    adapter.SetParameter(P(2, Adapter::Frequency), false, 0);
    EXPECT_DOUBLE_EQ(eq.GetBand(2).X, YEqualizerBase::MinimumX);
    adapter.SetParameter(P(5, Adapter::HarmonicsSemitones), false, 1);
    EXPECT_DOUBLE_EQ(eq.GetBand(5).HarmonicsSemitones, 48);
    EXPECT_DOUBLE_EQ(adapter.GetParameter(P(5, Adapter::HarmonicsSemitones)), 1);
    YEqualizerBase::Coefficients set;
    eq.GetDesignedCoefficients(set);
    EXPECT_EQ(set.BandCount, 2); // band 2 enabled, band 4 by default

    // The no-update flag writes the field only.
    adapter.SetParameter(P(0, Adapter::Enable), true, 1);
    eq.GetDesignedCoefficients(set);
    EXPECT_EQ(set.BandCount, 2);
}

TEST(YEqualizerAutomationAdapter, NamesAndSwitches)
{
    YEqualizerProcessor eq;
    Adapter adapter(eq);
    EXPECT_EQ(adapter.GetParameterName(41), YString("Equalizer band 6 - Harmonics semitones 6"));
    EXPECT_EQ(adapter.GetParameterName(8), YString("Equalizer band 2 - Frequency 2"));
    // Enable and sub 4 are stepped. Subs 4 to 6 are left out of randomisation, as is Enable.
    const bool continuous[7] = {false, true, true, true, false, true, true};
    const bool randomisable[7] = {false, true, true, true, false, false, false};
    for (int sub = 0; sub < 7; ++sub)
    {
        EXPECT_EQ(adapter.IsParameterContinuous(P(3, sub)), continuous[sub]) << sub;
        EXPECT_EQ(adapter.IsParameterRandomizable(P(3, sub)), randomisable[sub]) << sub;
    }
}

TEST(YEqualizerAutomationAdapter, ValueTexts)
{
    YEqualizerProcessor eq;
    Adapter adapter(eq);
    EXPECT_EQ(adapter.GetParameterValueName(P(3, Adapter::Enable)), YString("On"));
    EXPECT_EQ(adapter.GetParameterValueName(P(0, Adapter::Enable)), YString("Off"));
    // A new band's Q shows as 0.707107 (1/√2) and its type as Low-shelf. Type 3/8 shows the fourth
    // type, and gain 0.75 shows +12.00 dB, the same value SetParameter wrote above.
    EXPECT_EQ(adapter.GetParameterValueName(P(0, Adapter::Q)), YString("0.707107"));
    EXPECT_EQ(adapter.GetParameterValueName(P(0, Adapter::Type)), YString("Low-shelf"));
    EXPECT_EQ(adapter.GetParameterValueNameFrom01(P(0, Adapter::Type), 3 / 8.0), YString("Low-pass (12 dB/oct)"));
    EXPECT_EQ(adapter.GetParameterValueNameFrom01(P(0, Adapter::Gain), 0.75), YString("+12.00 dB"));
}

TEST(YEqualizerAutomationAdapter, ParsesTheTextsItShows)
{
    YEqualizerProcessor eq;
    Adapter adapter(eq);
    // Every sub-value, across its range: the text of a value parses back to that value.
    const double tolerance[7] = {0, 1e-3, 1e-4, 1e-4, 0, 1e-3, 1e-3};
    for (int sub = 0; sub < 7; ++sub)
        for (double v : {0.0, 0.125, 0.25, 0.5, 0.625, 0.875, 1.0})
        {
            const YString text = adapter.GetParameterValueNameFrom01(P(1, sub), v);
            double expected = v;
            if (sub == Adapter::Enable)
                expected = v >= 0.5 ? 1 : 0;
            EXPECT_NEAR(adapter.ParseParameterValueName(P(1, sub), text), expected, tolerance[sub])
                << sub << " " << text.ToStdString();
        }
    // Names match without regard to case, and a digit also works for Enable. Type accepts a short
    // form such as "HighPass6" (6/8).
    EXPECT_EQ(adapter.ParseParameterValueName(P(0, Adapter::Enable), "On"), 1);
    EXPECT_EQ(adapter.ParseParameterValueName(P(0, Adapter::Enable), "off"), 0);
    EXPECT_EQ(adapter.ParseParameterValueName(P(0, Adapter::Enable), "1"), 1);
    EXPECT_EQ(adapter.ParseParameterValueName(P(0, Adapter::Type), "notch"), 1);
    EXPECT_EQ(adapter.ParseParameterValueName(P(0, Adapter::Type), "High-pass (12 dB/oct)"), 0.5);
    EXPECT_EQ(adapter.ParseParameterValueName(P(0, Adapter::Type), "HighPass6"), 6 / 8.0);
    // A Q text of 20 gives 0 and 0.05 gives 1, so the normalised Q runs opposite to the Q number.
    EXPECT_EQ(adapter.ParseParameterValueName(P(0, Adapter::Q), "20"), 0);
    EXPECT_EQ(adapter.ParseParameterValueName(P(0, Adapter::Q), "0.05"), 1);
    EXPECT_EQ(adapter.ParseParameterValueName(P(0, Adapter::Q), "40"), 1);
}

TEST(YEqualizerAutomationAdapter, PreparingTheEqualizerCachesTheValues)
{
    YEqualizerProcessor eq;
    Adapter adapter(eq);
    // Before Prepare nothing has been sent, so GetLastSent is −1. Prepare fills it with each
    // parameter's current value.
    EXPECT_EQ(adapter.GetLastSent(P(3, Adapter::Enable)), -1);
    eq.Prepare(44100);
    for (int p = 0; p < Adapter::ParameterCount; ++p)
        EXPECT_DOUBLE_EQ(adapter.GetLastSent(p), adapter.GetParameter(p)) << p;
}
}
