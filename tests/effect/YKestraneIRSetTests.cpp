// Reading impulse-response and gain resources into a set: direct and resampled reads, every
// count checked before anything is allocated, gains centred on 1, rates rounded for the names.
#include "effect/rotor/YKestraneIRSet.h"

#include "foundation/core/YException.h"
#include "streams/memory/YMemoryStream.h"
#include "tests/effect/YKestraneTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

namespace
{
float Impulse(int f, int m)
{
    return m == 0 ? float(f + 1) : 0.0f;
}

void Read(YKestraneIRSet& set, const std::string& bytes, double rate)
{
    YMemoryStream stream;
    stream.SetData(bytes.data(), int(bytes.size()));
    set.ReadStream(stream, true, rate);
}

TEST(IRSetReading, StoredRateReadsDirectly)
{
    YKestraneIRSet set;
    Read(set, YKestraneTestData::IRResource(44100, 16, 5, Impulse), 44100.4);
    EXPECT_EQ(set.FrameCount, 5);
    EXPECT_EQ(set.Taps, 16);
    EXPECT_DOUBLE_EQ(set.SampleRate, 44100.4);
    ASSERT_EQ(set.Data.GetCount(), 80);
    EXPECT_EQ(set.GetFrame(3)[0], 4.0f);
    ASSERT_EQ(set.Gains.GetCount(), 5);
    EXPECT_EQ(set.Gains[4], 1.0f);
}

TEST(IRSetReading, OtherRatesAreResampledFrameByFrame)
{
    YKestraneIRSet set;
    Read(set,
         YKestraneTestData::IRResource(44100, 441, 3, [](int f, int m) { return float(std::sin(0.01 * m * (f + 1))); }),
         48000);
    EXPECT_EQ(set.FrameCount, 3);
    EXPECT_NEAR(set.Taps, 480, 2);
    EXPECT_EQ(set.Data.GetCount(), 3 * set.Taps);
    // A frame count of 0 leaves no taps.
    YKestraneIRSet empty;
    Read(empty, YKestraneTestData::IRResource(44100, 441, 0, Impulse), 48000);
    EXPECT_EQ(empty.FrameCount, 0);
    EXPECT_EQ(empty.Data.GetCount(), 0);
}

TEST(IRSetReading, DamagedResourcesAreRefused)
{
    const std::string whole = YKestraneTestData::IRResource(44100, 16, 5, Impulse);
    const std::string cases[] = {
        whole.substr(0, 15),                                              // header cut short
        whole.substr(0, whole.size() - 4),                                // values cut short
        YKestraneTestData::IRResource(44100, 16, 5, Impulse, 81),         // count above
        YKestraneTestData::IRResource(44100, 16, 5, Impulse, 79),         // count below
        YKestraneTestData::IRResource(44100, -16, 5, Impulse, 0, 0),      // negative taps
        YKestraneTestData::IRResource(44100, 2048, 65536, Impulse, 0, 0), // too large
        YKestraneTestData::IRResource(44100, 16, 65537, Impulse, 0, 0),   // too many frames
        YKestraneTestData::IRResource(48000, 16, 5, Impulse, 81),         // resampled, count above
        YKestraneTestData::IRResource(44100, 4, 2, [](int, int) { return NAN; }),
        // values beyond the range of a response, read directly and resampled
        YKestraneTestData::IRResource(44100, 4, 2, [](int f, int) { return f * 2 * YKestraneIRSet::MaxMagnitude; }),
        YKestraneTestData::IRResource(48000, 64, 2, [](int, int m) { return m == 9 ? 3e38f : 0.0f; }),
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        YKestraneIRSet set;
        EXPECT_THROW(Read(set, cases[i], 44100), YException) << "case " << i;
    }
}

TEST(IRSetReading, ValueCountsBeyondTheStreamAllocateNothing)
{
    // A count that the stream cannot hold is refused before the array grows.
    std::string bytes = YKestraneTestData::IRResource(44100, 1 << 13, 1 << 12, Impulse, -1, 0);
    YKestraneIRSet set;
    EXPECT_THROW(Read(set, bytes, 44100), YException);
    EXPECT_EQ(set.Data.GetCapacity(), 0);
}

TEST(IRSetReading, GainsAreCentredOnOne)
{
    YKestraneIRSet set;
    set.FrameCount = 3;
    YMemoryStream stream;
    const std::string gains = YKestraneTestData::GainResource({1, 2, 3});
    stream.SetData(gains.data(), int(gains.size()));
    set.ReadGains(stream);
    ASSERT_EQ(set.Gains.GetCount(), 3);
    EXPECT_FLOAT_EQ(set.Gains[0], 0.5f);
    EXPECT_FLOAT_EQ(set.Gains[2], 1.5f);

    const std::string zero = YKestraneTestData::GainResource({-2, 0, 2});
    YMemoryStream zeroStream;
    zeroStream.SetData(zero.data(), int(zero.size()));
    EXPECT_THROW(set.ReadGains(zeroStream), YException);
    EXPECT_FLOAT_EQ(set.Gains[0], 0.5f); // the table in use stays

    // Centred, gains beyond the range of a gain are refused; those at its edge are kept.
    const float bound = YKestraneIRSet::MaxMagnitude;
    const std::string wide = YKestraneTestData::GainResource({-bound - 1, 0, bound + 3});
    YMemoryStream wideStream;
    wideStream.SetData(wide.data(), int(wide.size()));
    EXPECT_THROW(set.ReadGains(wideStream), YException);
    const std::string edge = YKestraneTestData::GainResource({2 - bound, 0, bound});
    YMemoryStream edgeStream;
    edgeStream.SetData(edge.data(), int(edge.size()));
    set.ReadGains(edgeStream);
    EXPECT_FLOAT_EQ(set.Gains[2], bound);
}

TEST(IRSetReading, RatesRoundHalvesUp)
{
    EXPECT_EQ(YKestraneIRSet::RoundRate(44100.4), 44100);
    EXPECT_EQ(YKestraneIRSet::RoundRate(44100.5), 44101);
    EXPECT_EQ(YKestraneIRSet::RoundRate(48000), 48000);
    EXPECT_EQ(YKestraneIRSet::RoundRate(22050.49999), 22050);
}

YKestraneIRSet FilledSet(int frames, int taps)
{
    YKestraneIRSet set;
    set.FrameCount = frames;
    set.Taps = taps;
    set.SampleRate = 48000;
    set.Data.SetCount(frames * taps);
    for (int f = 0; f < frames; ++f)
        for (int m = 0; m < taps; ++m)
            set.Data[f * taps + m] = float(std::sin(0.3 * m + f)) * std::exp(-m / 80.0f);
    set.Gains.SetCount(frames);
    for (float& gain : set.Gains)
        gain = 1.0f;
    return set;
}

// A set with a layout frees its responses and keeps rendering from the layout; its rows are the
// head rows then. A set without a layout keeps its responses.
TEST(IRSetResponses, OnlySetsWithALayoutReleaseThem)
{
    YKestraneIRSet set = FilledSet(5, 300);
    set.PrepareSpectra();
    const YKestraneIRSet kept = set;
    ASSERT_TRUE(set.HasResponses());
    set.ReleaseResponses();
    EXPECT_EQ(set.Data.GetCapacity(), 0);
    EXPECT_FALSE(set.HasResponses());
    EXPECT_TRUE(set.IsConsistent());
    EXPECT_TRUE(set.HasSpectra());
    EXPECT_EQ(set.FrameCount, 5);
    EXPECT_EQ(set.Taps, 300);
    EXPECT_EQ(set.GetRowTaps(), YKestraneIRSet::BlockSize);
    EXPECT_EQ(kept.GetRowTaps(), 300);
    for (int f = 0; f < 5; ++f)
        for (int m = 0; m < YKestraneIRSet::BlockSize; ++m)
            ASSERT_EQ(set.GetRow(f)[m], kept.GetFrame(f)[m]) << f << ", " << m;
    // Preparing again keeps the layout made from the responses.
    const std::uint64_t layout = set.LayoutId;
    set.PrepareSpectra();
    EXPECT_EQ(set.LayoutId, layout);
    EXPECT_TRUE(set.HasSpectra());
    EXPECT_EQ(set.Spectra.GetCount(), kept.Spectra.GetCount());
    // Exchanged with a set that keeps its responses, the states change places.
    YKestraneIRSet other = kept;
    other.SwapResponses(set);
    EXPECT_FALSE(other.HasResponses());
    EXPECT_TRUE(set.HasResponses());
    EXPECT_TRUE(other.HasSpectra() && set.HasSpectra());

    struct Case
    {
        const char* Name;
        int Taps;
        bool Prepare;
    };
    for (const Case& c : {Case{"one block", 64, true}, Case{"no layout made", 300, false}})
    {
        YKestraneIRSet plain = FilledSet(3, c.Taps);
        if (c.Prepare)
            plain.PrepareSpectra();
        plain.ReleaseResponses();
        EXPECT_TRUE(plain.HasResponses()) << c.Name;
        EXPECT_EQ(plain.Data.GetCount(), 3 * c.Taps) << c.Name;
        EXPECT_EQ(plain.GetRowTaps(), c.Taps) << c.Name;
    }
    // A set without frames stays one.
    YKestraneIRSet empty;
    empty.ReleaseResponses();
    EXPECT_FALSE(empty.IsConsistent());
}

// Released responses make a set without frames when the layout is incomplete.
TEST(IRSetResponses, ALayoutCutShortMakesTheSetInconsistent)
{
    YKestraneIRSet set = FilledSet(4, 600);
    set.PrepareSpectra();
    set.ReleaseResponses();
    ASSERT_TRUE(set.IsConsistent());
    set.Spectra.SetCount(set.Spectra.GetCount() - 1);
    EXPECT_FALSE(set.IsConsistent());
    EXPECT_FALSE(set.HasSpectra());
}

// Every spectrum of a layout, the frames' and the far components', starts on a 64-byte boundary,
// in copies of the set too: the rotor reads them in vectors of 16 values.
TEST(IRSetResponses, SpectraStartOnCacheLines)
{
    YKestraneIRSet set = FilledSet(6, 1200);
    set.PrepareSpectra();
    ASSERT_TRUE(set.HasSpectra());
    ASSERT_GT(set.Rank, 0);
    const YKestraneIRSet copy = set;
    for (const YKestraneIRSet* s : {&std::as_const(set), &copy})
    {
        const auto aligned = [](const float* spectrum) { return reinterpret_cast<std::uintptr_t>(spectrum) % 64 == 0; };
        for (int f = 0; f < s->FrameCount; ++f)
            for (int k = 0; k <= s->Partitions; ++k)
                ASSERT_TRUE(aligned(s->GetSpectrum(f, k))) << f << ", " << k;
        for (int k = YKestraneIRSet::FarFirst; k <= s->FarPartitions; ++k)
            for (int r = 0; r < s->Rank; ++r)
                ASSERT_TRUE(aligned(s->GetFarSpectra(k) + r * YKestraneIRSet::FarSpectrumSize)) << k << ", " << r;
    }
}
}
