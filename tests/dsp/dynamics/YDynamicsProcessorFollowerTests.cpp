// The dynamics follower: the filter cascades' quality tables, every attack and release step, the
// averaging and hold stages, the release-time modes, the settings' XML form, the side-chain
// conditioning and an audio path that allocates nothing.
#include "dsp/dynamics/YDynamicsProcessorFollower.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using Follower = YDynamicsProcessorFollower;
using Processor = Follower::YAttackReleaseProcessor;
using Channel = Processor::Channel;
using namespace YAudioFilters;

// The rate behind every time-to-sample conversion below; for example, 0.01 s is 441 samples.
constexpr double Rate = 44100;
// The same small offset the expected formulas add before square roots and logarithms, so zero
// levels stay finite.
constexpr double Eps = AntiDenormal;

// Only rate, attack and release are set; every other field keeps its Settings default.
Follower::Settings MakeSettings(double attack, double release)
{
    Follower::Settings settings;
    settings.SampleRate = Rate;
    settings.Attack = attack;
    settings.Release = release;
    return settings;
}

// Processor and channel ready for blocks.
struct Detector
{
    Processor P;
    std::unique_ptr<Channel> C = std::make_unique<Channel>();

    // Every test uses this order, Configure then ResetChannel then PrepareChannel, before the
    // first Process.
    explicit Detector(const Follower::Settings& settings)
    {
        P.Configure(settings);
        P.ResetChannel(*C);
        P.PrepareChannel(*C);
    }
    // The power values are taken by value and processed in place, so the returned vector holds the
    // envelope for each input.
    std::vector<float> Run(std::vector<float> power)
    {
        P.Process(*C, power.data(), int(power.size()));
        return power;
    }
};

// A custom shape of one constant value.
class ConstantShape : public Follower::Shape
{
public:
    // Rewind does nothing and GetValue ignores its argument. The Custom cases of the step test
    // expect factors 4 and 0.25, the squares of the values 2 and 0.5 used there.
    explicit ConstantShape(double value) : Value(value) {}
    void Rewind(double) override {}
    double GetValue(double) override { return Value; }

private:
    double Value;
};

TEST(YDynamicsProcessorFollower, ButterworthQTablesOfTheCascades)
{
    // Section i of an n-section cascade has Q = 1 / (2 sin((2i + 1) pi / 4n)); for n = 2 and i = 0
    // that is 1 / (2 x 0.38268) = 1.306563.
    const std::vector<std::vector<double>> rows = {{0.707107}, {1.306563, 0.541196}, {1.931852, 0.707107, 0.517638}};
    for (size_t n = 1; n <= rows.size(); ++n)
    {
        FilterCascade<10> cascade;
        cascade.SetButterworth(LowPass, int(n), 1000, Rate);
        ASSERT_EQ(cascade.Count, int(n));
        for (size_t i = 0; i < n; ++i)
        {
            EXPECT_NEAR(cascade.Sections[i].Q, rows[n - 1][i], 5e-7) << n << " " << i;
            EXPECT_NEAR(1 / (2 * std::sin((2 * i + 1) * std::numbers::pi / (4 * n))), rows[n - 1][i], 5e-7);
        }
    }
}

TEST(YDynamicsProcessorFollower, EveryAttackAndReleaseStep)
{
    const auto L = [](double v) { return std::log(v + Eps); };
    const auto blend = [&L](double s, double x, double w) { return std::exp((1 - w) * L(s) + w * L(x)); };
    ConstantShape attackShape(2), releaseShape(0.5);
    // The one-pole coefficient for 2 ms: exp(-1 / 88.2) = 0.98873.
    const double k = std::exp(-1 / (0.002 * Rate));
    for (int attack = 0; attack < 2; ++attack)
        for (int mode = 0; mode < Processor::ModeCount; ++mode)
        {
            Follower::Settings settings = MakeSettings(0.002, 0.002);
            (attack ? settings.AttackMode : settings.ReleaseMode) = mode;
            Detector d(settings);
            d.P.SetShapes(&attackShape, &releaseShape);
            const double start = 0.5;
            d.C->Envelope = start;
            const float target = attack ? 0.8f : 0.2f;
            // The processor works on the square root of the power, plus Eps, rounded to float, so
            // x is formed the same way.
            const double x = double(float(std::sqrt(double(target) * target) + Eps));
            const double s = start + Eps;
            const double b = k;
            double expected = 0;
            if (attack)
            {
                // Attack and release use the same family of formulas in different numbering.
                // Attack 0 is the logarithmic blend that release uses as 3, attack 1 the
                // square-root form that release uses as 2, attack 3 the linear step that release
                // uses as 1, and attack 4 the squared form that release uses as 0.
                switch (mode)
                {
                    case 0: expected = std::exp(b * L(s) + (1 - b) * L(x)); break;
                    case 1: expected = std::pow((std::sqrt(s) - std::sqrt(x)) * b + std::sqrt(x), 2); break;
                    case 2: expected = blend(s, x, std::min(1.0, (x - s + 0.9) * (1 - b))); break;
                    case 3: expected = (s - x) * b + x; break;
                    case 4: expected = std::sqrt((s * s - x * x) * b + x * x); break;
                    case 5: expected = blend(s, x, std::min(1.0, (4 * (x - s) + 0.9) * (1 - b))); break;
                    case 6: expected = s + std::min(1.0, (4 + 1e-10) * (1 - b)) * (x - s); break;
                    case 7: expected = blend(s, x, std::min(1.0, (4 + 1e-10) * (1 - b))); break;
                }
            }
            else
            {
                switch (mode)
                {
                    case 0: expected = std::sqrt((s * s - x * x) * b + x * x); break;
                    // Linear release example: (0.5 - 0.2) x 0.98873 + 0.2 = 0.4966.
                    case 1: expected = (s - x) * b + x; break;
                    case 2: expected = std::pow((std::sqrt(s) - std::sqrt(x)) * b + std::sqrt(x), 2); break;
                    case 3: expected = std::exp(b * L(s) + (1 - b) * L(x)); break;
                    case 4: expected = blend(s, x, std::min(1.0, (s - x + 0.9) * (1 - b))); break;
                    case 5:
                    {
                        const double w = std::max(0.9, 2.1 * (s - x) + 0.7);
                        expected = blend(s, x, std::min(1.0, w * w * (1 - b)));
                        break;
                    }
                    case 6: expected = s - std::min(1.0, (0.25 + 1e-10) * (1 - b)) * (s - x); break;
                    case 7: expected = blend(s, x, std::min(1.0, (0.25 + 1e-10) * (1 - b))); break;
                }
            }
            // A single value gives exactly one step from the preset envelope.
            const std::vector<float> out = d.Run({target * target});
            EXPECT_FLOAT_EQ(out[0], float(expected))
                << (attack ? "attack " : "release ") << Follower::GetModeName(mode);
        }
}

TEST(YDynamicsProcessorFollower, LogarithmicReleaseFollowsItsFormulaStepByStep)
{
    // Rises, falls, a stretch of digital silence, a return and a steady noisy level around which
    // attack and release take turns every few values, in blocks of uneven lengths.
    std::vector<float> power;
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> noise(-1, 1);
    for (int i = 0; i < 30000; ++i)
    {
        double level = std::sin(0.05 * i) * (0.5 + 0.5 * std::sin(0.002 * i));
        if (i > 6000 && i < 14000)
            level = 0;
        if (i >= 14000)
            level = 1e-4 * std::sin(0.3 * i);
        if (i >= 20000)
            level = 0.3 * (1 + 0.05 * noise(generator));
        power.push_back(float(level * level));
    }
    const int modes[][2] = {{Processor::Fast, Follower::Manual},
                            {Processor::Slowest, Follower::Manual},
                            {Processor::Custom, Follower::Manual},
                            {Processor::Fast, Follower::Automatic}};
    for (const auto& [attackMode, timeMode] : modes)
    {
        Follower::Settings settings = MakeSettings(0.001, 0.01);
        settings.AttackMode = attackMode;
        settings.ReleaseTimeMode = timeMode;
        Detector d(settings);
        // The steps one by one in double precision, with the automatic release time adapted every
        // 16th value between 0.001 s and the release time.
        const double ka = std::exp(-1 / (0.001 * Rate));
        // With automatic release the coefficient starts at 0, so releases jump straight to the
        // input until the first adaptation.
        double kr = timeMode == Follower::Manual ? std::exp(-1 / (0.01 * Rate)) : 0;
        double e = 0, releaseTime = 0;
        int counter = 0;
        size_t done = 0;
        // These block lengths add up to 30000, so the whole signal is fed, and they include a
        // block of a single value.
        for (size_t length : {1000u, 1u, 4095u, 300u, 14604u, 10000u})
        {
            std::vector<float> block(power.begin() + long(done), power.begin() + long(done + length));
            const std::vector<float> out = d.Run(block);
            // The model adds Eps to the envelope once at the start of each block, not once per
            // value; the tight tolerance makes this placement matter.
            e += Eps;
            for (size_t i = 0; i < length; ++i)
            {
                const double x = double(float(std::sqrt(double(block[i])) + Eps));
                if (e < x)
                {
                    if (attackMode == Processor::Fast)
                        e = (e - x) * ka + x;
                    else if (attackMode == Processor::Slowest)
                        e = std::exp(ka * std::log(e + Eps) + (1 - ka) * std::log(x + Eps));
                    else
                        e = e + std::min(1.0, (1 + 1e-10) * (1 - ka)) * (x - e);
                }
                else
                    e = std::exp(kr * std::log(e + Eps) + (1 - kr) * std::log(x + Eps));
                if (timeMode == Follower::Automatic && ++counter >= 16)
                {
                    counter = 0;
                    // The release time is in samples. Above a level of 0.3 it grows by (e - 0.3) x
                    // 1.6 up to 441, and below it shrinks down to 44.1. Starting from 0, the first
                    // update therefore gives 44.1.
                    releaseTime = e > 0.3 ? std::min(0.01 * Rate, releaseTime + (e - 0.3) * 1.6)
                                          : std::max(0.001 * Rate, releaseTime - (0.3 - e) * 1.6);
                    kr = std::exp(-1 / releaseTime);
                }
                // The relative tolerance is 1e-6, with a 1e-20 floor for the silent stretch where
                // e is tiny.
                ASSERT_NEAR(out[i], e, 1e-6 * e + 1e-20) << attackMode << " " << timeMode << " sample " << done + i;
            }
            done += length;
        }
    }
}

// The defaults give time constants of 44.1 samples for attack and 441 for release. A step to level
// 1 therefore crosses 1 - 1/e = 0.632 between outputs 42 and 45.
TEST(YDynamicsProcessorFollower, DefaultsReachOneMinusOneOverEAfterAboutFortyFourSamples)
{
    Follower::Settings settings;
    Follower::InitSettings(settings);
    settings.SampleRate = Rate;
    Detector d(settings);
    EXPECT_DOUBLE_EQ(d.P.GetAttackCoefficient(), std::exp(-1 / 44.1));
    EXPECT_DOUBLE_EQ(d.C->ReleaseCoefficient, std::exp(-1 / 441.0));
    const std::vector<float> out = d.Run(std::vector<float>(200, 1.0f));
    const double level = 1 - std::exp(-1.0);
    EXPECT_LT(out[42], level);
    EXPECT_GT(out[45], level);
    // For a rising envelope the block maximum is its last value.
    EXPECT_NEAR(d.C->BlockMaximum, out.back(), 1e-7);
}

// The RMS length is 441 samples and power 0.25 is level 0.5. A true window of 441 values is exact
// from index 440 on, because attack 0 adds no lag. The exponential average instead reaches 0.5 x
// sqrt(1 - e^-1) = 0.398 at index 440.
TEST(YDynamicsProcessorFollower, TrueRMSIsExactAfterItsLength)
{
    for (bool trueRMS : {true, false})
    {
        Follower::Settings settings = MakeSettings(0, 0.01);
        settings.RMSLength = 0.01;
        settings.TrueRMS = trueRMS;
        Detector d(settings);
        const std::vector<float> out = d.Run(std::vector<float>(1000, 0.25f));
        if (trueRMS)
        {
            EXPECT_LT(out[439], 0.5f);
            for (int i = 440; i < 1000; ++i)
                ASSERT_NEAR(out[size_t(i)], 0.5, 1e-6) << i;
        }
        else
        {
            EXPECT_NEAR(out[440], 0.5 * std::sqrt(1 - std::exp(-441 / 441.0)), 1e-4);
            EXPECT_LT(out[999], 0.5f);
        }
    }
}

TEST(YDynamicsProcessorFollower, PeakHoldHoldsASpike)
{
    for (bool trueHold : {true, false})
    {
        Follower::Settings settings = MakeSettings(0, 0);
        settings.PeakHold = 0.1;
        settings.TrueHold = trueHold;
        Detector d(settings);
        // A hold of 0.1 s is 4410 samples.
        EXPECT_EQ(d.P.GetHoldLength(), 4410);
        std::vector<float> power(6000, 0.0f);
        power[0] = 1;
        const std::vector<float> out = d.Run(power);
        // A true hold keeps the spike for indices 0 to 4409. Otherwise the power decays by kh each
        // value, so the level at 1000 is sqrt(kh^1000) = exp(-500 / 4410) = 0.893.
        if (trueHold)
        {
            EXPECT_NEAR(out[4409], 1, 1e-6);
            EXPECT_LT(out[4410], 1e-6);
        }
        else
        {
            const double kh = std::exp(-1 / 4410.0);
            EXPECT_NEAR(out[1000], std::sqrt(std::pow(kh, 1000)), 1e-5);
        }
    }
}

TEST(YDynamicsProcessorFollower, AutomaticReleaseTimeMovesBetweenItsLimits)
{
    Follower::Settings settings = MakeSettings(0.002, 0.05);
    settings.ReleaseTimeMode = Follower::Automatic;
    settings.AutoReleaseSpeed = 10;
    Detector d(settings);
    // Power 0.81 is level 0.9. A second of it drives the release time to its upper limit, the 0.05
    // s release; a second of silence drives it to the lower limit, which here, as in the
    // step-by-step test, equals the attack time.
    d.Run(std::vector<float>(44100, 0.81f)); // level 0.9, above the threshold
    EXPECT_DOUBLE_EQ(d.C->ReleaseTime, 0.05 * Rate);
    EXPECT_DOUBLE_EQ(d.C->ReleaseCoefficient, std::exp(-1 / (0.05 * Rate)));
    d.Run(std::vector<float>(44100, 0.0f));
    EXPECT_DOUBLE_EQ(d.C->ReleaseTime, 0.002 * Rate);
}

TEST(YDynamicsProcessorFollower, AdaptiveModesStartWithoutReleaseUntilTheFirstUpdate)
{
    Follower::Settings settings = MakeSettings(0, 1);
    settings.ReleaseTimeMode = Follower::Linear2;
    settings.ReleaseMode = Processor::Slow; // linear
    Detector d(settings);
    d.C->Envelope = 1;
    const std::vector<float> out = d.Run(std::vector<float>(20, 0.04f));
    // With a coefficient still 0, power 0.04 sends the envelope from 1 straight to level 0.2.
    EXPECT_NEAR(out[0], 0.2, 1e-6); // k = 0: straight to the input
    // Within these 20 values an update has set a real release coefficient.
    EXPECT_GT(d.C->ReleaseCoefficient, 0.9);
}

TEST(YDynamicsProcessorFollower, SettingsStoreAndLoad)
{
    Follower::Settings settings = MakeSettings(0.02, 0.3);
    settings.Threshold = 0.125;
    settings.ReleaseTimeMode = Follower::Opto;
    settings.AttackMode = Processor::CustomLogarithmic;
    settings.ReleaseMode = Processor::Slowest;
    settings.TrueHold = false;
    YXmlItem element("Advanced");
    element.SetAttribute("TrueHold", "1");
    YXMLStoreContext storing{true, &element};
    // StoreSettings writes or reads depending on the context's first field. A false TrueHold
    // removes the attribute instead of writing 0, and modes are stored by name.
    Follower::StoreSettings(settings, storing);
    EXPECT_EQ(element.FindAttribute("TrueHold"), nullptr);
    EXPECT_EQ(element.GetAttributeWithDefault("AttackMode", ""), YString("Custom (logarithmic)"));
    EXPECT_EQ(element.GetAttributeWithDefault("ReleaseTimeMode", ""), YString("Opto"));

    Follower::Settings loaded;
    loaded.TrueHold = true;
    loaded.TrueRMS = false;
    element.RemoveAttribute("TrueRMS");
    YXMLStoreContext loading{false, &element};
    Follower::StoreSettings(loaded, loading);
    EXPECT_DOUBLE_EQ(loaded.Attack, 0.02);
    EXPECT_DOUBLE_EQ(loaded.Release, 0.3);
    EXPECT_DOUBLE_EQ(loaded.Threshold, 0.125);
    EXPECT_FALSE(loaded.TrueHold); // missing: off
    // On loading, a missing TrueHold becomes off, while a missing TrueRMS leaves the field as it
    // was.
    EXPECT_FALSE(loaded.TrueRMS);  // missing: kept
    EXPECT_EQ(loaded.ReleaseTimeMode, Follower::Opto);
    EXPECT_EQ(loaded.AttackMode, Processor::CustomLogarithmic);
    EXPECT_EQ(loaded.ReleaseMode, Processor::Slowest);

    // Name parsing ignores case. An unknown name gives Fast for modes and Manual for release-time
    // modes.
    EXPECT_EQ(Follower::ParseMode("extreme"), Processor::Extreme);
    EXPECT_EQ(Follower::ParseMode("Turbo"), Processor::Fast);
    EXPECT_EQ(Follower::ParseReleaseTimeMode("automatic FAST"), Follower::AutomaticFast);
    EXPECT_EQ(Follower::ParseReleaseTimeMode("Turbo"), Follower::Manual);
}

TEST(YDynamicsProcessorFollower, SideChainBandLimits)
{
    struct Case
    {
        bool Enabled;
        double MinF, MaxF;
        bool HighPass, LowPass;
    };
    // 20 Hz and 20000 Hz, and also 20.5 Hz and 19999.5 Hz, count as full band with no filter. 100
    // Hz to 5000 Hz activates both filters unless the side chain is disabled. 30000 Hz at 44100 Hz
    // activates neither.
    const Case cases[] = {
        {true, 20, 20000, false, false},  {true, 20.5, 19999.5, false, false}, {true, 100, 5000, true, true},
        {false, 100, 5000, false, false}, {true, 30000, 30000, false, false},
    };
    for (const Case& c : cases)
    {
        Follower follower;
        follower.EnabledSideChain = c.Enabled;
        follower.SideChainMinF = c.MinF;
        follower.SideChainMaxF = c.MaxF;
        follower.InitSideChainFilter(Rate);
        EXPECT_EQ(follower.IsHighPassActive(), c.HighPass) << c.MinF;
        EXPECT_EQ(follower.IsLowPassActive(), c.LowPass) << c.MaxF;
        EXPECT_EQ(follower.IsActive(), c.HighPass || c.LowPass);
    }
}

TEST(YDynamicsProcessorFollower, PrefilterSectionsAboveHalfTheRatePassThrough)
{
    Follower follower;
    follower.SetSampleRate(8000);
    const Filter<double>* prefilter = follower.GetPrefilter();
    // At 8000 Hz the fourth section becomes a pass-through and the third peak sits near 1371 Hz,
    // while the phase splitter stays at 44100 Hz.
    EXPECT_EQ(prefilter[3].B0, 1);
    EXPECT_EQ(prefilter[3].B1, 0);
    EXPECT_EQ(prefilter[3].NegA1, 0);
    EXPECT_EQ(prefilter[2].Type, Peak);
    EXPECT_NEAR(prefilter[2].Frequency, 1371.286, 0.01);
    EXPECT_EQ(follower.GetPhaseSplitter()[0].SampleRate, 44100);
}

TEST(YDynamicsProcessorFollower, ThreePhaseRectifierGivesANearlyFlatLevel)
{
    Follower follower;
    follower.ThreePhaseFiltering = true;
    follower.SetSampleRate(Rate);
    auto filters = std::make_unique<Follower::ChannelFilters>();
    std::vector<float> signal(8192);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * double(i) / Rate));
    std::vector<float> out(signal.size());
    // A 1 kHz sine of amplitude 0.5 is rectified. After the first 4096 samples the result stays
    // between 0.38 and 0.5, whereas a plainly rectified sine would dip to 0 twice per cycle.
    follower.ProcessChannel(*filters, signal.data(), out.data(), int(signal.size()), true);
    float low = 1, high = 0;
    for (size_t i = 4096; i < out.size(); ++i)
    {
        low = std::min(low, out[i]);
        high = std::max(high, out[i]);
    }
    EXPECT_GT(low, 0.38f);
    EXPECT_LT(high, 0.5f);
    // Without rectification the conditioned signal is copied.
    follower.ProcessChannel(*filters, signal.data(), out.data(), int(signal.size()), false);
    EXPECT_EQ(out, signal);
}

TEST(YDynamicsProcessorFollower, SideChainStoreAndLoadWithTheEqualizer)
{
    Follower follower;
    follower.EnabledSideChain = true;
    follower.SideChainMinF = 80;
    follower.SideChainEqEnabled = true;
    YEqualizerBase::BandPoint band = follower.GetEqualizer().GetBand(0);
    band.Enabled = true;
    band.type = Notch;
    follower.GetEqualizer().SetBand(0, band);
    YXmlItem element("Advanced");
    YXMLStoreContext storing{true, &element};
    // With false as the second argument nothing of the side chain is written; with true the
    // attributes and a SideChainEq sub-item appear.
    follower.StoreSideChain(storing, false);
    EXPECT_EQ(element.FindAttribute("SideChainMinF"), nullptr);
    follower.StoreSideChain(storing, true);
    ASSERT_NE(element.FindSubItem("SideChainEq"), nullptr);

    Follower loaded;
    loaded.SetSampleRate(Rate);
    YXMLStoreContext loading{false, &element};
    // Loading also rebuilds the equalizer, so its designed coefficients can be read back at once.
    loaded.StoreSideChain(loading, true);
    EXPECT_TRUE(loaded.EnabledSideChain);
    EXPECT_DOUBLE_EQ(loaded.SideChainMinF, 80);
    EXPECT_TRUE(loaded.SideChainEqEnabled);
    EXPECT_EQ(loaded.GetEqualizer().GetBand(0).type, Notch);
    YEqualizerBase::Coefficients set;
    loaded.GetEqualizer().GetDesignedCoefficients(set);
    EXPECT_EQ(set.BandCount, 2); // the notch and the default fourth band
}

TEST(YDynamicsProcessorFollower, AudioPathAllocatesNothing)
{
    Follower follower;
    follower.DynamicsPsychoAcousticPrefiltering = true;
    follower.ThreePhaseFiltering = true;
    follower.EnabledSideChain = true;
    follower.SideChainMinF = 60;
    follower.SideChainMaxF = 8000;
    follower.SideChainEqEnabled = true;
    follower.SetSampleRate(Rate);
    follower.InitSideChainFilter(Rate);
    Follower::Settings settings = MakeSettings(0.001, 0.05);
    settings.RMSLength = 0.01;
    settings.PeakHold = 0.02;
    settings.ReleaseTimeMode = Follower::Automatic;
    Detector d(settings);
    auto filters = std::make_unique<Follower::ChannelFilters>();
    std::vector<float> input(1000), work(1000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = float(0.3 * std::sin(0.05 * double(i)));
    // Counting starts after every stage is configured. It covers 50 blocks of 1000 values through
    // conditioning, squaring to power and the attack-release processor.
    YAllocationCounter counting;
    for (int b = 0; b < 50; ++b)
    {
        follower.ProcessChannel(*filters, input.data(), work.data(), 1000, true);
        for (float& v : work)
            v *= v;
        d.P.Process(*d.C, work.data(), 1000);
    }
    EXPECT_EQ(counting.GetCount(), 0);
    // A sine of amplitude 0.3 has power up to 0.09, and the check confirms the path produced a
    // real envelope rather than passing silently.
    EXPECT_GT(d.C->BlockMaximum, 0.1);
}
}
