// The six-band equalizer: band defaults and their XML form, the sections a band designs, block
// processing checked against scipy's sosfilt, and the hand-over of new coefficients to the audio
// thread.
#include "dsp/equalizer/YEqualizerProcessor.h"
#include "tests/dsp/AudioFileTestSupport.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <numbers>
#include <sstream>
#include <thread>
#include <vector>

namespace
{
using Band = YEqualizerBase::BandPoint;
using Coefficients = YEqualizerBase::Coefficients;
using namespace YAudioFilters;

// 48 kHz puts Nyquist at 24000 Hz, the bound that ends the octave series of the harmonics tests at
// 12800 Hz.
constexpr double Rate = 48000;

// An equalizer with every band off.
std::unique_ptr<YEqualizerProcessor> Silent(double rate = Rate)
{
    // Each band is switched off before Prepare, so a test enables exactly the bands it sets and
    // counts only their sections.
    auto eq = std::make_unique<YEqualizerProcessor>();
    for (int b = 0; b < YEqualizerBase::BandCount; ++b)
    {
        Band band = eq->GetBand(b);
        band.Enabled = false;
        eq->SetBand(b, band);
    }
    eq->Prepare(rate);
    return eq;
}

// X is the frequency as log10 of hertz, so 100 Hz gives 2 and 1000 Hz gives 3; Y is the gain in
// dB.
Band MakeBand(int type, double hertz, double gain, int order = 0)
{
    Band band;
    band.type = type;
    band.X = std::log10(hertz);
    band.Y = gain;
    band.Order = order;
    return band;
}

Coefficients Designed(const YEqualizerBase& eq)
{
    // GetDesignedCoefficients fills a Coefficients the caller owns; the heap set is copied out by
    // value, so a test can keep several designs at once.
    auto set = std::make_unique<Coefficients>();
    eq.GetDesignedCoefficients(*set);
    return *set;
}

// |H| of a section at a frequency.
double Magnitude(const Filter<double>& s, double hertz, double rate)
{
    // Here z is e^(−jω) and stands for z⁻¹, so H = (B0 + B1·z + B2·z²) / (1 − NegA1·z − NegA2·z²);
    // the NegA fields hold the feedback coefficients with their signs flipped.
    const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * hertz / rate);
    const std::complex<double> b = s.B0 + s.B1 * z + s.B2 * z * z;
    const std::complex<double> a = 1.0 - s.NegA1 * z - s.NegA2 * z * z;
    return std::abs(b / a);
}

std::vector<float> Impulse(int n)
{
    // A unit sample followed by zeros, whose filtered output is the chain's impulse response.
    std::vector<float> x(static_cast<size_t>(n), 0.0f);
    x[0] = 1;
    return x;
}

std::vector<float> Filtered(YEqualizerBase& eq, YAudioFilters::IIRState* states, const std::vector<float>& input)
{
    // One Process call covers the whole input with the caller's states, so consecutive calls carry
    // on from the memories the previous call left.
    std::vector<float> output(input.size());
    eq.Process(states, input.data(), output.data(), int(input.size()));
    return output;
}

// A python interpreter that has scipy, or empty.
std::string PythonWithScipy()
{
    // Each interpreter is tried by importing scipy.signal with errors discarded; the first exit
    // status of 0 wins, and the empty string tells the test to skip.
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(python) + " -c 'import scipy.signal' 2>/dev/null").c_str()) == 0)
            return python;
    return std::string();
}

TEST(YEqualizer, NewEqualizerHasSixDefaultBands)
{
    YEqualizerProcessor eq;
    // Frequencies are checked to half a hertz because bands keep them as log10 values.
    const double hertz[6] = {54, 144, 386, 1036, 2779, 7455};
    const int types[6] = {LowShelf, Peak, Peak, Peak, Peak, HighShelf};
    for (int b = 0; b < 6; ++b)
    {
        const Band band = eq.GetBand(b);
        EXPECT_NEAR(std::pow(10.0, band.X), hertz[b], 0.5) << b;
        EXPECT_EQ(band.type, types[b]) << b;
        EXPECT_EQ(band.Y, 0);
        EXPECT_NEAR(band.GetQ(), 0.70710678, 1e-6);
        EXPECT_EQ(band.Enabled, b == 3) << b;
    }
}

TEST(YEqualizer, EachDesignHandsOutAndFiltersWithItsOwnSectionsWhateverTheDesignsBefore)
{
    // Designs of more and fewer sections in turn, each into the set the one before last used:
    // sections, copies and output as an equalizer that designs it first gives.
    struct Design
    {
        double Hertz, Depth;
    };
    // Alternating depths of 0.5 and 0 make the section count rise and fall, so sections left over
    // from a longer design would show up as a wrong count or as different output.
    const Design designs[] = {{100, 0.5}, {1000, 0}, {30, 0.5}, {40, 0}, {60, 0.5}, {20, 0.5}};
    const auto designFor = [](YEqualizerProcessor& eq, const Design& design)
    {
        Band band = MakeBand(Peak, design.Hertz, 6);
        band.HarmonicsDepth = design.Depth;
        eq.SetBand(0, band);
        eq.UpdateCoefficients();
    };
    auto eq = Silent();
    const std::vector<float> input = Impulse(256);
    for (const Design& design : designs)
    {
        SCOPED_TRACE(design.Hertz);
        designFor(*eq, design);
        // An equalizer that designs only once gives the reference: every field and the filtered
        // output must match exactly, not within a tolerance.
        auto fresh = Silent();
        designFor(*fresh, design);
        const Coefficients set = Designed(*eq), expected = Designed(*fresh);
        ASSERT_EQ(set.BandCount, expected.BandCount);
        ASSERT_GT(set.BandCount, 0);
        for (int i = 0; i < set.BandCount; ++i)
        {
            const Filter<double>&a = set.Bands[i], &b = expected.Bands[i];
            EXPECT_EQ(a.Type, b.Type);
            for (auto field :
                 {&Filter<double>::Frequency, &Filter<double>::Gain, &Filter<double>::Q, &Filter<double>::B0,
                  &Filter<double>::B1, &Filter<double>::B2, &Filter<double>::NegA1, &Filter<double>::NegA2})
                EXPECT_EQ(a.*field, b.*field) << i;
        }
        // Both chains start from zeroed states, so only the coefficients can make the outputs
        // differ.
        std::vector<IIRState> states(YEqualizerBase::StateCount), freshStates(YEqualizerBase::StateCount);
        EXPECT_EQ(Filtered(*eq, states.data(), input), Filtered(*fresh, freshStates.data(), input));
    }
}

TEST(YEqualizer, PeakBandWithHarmonicsDesignsOneSectionPerOctaveWithHalvedGains)
{
    auto eq = Silent();
    Band band = MakeBand(Peak, 100, 6);
    band.HarmonicsDepth = 0.5;
    eq->SetBand(0, band);
    eq->UpdateCoefficients();
    const Coefficients set = Designed(*eq);
    ASSERT_EQ(set.BandCount, 8); // 25600 Hz lies above 24000 Hz and ends the series
    // Section i sits at 100 · 2^i Hz with 6 / 2^i dB: 100, 200 … 12800 Hz and 6, 3, 1.5 … dB.
    double hertz = 100, gain = 6;
    for (int i = 0; i < set.BandCount; ++i, hertz *= 2, gain /= 2)
    {
        EXPECT_EQ(set.Bands[i].Type, Peak);
        EXPECT_NEAR(set.Bands[i].Frequency, hertz, 1e-9) << i;
        EXPECT_NEAR(set.Bands[i].Gain, gain, 1e-12) << i;
        EXPECT_NEAR(set.Bands[i].Q, 0.70710678, 1e-6) << i;
        EXPECT_EQ(set.Bands[i].SampleRate, Rate);
        // The centre of each section lifts by its gain.
        EXPECT_NEAR(20 * std::log10(Magnitude(set.Bands[i], hertz, Rate)), gain, 1e-6) << i;
    }
}

TEST(YEqualizer, ImpulseResponseMatchesScipySosfiltOverTheSameSections)
{
    const std::string python = PythonWithScipy();
    if (python.empty())
        GTEST_SKIP() << "python3 with scipy is not installed";
    auto eq = Silent();
    Band band = MakeBand(Peak, 100, 6);
    band.HarmonicsDepth = 0.5;
    eq->SetBand(0, band);
    eq->UpdateCoefficients();
    const Coefficients set = Designed(*eq);
    ASSERT_EQ(set.BandCount, 8);

    constexpr int Length = 4096;
    auto states = std::make_unique<IIRState[]>(YEqualizerBase::StateCount);
    const std::vector<float> ours = Filtered(*eq, states.get(), Impulse(Length));

    AudioFileTest::TempFolder folder;
    const std::string sections = folder.File("sos.txt"), result = folder.File("h.txt");
    {
        std::ofstream out(sections);
        // 17 significant digits let every double be read back unchanged, so scipy filters with
        // exactly the designed coefficients.
        out.precision(17);
        for (int i = 0; i < set.BandCount; ++i)
        {
            const Filter<double>& s = set.Bands[i];
            // Each row is one section in scipy's sos layout b0 b1 b2 a0 a1 a2, with a0 fixed at 1
            // and a1 and a2 the negated NegA fields.
            out << s.B0 << ' ' << s.B1 << ' ' << s.B2 << " 1 " << -s.NegA1 << ' ' << -s.NegA2 << '\n';
        }
    }
    // The script builds the same 4096-sample impulse, runs sosfilt over all sections in order and
    // saves one value per line.
    const std::string script = "import numpy, scipy.signal; sos = numpy.loadtxt('" + sections +
                               "', ndmin=2); x = numpy.zeros(" + std::to_string(Length) +
                               "); x[0] = 1; numpy.savetxt('" + result + "', scipy.signal.sosfilt(sos, x))";
    ASSERT_TRUE(AudioFileTest::RunTool(python + " -c \"" + script + "\""));
    std::ifstream in(result);
    std::vector<double> reference;
    for (double v; in >> v;)
        reference.push_back(v);
    // A short reference means the script or its file failed; without this check the loop below
    // would index past the reference's end.
    ASSERT_EQ(reference.size(), size_t(Length));
    // Our output is float, so 1e-5 allows for rounding against scipy's double arithmetic.
    for (int i = 0; i < Length; ++i)
        ASSERT_NEAR(ours[size_t(i)], reference[size_t(i)], 1e-5) << "sample " << i;
}

TEST(YEqualizer, LinearHarmonicsStepByPartialsAndNarrowTowardsQ20)
{
    auto eq = Silent();
    Band band = MakeBand(Peak, 100, 6);
    band.HarmonicsDepth = 0.9;
    band.HarmonicsLinear = true;
    eq->SetBand(2, band);
    eq->UpdateCoefficients();
    const Coefficients set = Designed(*eq);
    ASSERT_EQ(set.BandCount, 17);
    // Linear harmonics step by whole partials, 100, 200 … 1700 Hz, and each Q moves 10% of the way
    // towards 20: 0.7071, then 0.7071 + 0.1 · (20 − 0.7071) ≈ 2.636.
    double q = band.GetQ();
    for (int i = 0; i < set.BandCount; ++i)
    {
        EXPECT_NEAR(set.Bands[i].Frequency, 100.0 * (i + 1), 1e-9);
        EXPECT_NEAR(set.Bands[i].Q, q, 1e-12);
        q += (20 - q) * 0.1;
    }
}

TEST(YEqualizer, OrderCopiesPassSectionsAndHarmonicSwitchesSkipThem)
{
    auto eq = Silent();
    // Order 2 repeats the low-pass section; with Harmonics[0] switched off two sections remain,
    // both at the band's frequency.
    Band band = MakeBand(LowPass, 1000, 0, 2);
    band.Harmonics[0] = false;
    eq->SetBand(1, band);
    eq->UpdateCoefficients();
    const Coefficients set = Designed(*eq);
    ASSERT_EQ(set.BandCount, 2);
    EXPECT_EQ(set.Bands[0].Type, LowPass);
    EXPECT_EQ(set.Bands[1].Frequency, set.Bands[0].Frequency);
}

TEST(YEqualizer, OnlySlopedTypesRepeatTheirSectionByTheOrder)
{
    // The order is stored with every band but offered only for sloped types: a band-pass or a
    // notch keeps one section whatever order it carries.
    struct Case
    {
        int Type;
        int Sections;
    };
    // Order 3 gives four sections, Order + 1, for the low-pass and the 6 dB high-pass, and one
    // section for the band-pass and the notch.
    for (const Case& c : {Case{LowPass, 4}, Case{HighPass6, 4}, Case{BandPass, 1}, Case{Notch, 1}})
    {
        auto eq = Silent();
        eq->SetBand(2, MakeBand(c.Type, 1000, 0, 3));
        eq->UpdateCoefficients();
        EXPECT_EQ(Designed(*eq).BandCount, c.Sections) << "type " << c.Type;
    }
}

TEST(YEqualizer, NoBandsOrNoGainMultiplierCopiesTheInput)
{
    auto eq = Silent();
    auto states = std::make_unique<IIRState[]>(YEqualizerBase::StateCount);
    const std::vector<float> input{0.5f, -0.25f, 0.125f, 1.0f};
    // With no sections the input is copied, also when input and output are the same buffer.
    EXPECT_EQ(Filtered(*eq, states.get(), input), input);
    std::vector<float> inPlace = input;
    eq->Process(states.get(), inPlace.data(), inPlace.data(), int(inPlace.size()));
    EXPECT_EQ(inPlace, input);

    // Enabled bands, but a multiplier of 0: nothing is designed.
    eq->SetBand(0, MakeBand(Peak, 1000, 12));
    // The second argument of Prepare is the gain multiplier, here 0.
    eq->Prepare(Rate, 0);
    EXPECT_EQ(Designed(*eq).BandCount, 0);
    EXPECT_EQ(Filtered(*eq, states.get(), input), input);
}

TEST(YEqualizer, BandsNearOrAboveNyquistStayStableAtLowRates)
{
    // At 22050 Hz Nyquist is 11025 Hz, so the 20000 Hz and 18000 Hz bands lie above it; every
    // section must still end below rate / 2 with stable poles.
    for (double rate : {22050.0, 32000.0, 44100.0})
    {
        auto eq = Silent(rate);
        eq->SetBand(0, MakeBand(Peak, 20000, 12));
        eq->SetBand(1, MakeBand(HighShelf, 18000, -12));
        eq->SetBand(2, MakeBand(BandPass, 20000, 0, 3));
        eq->SetBand(3, MakeBand(LowPass, 20000, 0, 2));
        eq->UpdateCoefficients();
        const Coefficients set = Designed(*eq);
        ASSERT_EQ(set.BandCount, 6); // a band-pass has no order: 1 + 1 + 1 + 3
        for (int i = 0; i < set.BandCount; ++i)
        {
            // Poles of 1 - c1 z^-1 - c2 z^-2 inside the unit circle: |a2| < 1 and |a1| < 1 + a2.
            const double a1 = -set.Bands[i].NegA1, a2 = -set.Bands[i].NegA2;
            EXPECT_LT(std::fabs(a2), 1) << rate << " section " << i;
            EXPECT_LT(std::fabs(a1), 1 + a2) << rate << " section " << i;
            EXPECT_LT(set.Bands[i].Frequency, rate / 2);
        }
        auto states = std::make_unique<IIRState[]>(YEqualizerBase::StateCount);
        // The last 100 of 65536 impulse-response samples must have decayed below 1e-3, which an
        // unstable or barely damped section would not do.
        const std::vector<float> h = Filtered(*eq, states.get(), Impulse(1 << 16));
        for (int i = (1 << 16) - 100; i < (1 << 16); ++i)
            ASSERT_LT(std::fabs(h[size_t(i)]), 1e-3) << rate;
    }
}

TEST(YEqualizer, AutoListenPlaysTheHeldBandAlone)
{
    auto eq = Silent();
    eq->SetBand(0, MakeBand(Peak, 200, 6));
    eq->SetBand(2, MakeBand(Peak, 1000, 6));
    eq->SetBand(4, MakeBand(LowPass, 3000, -6, 1));
    // With auto-listen on, holding band 2 designs one section in place of all the enabled bands.
    eq->AutoListenEnabled = true;
    eq->SetListenedBand(2);
    eq->UpdateCoefficients();
    Coefficients set = Designed(*eq);
    ASSERT_EQ(set.BandCount, 1);
    // The band minus one: at the centre the band's own linear gain, far away almost nothing.
    EXPECT_NEAR(Magnitude(set.Bands[0], 1000, Rate), std::pow(10.0, 6.0 / 20), 1e-3);
    EXPECT_LT(Magnitude(set.Bands[0], 20, Rate), 0.05);

    // A pass band plays its own sections at the magnitude of its gain.
    eq->SetListenedBand(4);
    // Band 4 is a low-pass of order 1, hence its two sections.
    eq->UpdateCoefficients();
    set = Designed(*eq);
    ASSERT_EQ(set.BandCount, 2);
    EXPECT_EQ(set.Bands[0].Type, LowPass);

    // Listening at a point: one band-pass whatever the bands.
    eq->SetListenAtPoint(true, 500, 0);
    eq->UpdateCoefficients();
    set = Designed(*eq);
    ASSERT_EQ(set.BandCount, 1);
    EXPECT_EQ(set.Bands[0].Type, BandPass);
    // Q 20 makes the listening band-pass narrow, the same value the linear harmonics' Q moves
    // towards.
    EXPECT_NEAR(set.Bands[0].Q, 20, 1e-12);
}

TEST(YEqualizer, EdgeFiltersFollowTheirBoundSources)
{
    auto eq = Silent();
    // Sources hold log10 hertz: 20 Hz leaves the high-pass off and 19998.9 Hz turns the low-pass
    // on, while 21 Hz and 20000 Hz below flip both, so 20 Hz and 20000 Hz act as the off ends; the
    // doubles are read again at each UpdateCoefficients.
    double highPass = std::log10(20.0), lowPass = std::log10(19998.9);
    eq->GetHighPass().Source = &highPass;
    eq->GetLowPass().Source = &lowPass;
    eq->UpdateCoefficients();
    Coefficients set = Designed(*eq);
    EXPECT_FALSE(set.HighPassActive);
    EXPECT_TRUE(set.LowPassActive);
    EXPECT_EQ(set.LowPass.Count, 1); // "LP 12": one Butterworth biquad
    highPass = std::log10(21.0);
    lowPass = std::log10(20000.0);
    eq->GetHighPass().Slope = 0;
    eq->UpdateCoefficients();
    set = Designed(*eq);
    EXPECT_TRUE(set.HighPassActive);
    EXPECT_EQ(set.HighPass.Sections[0].Type, HighPass6);
    EXPECT_FALSE(set.LowPassActive);
}

// ---- XML form ----

TEST(YEqualizer, StoresAnEnabledDefaultBandWithItsMandatoryKeysOnly)
{
    // A default equalizer stores six point sub-items under Graph; the enabled band at default
    // values writes only X, Y, q and type, a disabled band adds Enabled "0", and q is written with
    // six decimals as "0.707107".
    YEqualizerProcessor eq;
    YXmlItem root("SideChainEq");
    YXMLStoreContext storing{true, &root};
    eq.Store(storing);
    YXmlItem* graph = root.FindSubItem("Graph");
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetSubItemCount(), 6);
    YXmlItem* enabled = graph->GetSubItemAt(3);
    EXPECT_EQ(enabled->GetAttributeWithDefault("q", ""), YString("0.707107"));
    EXPECT_EQ(enabled->GetAttributeWithDefault("type", ""), YString("Peak"));
    EXPECT_EQ(enabled->GetAttributeCount(), 4); // X, Y, q, type
    ASSERT_NE(enabled->FindSubItem("Harmonics"), nullptr);
    EXPECT_EQ(enabled->FindSubItem("Harmonics")->GetAttributeCount(), 0);
    EXPECT_EQ(graph->GetSubItemAt(0)->GetAttributeWithDefault("Enabled", ""), YString("0"));
    EXPECT_EQ(graph->GetSubItemAt(0)->GetAttributeWithDefault("type", ""), YString("LowShelf"));

    // A stale AutoListenEnabled attribute on the element is removed when the flag is off, not
    // merely left unwritten.
    root.SetAttribute("AutoListenEnabled", "1");
    eq.Store(storing);
    EXPECT_EQ(root.FindAttribute("AutoListenEnabled"), nullptr);
}

TEST(YEqualizer, StoreAndLoadRoundTripEveryBandKey)
{
    YEqualizerProcessor eq;
    Band band = MakeBand(HighShelf, 5000, -7.5);
    // Every key is moved away from its default, so a key that is not written or not read shows up
    // in the comparisons below; R stays on to check that it is not cleared together with L.
    band.q = 0.25;
    band.HarmonicsDepth = -0.5;
    band.HarmonicsMaxCount = 5;
    band.HarmonicsSemitones = 7;
    band.HarmonicsLinear = true;
    band.L = false;
    band.Harmonics[3] = false;
    eq.SetBand(1, band);
    eq.AutoListenEnabled = true;
    YXmlItem root("SideChainEq");
    YXMLStoreContext storing{true, &root};
    eq.Store(storing);

    YEqualizerProcessor loaded;
    YXMLStoreContext loading{false, &root};
    loaded.Store(loading);
    const Band back = loaded.GetBand(1);
    EXPECT_NEAR(back.X, band.X, 1e-9);
    EXPECT_EQ(back.Y, band.Y);
    EXPECT_NEAR(back.q, band.q, 1e-5); // through the six decimals of Q
    EXPECT_EQ(back.type, HighShelf);
    EXPECT_EQ(back.HarmonicsDepth, -0.5);
    EXPECT_EQ(back.HarmonicsMaxCount, 5);
    EXPECT_EQ(back.HarmonicsSemitones, 7);
    EXPECT_TRUE(back.HarmonicsLinear);
    EXPECT_FALSE(back.L);
    EXPECT_TRUE(back.R);
    EXPECT_FALSE(back.Harmonics[3]);
    EXPECT_TRUE(back.Harmonics[4]);
    EXPECT_TRUE(loaded.AutoListenEnabled);
    EXPECT_TRUE(loaded.GetBand(3).Enabled);
    EXPECT_FALSE(loaded.GetBand(0).Enabled);
}

TEST(YEqualizer, LoadingReadsTypeTextsAndClampsValues)
{
    struct Case
    {
        const char* Attribute;
        const char* Text;
        int Type, Order; // a missing type keeps the first band's LowShelf
    };
    // Type texts match regardless of case, as "notch" and "LOWPASS" show; an unknown or empty text
    // gives Peak, and Order is clamped into 0..9.
    const Case cases[] = {
        {"type", "notch", Notch, 0}, {"type", "AllPass", Peak, 0}, {"type", "LOWPASS", LowPass, 0},
        {"type", "", Peak, 0},       {"Order", "50", LowShelf, 9}, {"Order", "-3", LowShelf, 0},
    };
    for (const Case& c : cases)
    {
        YXmlItem root("SideChainEq");
        // Only one point is given, so it loads into band 0 and the other values come from the
        // processor's defaults, among them LowShelf when no type attribute is read.
        YXmlItem* point = root.AddSubItem("Graph")->AddSubItem("point");
        point->SetAttribute("X", "3");
        point->SetAttribute("q", "0.707107");
        point->SetAttribute(c.Attribute, c.Text);
        YEqualizerProcessor eq;
        YXMLStoreContext loading{false, &root};
        eq.Store(loading);
        EXPECT_EQ(eq.GetBand(0).type, c.Type) << c.Attribute << "=" << c.Text;
        EXPECT_EQ(eq.GetBand(0).Order, c.Order) << c.Attribute << "=" << c.Text;
    }
}

TEST(YEqualizer, OutOfRangeBandsFromAFileOrTheClipboardDesignWithinTheSectionArray)
{
    // Six pass bands at an order of 50, X, Y and width far outside their ranges.
    YXmlItem root("SideChainEq");
    YXmlItem* graph = root.AddSubItem("Graph");
    for (int b = 0; b < 6; ++b)
    {
        YXmlItem* point = graph->AddSubItem("point");
        // X alternates between far below and far above its range, so both ends of the clamp are
        // hit.
        point->SetAttribute("X", b % 2 ? "99" : "-5");
        point->SetAttribute("Y", "1e300");
        point->SetAttribute("q", "-40");
        point->SetAttribute("type", "LowPass");
        point->SetAttribute("Order", "50");
        point->SetAttribute("Harmonics.MaxCount", "1000");
    }
    YEqualizerProcessor eq;
    YXMLStoreContext loading{false, &root};
    eq.Store(loading);
    for (int b = 0; b < 6; ++b)
    {
        const Band band = eq.GetBand(b);
        EXPECT_EQ(band.Order, 9);
        EXPECT_GE(band.X, YEqualizerBase::MinimumX);
        EXPECT_LE(band.X, YEqualizerBase::MaximumX);
        EXPECT_EQ(band.Y, 24);
        EXPECT_EQ(band.q, 1);
        EXPECT_EQ(band.HarmonicsMaxCount, 16);
    }
    eq.Prepare(Rate);
    // Six low-passes at order 9 give 6 · 10 = 60 sections, so the clamps keep even the largest
    // loaded design within the section array.
    EXPECT_EQ(Designed(eq).BandCount, 60);

    // A band pasted on its own is clamped the same way.
    YXmlItem pasted("EqBand");
    pasted.SetAttribute("type", "HighPass");
    pasted.SetAttribute("Order", "1000000");
    Band band;
    YXMLStoreContext paste{false, &pasted};
    band.Store(paste);
    EXPECT_EQ(band.Order, 9);
}

TEST(YEqualizer, LoadingWithoutGraphGivesDefaultBandsAllDisabled)
{
    YXmlItem root("SideChainEq");
    YEqualizerProcessor eq;
    YXMLStoreContext loading{false, &root};
    // Without a Graph element no band is read: every band is disabled but keeps its default type.
    eq.Store(loading);
    for (int b = 0; b < 6; ++b)
        EXPECT_FALSE(eq.GetBand(b).Enabled);
    EXPECT_EQ(eq.GetBand(0).type, LowShelf);
}

TEST(YEqualizer, EdgeFilterKeysAreStoredOnlyWhenBound)
{
    YEqualizerProcessor eq;
    YXmlItem root("SideChainEq");
    YXMLStoreContext storing{true, &root};
    eq.Store(storing);
    // Before any Source is bound, neither edge-filter key is written.
    EXPECT_EQ(root.FindAttribute("HighPassF"), nullptr);
    EXPECT_EQ(root.FindAttribute("HighPassType"), nullptr);

    double highPass = std::log10(20.0), lowPass = 3;
    eq.GetHighPass().Source = &highPass;
    eq.GetLowPass().Source = &lowPass;
    eq.Store(storing);
    EXPECT_EQ(root.FindAttribute("HighPassF"), nullptr); // the default is not written
    EXPECT_EQ(root.GetAttributeWithDefault("HighPassType", ""), YString("HP 12"));
    EXPECT_EQ(root.GetAttributeWithDefault("LowPassType", ""), YString("LP 12"));
    ASSERT_NE(root.FindAttribute("LowPassF"), nullptr);

    // Loading then reads "LP 48" as slope 4 and the unknown "steep" as slope 0; with HighPassF
    // removed, the bound high-pass goes back to log10(20) ≈ 1.30103 even though highPass was set
    // to 2, while lowPass keeps the 3 that was stored.
    root.SetAttribute("LowPassType", "LP 48");
    root.RemoveAttribute("HighPassF");
    root.SetAttribute("HighPassType", "steep");
    highPass = 2;
    YXMLStoreContext loading{false, &root};
    eq.Store(loading);
    EXPECT_EQ(eq.GetLowPass().Slope, 4);
    EXPECT_EQ(eq.GetHighPass().Slope, 0);
    EXPECT_DOUBLE_EQ(highPass, 1.3010299956639813);
    EXPECT_DOUBLE_EQ(lowPass, 3);
}

TEST(YEqualizer, AreasElementIsKeptAsLoaded)
{
    YXmlItem root("SideChainEq");
    YXmlItem* areas = root.AddSubItem("Areas");
    // Storing writes the loaded Areas element back with its Area sub-item and From attribute
    // unchanged.
    areas->AddSubItem("Area")->SetAttribute("From", "2.5");
    YEqualizerProcessor eq;
    YXMLStoreContext loading{false, &root};
    eq.Store(loading);
    YXmlItem stored("SideChainEq");
    YXMLStoreContext storing{true, &stored};
    eq.Store(storing);
    YXmlItem* kept = stored.FindSubItem("Areas");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->FindSubItem("Area"), nullptr);
    EXPECT_EQ(kept->FindSubItem("Area")->GetAttributeWithDefault("From", ""), YString("2.5"));
}

// ---- Threads and the audio path ----

TEST(YEqualizer, ABlockWhileTheDesignerHoldsTheLockKeepsThePreviousCoefficients)
{
    auto eq = Silent();
    auto states = std::make_unique<IIRState[]>(YEqualizerBase::StateCount);
    const std::vector<float> input(64, 0.5f);
    // Before the new design the silent equalizer passes the block unchanged, so an unchanged block
    // later shows that the old coefficients still apply.
    EXPECT_EQ(Filtered(*eq, states.get(), input), input);

    eq->SetBand(0, MakeBand(Peak, 1000, 12));
    eq->UpdateCoefficients();

    // locked ensures the thread holds the lock before the block runs, and release keeps it held
    // until the block is done; Process must not wait on the lock, or this test would hang.
    std::promise<void> locked, release;
    std::thread designer(
        [&]
        {
            eq->GetLock().Lock(YWaitForever);
            locked.set_value();
            release.get_future().wait();
            eq->GetLock().Unlock();
        });
    locked.get_future().wait();
    // The new sections wait: the block passes unchanged.
    EXPECT_EQ(Filtered(*eq, states.get(), input), input);
    release.set_value();
    designer.join();
    // Once the lock is free, the pending 12 dB peak takes effect on the next block.
    EXPECT_NE(Filtered(*eq, states.get(), input), input);
}

TEST(YEqualizer, StereoBlocksMatchTwoChannelBlocks)
{
    auto eq = Silent();
    double highPass = std::log10(40.0), lowPass = std::log10(15000.0);
    eq->GetHighPass().Source = &highPass;
    eq->GetLowPass().Source = &lowPass;
    eq->GetLowPass().Slope = 3;
    for (int b = 0; b < 6; ++b)
        eq->SetBand(b, MakeBand(b % 2 ? Peak : BandPass, 150.0 * (b + 1), 4.5, b));
    eq->UpdateCoefficients();
    // Each array holds a left chain's states followed by a right chain's, StateCount apiece, so
    // mono and stereo keep separate memories of the same layout.
    auto mono = std::make_unique<IIRState[]>(2 * YEqualizerBase::StateCount);
    auto stereo = std::make_unique<IIRState[]>(2 * YEqualizerBase::StateCount);
    IIRState* monoRight = mono.get() + YEqualizerBase::StateCount;
    IIRState* stereoRight = stereo.get() + YEqualizerBase::StateCount;
    // Blocks of uneven lengths, so the chunks and the carried memories are crossed.
    int position = 0;
    for (int length : {1, 300, 513, 64, 1000})
    {
        std::vector<float> left(static_cast<size_t>(length)), right(left.size());
        for (int i = 0; i < length; ++i, ++position)
        {
            left[size_t(i)] = float(std::sin(0.013 * position) + 0.3 * std::sin(0.31 * position));
            right[size_t(i)] = float(std::cos(0.021 * position));
        }
        const std::vector<float> expectLeft = Filtered(*eq, mono.get(), left);
        const std::vector<float> expectRight = Filtered(*eq, monoRight, right);
        // ProcessStereo works in place on both channels, after the mono references were taken from
        // the blocks before they changed.
        eq->ProcessStereo(stereo.get(), stereoRight, left.data(), right.data(), left.data(), right.data(), length);
        for (int i = 0; i < length; ++i)
        {
            ASSERT_NEAR(left[size_t(i)], expectLeft[size_t(i)], 1e-4) << length << " " << i;
            ASSERT_NEAR(right[size_t(i)], expectRight[size_t(i)], 1e-4) << length << " " << i;
        }
    }
}

TEST(YEqualizer, BlocksAllocateNothing)
{
    auto eq = Silent();
    for (int b = 0; b < 6; ++b)
        eq->SetBand(b, MakeBand(LowPass, 200.0 * (b + 1), 0, 4));
    eq->UpdateCoefficients();
    auto states = std::make_unique<IIRState[]>(YEqualizerBase::StateCount);
    auto right = std::make_unique<IIRState[]>(YEqualizerBase::StateCount);
    std::vector<float> block(256, 0.25f), other(256, -0.25f);
    // Allocations are counted across 100 rounds of mono and stereo blocks, including the round
    // that frees the left states partway through, and the total must stay 0.
    YAllocationCounter counting;
    for (int i = 0; i < 100; ++i)
    {
        eq->Process(states.get(), block.data(), block.data(), 256);
        eq->ProcessStereo(states.get(), right.get(), block.data(), other.data(), block.data(), other.data(), 256);
        if (i == 50)
            eq->FreeProcessingStates(states.get());
    }
    EXPECT_EQ(counting.GetCount(), 0);
}
}
