/*
 * Tests YFFTFIRFilter, a block-based FIR low-pass whose taps come from a windowed-sinc design. The
 * processing tests call DesignLowPass, then PrepareKernel, then Process, and each Channel carries
 * one stream's pending input and output between Process calls. The tests compare the taps with the
 * sinc formula and check the tap-count limits and latency. They also compare block processing with
 * a direct convolution delayed by one block, and cover channel reset, frequency response, output
 * scaling and zero-stuffing upsampling.
 */
#include "dsp/filters/YFFTFIRFilter.h"
#include "tests/dsp/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
// The filter's input-output relation written out: y[n] = sum taps[k] x[n - B - k].
template <int M>
std::vector<double> DirectConvolution(const YFFTFIRFilter<M>& filter, const std::vector<float>& x)
{
    // For the 513-tap filter B is 512, the silent lead-in the impulse test shows.
    const int B = YFFTFIRFilter<M>::BlockSize;
    std::vector<double> y(x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
        for (int k = 0; k < filter.GetTapCount(); ++k)
        {
            // Before B + k samples have passed, tap k sees no input, so negative indices add
            // nothing.
            const long j = long(n) - B - k;
            if (j >= 0)
                y[n] += double(filter.GetTaps()[k]) * x[size_t(j)];
        }
    return y;
}

template <int M>
std::vector<float> ProcessInBlocks(YFFTFIRFilter<M>& filter, const std::vector<float>& x, int chunk)
{
    // A fresh Channel per call, so every result starts from silence and results of different chunk
    // sizes can be compared.
    typename YFFTFIRFilter<M>::Channel channel;
    std::vector<float> y = x;
    for (size_t start = 0; start < x.size(); start += size_t(chunk))
    {
        const int n = int(std::min<size_t>(size_t(chunk), x.size() - start));
        filter.Process(channel, y.data() + start, y.data() + start, n); // in place
    }
    return y;
}

TEST(YFFTFIRFilter, WindowedSincDesign)
{
    auto filter = std::make_unique<YFFTFIRFilter<513>>();
    // 0.49 x 48000 = 23520 Hz at 192 kHz is 0.245 of half the sample rate, so the untapered centre
    // tap is 0.245 and tap k from it is sin(pi 0.245 k)/(pi k).
    filter->DesignLowPass(513, false, 0.49 * 48000, 192000);
    EXPECT_EQ(filter->GetTapCount(), 513);
    EXPECT_NEAR(filter->GetTaps()[256], 0.245, 1e-7);
    for (int k = 1; k <= 256; ++k)
    {
        const double expected = std::sin(std::numbers::pi * 0.245 * k) / (std::numbers::pi * k);
        EXPECT_NEAR(filter->GetTaps()[256 + k], expected, 1e-7);
        EXPECT_EQ(filter->GetTaps()[256 - k], filter->GetTaps()[256 + k]);
    }

    // The taper is the 170 dB Kaiser window of the tap count.
    auto tapered = std::make_unique<YFFTFIRFilter<513>>();
    tapered->DesignLowPass(513, true, 0.49 * 48000, 192000);
    EXPECT_EQ(tapered->GetWindow().GetType(), YSignalWindowKaiser);
    EXPECT_EQ(tapered->GetWindow().GetLength(), 513);
    for (int i = 0; i < 513; ++i)
        EXPECT_FLOAT_EQ(tapered->GetTaps()[i], filter->GetTaps()[i] * tapered->GetWindow().GetValues()[i]);
}

TEST(YFFTFIRFilter, TapCountIsOddAndLimited)
{
    auto small = std::make_unique<YFFTFIRFilter<513>>();
    // Even counts round up to the next odd one, zero becomes one, and counts above the template
    // capacity clamp to it.
    const int requested[] = {512, 100, 101, 1, 0, 600, 513};
    const int expected[] = {513, 101, 101, 1, 1, 513, 513};
    for (int i = 0; i < 7; ++i)
    {
        small->DesignLowPass(requested[i], true, 1000, 48000);
        EXPECT_EQ(small->GetTapCount(), expected[i]) << requested[i];
    }
    auto large = std::make_unique<YFFTFIRFilter<2049>>();
    large->DesignLowPass(5000, true, 1000, 48000);
    EXPECT_EQ(large->GetTapCount(), 2049);
    // The 2048-sample block delay plus 1024 samples to the centre of 2049 taps.
    EXPECT_EQ(large->GetLatency(), 2048 + 1024);
}

TEST(YFFTFIRFilter, ImpulseComesOutAsTheTapsAfterTheBlockDelay)
{
    auto filter = std::make_unique<YFFTFIRFilter<513>>();
    filter->DesignLowPass(513, true, 0.49 * 44100, 176400);
    filter->PrepareKernel();
    // 768 = 512 block delay + 256, the centre of 513 taps.
    EXPECT_EQ(filter->GetLatency(), 768);

    YFFTFIRFilter<513>::Channel channel;
    std::vector<float> x(3000, 0.0f), y(3000);
    x[0] = 1;
    filter->Process(channel, x.data(), y.data(), int(x.size()));
    // Until the first 512-sample block is complete the output is silent.
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR(y[size_t(i)], 0, 1e-7) << i;
    for (int k = 0; k < 513; ++k)
        ASSERT_NEAR(y[size_t(512 + k)], filter->GetTaps()[k], 2e-7) << k;
    const auto peak = std::max_element(y.begin(), y.end());
    // The centre tap is the largest, so the peak falls at the latency.
    EXPECT_EQ(peak - y.begin(), 512 + 256);
}

TEST(YFFTFIRFilter, LargeFilterImpulsePeak)
{
    auto filter = std::make_unique<YFFTFIRFilter<2049>>();
    filter->DesignLowPass(2049, true, 0.49 * 48000, 384000);
    filter->PrepareKernel();
    YFFTFIRFilter<2049>::Channel channel;
    std::vector<float> x(8192, 0.0f), y(8192);
    x[0] = 1;
    filter->Process(channel, x.data(), y.data(), int(x.size()));
    EXPECT_EQ(std::max_element(y.begin(), y.end()) - y.begin(), 2048 + 1024);
    for (int k = 0; k < 2049; ++k)
        ASSERT_NEAR(y[size_t(2048 + k)], filter->GetTaps()[k], 2e-7) << k;
}

TEST(YFFTFIRFilter, BlocksOfAnySizeEqualTheDirectConvolution)
{
    auto filter = std::make_unique<YFFTFIRFilter<513>>();
    filter->DesignLowPass(301, true, 5000, 44100);
    filter->PrepareKernel();
    const std::vector<float> x = Noise(5000, 3);
    const std::vector<double> expected = DirectConvolution(*filter, x);
    const std::vector<float> once = ProcessInBlocks(*filter, x, int(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(once[i], expected[i], 2e-6) << i;
    for (int chunk : {1, 7, 64, 4096})
        EXPECT_EQ(ProcessInBlocks(*filter, x, chunk), once) << "blocks of " << chunk;
}

TEST(YFFTFIRFilter, ResetChannelStartsFromSilence)
{
    auto filter = std::make_unique<YFFTFIRFilter<513>>();
    filter->DesignLowPass(513, true, 8000, 44100);
    filter->PrepareKernel();
    const std::vector<float> x = Noise(2000, 8);
    YFFTFIRFilter<513>::Channel fresh, used;
    std::vector<float> a(x.size()), b(x.size()), scratch(777);
    filter->Process(used, x.data(), scratch.data(), 777);
    // 777 samples complete one 512-sample block, leaving 265 pending.
    EXPECT_EQ(used.GetPendingInput(), 777 - 512);
    filter->ResetChannel(used);
    EXPECT_EQ(used.GetPendingInput(), 0);
    // After reset the channel holds no input and 512 pending output samples, and the exact match
    // below shows it then behaves as a fresh channel.
    EXPECT_EQ(used.GetPendingOutput(), 512);
    filter->Process(fresh, x.data(), a.data(), int(x.size()));
    filter->Process(used, x.data(), b.data(), int(x.size()));
    EXPECT_EQ(a, b);
}

TEST(YFFTFIRFilter, PassBandStopBandAndOutputScale)
{
    // Oversampling 48 kHz by four: flat to 20 kHz, silent above the host's Nyquist band.
    auto filter = std::make_unique<YFFTFIRFilter<513>>();
    filter->DesignLowPass(513, true, 0.49 * 48000, 192000);
    filter->PrepareKernel();
    // DTFT of the taps at f in dB, at the 192 kHz rate.
    auto response = [&](double f)
    {
        std::complex<double> h = 0;
        for (int k = 0; k < filter->GetTapCount(); ++k)
            h += double(filter->GetTaps()[k]) * std::polar(1.0, -2 * std::numbers::pi * f / 192000 * k);
        return 20 * std::log10(std::abs(h));
    };
    for (double f : {0.0, 1000.0, 10000.0, 20000.0})
        EXPECT_NEAR(response(f), 0, 0.01) << f;
    // The stop-band points start 4 kHz above the 24 kHz Nyquist of 48 kHz.
    for (double f : {28000.0, 40000.0, 90000.0})
        EXPECT_LT(response(f), -120) << f;

    // The kernel spectrum is the FFT of the zero-padded taps plus 1e-15.
    const std::vector<float> x = Noise(1024, 2);
    const std::vector<float> plain = ProcessInBlocks(*filter, x, 1024);
    // The scale takes effect on the next Process without another PrepareKernel call.
    filter->SetOutputScale(2);
    const std::vector<float> doubled = ProcessInBlocks(*filter, x, 1024);
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(doubled[i], 2 * plain[i], 1e-6);
}

TEST(YFFTFIRFilter, ZeroStuffing)
{
    const float input[2] = {1, 2};
    float output[8];
    // Each input sample becomes factor outputs: the first is the sample times the factor (1 gives
    // 4, 2 gives 8) and the rest are 1e-15f rather than zero.
    UpsampleZeroStuffing(input, 2, output, 4);
    const float expected[8] = {4, 1e-15f, 1e-15f, 1e-15f, 8, 1e-15f, 1e-15f, 1e-15f};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(output[i], expected[i]) << i;

    // In place.
    std::vector<float> data = {1, 2, 3, 0, 0, 0, 0, 0, 0};
    // In place the buffer must hold count x factor floats, nine for three samples stuffed by
    // three.
    UpsampleZeroStuffing(data.data(), 3, data.data(), 3);
    EXPECT_EQ(data, (std::vector<float>{3, 1e-15f, 1e-15f, 6, 1e-15f, 1e-15f, 9, 1e-15f, 1e-15f}));
}
}
