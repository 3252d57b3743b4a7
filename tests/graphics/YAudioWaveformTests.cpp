#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "dsp/buffers/YAudioBuffer.h"
#include "foundation/core/YException.h"
#include "graphics/bitmaps/YAudioWaveform.h"
#include "graphics/bitmaps/YBitmap.h"
#include "tests/graphics/KernelTestTools.h"

namespace
{

const YColor TransparentWhite(255, 255, 255, 0);
const YColor Red(255, 0, 0, 255);
const YColor Blue(0, 0, 255, 255);

// A buffer whose channels hold the values of f(channel, index).
void Fill(YAudioBuffer& audio, int channels, int length, const std::function<float(int, int)>& f)
{
    audio.Allocate(channels, length);
    for (int k = 0; k < channels; ++k)
        for (int i = 0; i < length; ++i)
            audio.GetChannel(k)[i] = f(k, i);
}

YBitmap Paint(const YAudioBuffer& audio, bool vertical, float low, float high, YWaveformTransform transform,
              int width = 100, int height = 50)
{
    YBitmap bitmap = FilledBitmap(width, height, TransparentWhite);
    PaintAudioWaveform(audio, bitmap, vertical, 0, audio.GetLength() - 1, &Blue, low, high, &Red, transform);
    return bitmap;
}

// Black at alpha 240 multiplied into white, written with alpha 240.
const YColor Dark(14, 14, 14, 240);

TEST(YAudioWaveformTest, ManySamplesDrawOneRunPerColumn)
{
    // Silence: one dark row at v(0) = 25 in every column; the border columns are not blurred.
    YAudioBuffer silence;
    Fill(silence, 1, 1000, [](int, int) { return 0.0f; });
    const YBitmap flat = Paint(silence, false, -1, 1, YWaveformTransform::Linear);
    for (const int x : {0, 99})
    {
        EXPECT_EQ(flat.GetPixel(x, 25), Dark) << x;
        EXPECT_EQ(flat.GetPixel(x, 24), TransparentWhite) << x;
        EXPECT_EQ(flat.GetPixel(x, 26), TransparentWhite) << x;
    }
    // The interior is blurred: row 25 stays the darkest, its neighbours darken a little.
    EXPECT_LT(flat.GetPixel(50, 25).R, flat.GetPixel(50, 24).R);
    EXPECT_LT(flat.GetPixel(50, 24).R, 254);
    EXPECT_TRUE(flat.IsModified());

    // A full-scale square wave fills every column from the top to the bottom row.
    YAudioBuffer square;
    Fill(square, 1, 1000, [](int, int i) { return i % 2 == 0 ? 1.5f : -1.5f; });
    const YBitmap full = Paint(square, false, -1, 1, YWaveformTransform::Linear);
    for (int y = 0; y < 50; ++y)
        EXPECT_EQ(full.GetPixel(0, y), Dark) << y;
}

TEST(YAudioWaveformTest, MagnitudeTransformsShowOneBarFromTheBaseline)
{
    YAudioBuffer audio;
    Fill(audio, 1, 1000, [](int, int i) { return i % 2 == 0 ? -0.5f : 0.25f; });
    const YBitmap bitmap = Paint(audio, false, 0, 1, YWaveformTransform::Magnitude);
    // From v(0.5) = 25 down to the bottom row.
    EXPECT_EQ(bitmap.GetPixel(0, 24), TransparentWhite);
    for (int y = 25; y < 50; ++y)
        EXPECT_EQ(bitmap.GetPixel(0, y), Dark) << y;

    // Below 0.0001 the decibel transform gives 0, the low end: silence leaves no mark.
    YAudioBuffer silence;
    Fill(silence, 1, 1000, [](int, int) { return 0.00005f; });
    YBitmap blurredOnly = FilledBitmap(100, 50, TransparentWhite);
    blurredOnly.Blur(0.2f);
    EXPECT_EQ(BitmapBytes(Paint(silence, false, 0, 1, YWaveformTransform::Decibel80)), BitmapBytes(blurredOnly));
    // -40 dB lies half way: v(0.5) = 25 with the 80 dB range.
    YAudioBuffer quiet;
    Fill(quiet, 1, 1000, [](int, int) { return 0.01f; });
    const YBitmap level = Paint(quiet, false, 0, 1, YWaveformTransform::Decibel80);
    EXPECT_EQ(level.GetPixel(0, 25), Dark);
    EXPECT_EQ(level.GetPixel(0, 24), TransparentWhite);
}

TEST(YAudioWaveformTest, FewSamplesAreJoinedByLinesThroughTheirPoints)
{
    const std::vector<float> values = {0.2f, -0.7f, 0.9f, 0.1f, -0.3f, 0.5f, -1.0f, 0.0f, 0.6f, -0.2f, 0.4f};
    YAudioBuffer audio;
    Fill(audio, 1, 11, [&](int, int i) { return values[i]; });
    const YBitmap horizontal = Paint(audio, false, -1, 1, YWaveformTransform::Linear);
    // From the pen's start (0, 25) through (10 i, v(sample i)), the last point just outside.
    YBitmap expected = FilledBitmap(100, 50, TransparentWhite);
    expected.Pen = {0, 25};
    for (int i = 0; i <= 10; ++i)
        expected.DrawLineTo({10 * i, int(std::trunc((1.0 - values[i]) * 50 / 2.0))}, YColor(0, 0, 0, 240), 240);
    expected.Blur(0.2f);
    EXPECT_EQ(BitmapBytes(horizontal), BitmapBytes(expected));

    // Vertical: the first sample at the bottom, high at the left.
    const YBitmap vertical = Paint(audio, true, -1, 1, YWaveformTransform::Linear, 50, 100);
    YBitmap expectedVertical = FilledBitmap(50, 100, TransparentWhite);
    expectedVertical.Pen = {25, 99};
    for (int i = 0; i <= 10; ++i)
        expectedVertical.DrawLineTo({int(std::trunc((1.0 - values[i]) * 50 / 2.0)), 10 * (10 - i)},
                                    YColor(0, 0, 0, 240), 240);
    expectedVertical.Blur(0.2f);
    EXPECT_EQ(BitmapBytes(vertical), BitmapBytes(expectedVertical));

    // One sample: a line across the whole width at its level.
    YAudioBuffer one;
    Fill(one, 1, 1, [](int, int) { return 0.5f; });
    YBitmap line = FilledBitmap(100, 50, TransparentWhite);
    PaintAudioWaveform(one, line, false, 0, 0, nullptr, -1, 1, nullptr, YWaveformTransform::Linear);
    YBitmap expectedLine = FilledBitmap(100, 50, TransparentWhite);
    expectedLine.DrawLineAA({0, 12}, {100, 12}, YColor(0, 0, 0, 240), 240);
    expectedLine.Blur(0.2f);
    EXPECT_EQ(BitmapBytes(line), BitmapBytes(expectedLine));
    EXPECT_EQ(line.GetPixel(0, 12), YColor(0, 0, 0, 240));
}

TEST(YAudioWaveformTest, ChannelsTakeTheirColoursAndMultiplyWhereTheyMeet)
{
    YAudioBuffer apart;
    Fill(apart, 2, 1000, [](int k, int) { return k == 0 ? 0.5f : -0.5f; });
    const YBitmap twoRows = Paint(apart, false, -1, 1, YWaveformTransform::Linear);
    // Channel 0 in the even colour at v(0.5) = 12, channel 1 in the odd colour at v(-0.5) = 37.
    EXPECT_EQ(twoRows.GetPixel(99, 12), YColor(254, 0, 0, 240));
    EXPECT_EQ(twoRows.GetPixel(99, 37), YColor(0, 0, 254, 240));
    EXPECT_EQ(twoRows.GetPixel(99, 25), TransparentWhite);

    YAudioBuffer together;
    Fill(together, 2, 1000, [](int, int) { return 0.5f; });
    EXPECT_EQ(Paint(together, false, -1, 1, YWaveformTransform::Linear).GetPixel(99, 12), YColor(0, 0, 0, 240));

    // Vertical: the value axis runs along x, high at the left.
    YAudioBuffer level;
    Fill(level, 1, 1000, [](int, int) { return 0.5f; });
    const YBitmap upright = Paint(level, true, -1, 1, YWaveformTransform::Linear, 50, 100);
    EXPECT_EQ(upright.GetPixel(12, 0), Dark);
    EXPECT_EQ(upright.GetPixel(11, 0), TransparentWhite);
    EXPECT_EQ(upright.GetPixel(12, 99), Dark);
}

TEST(YAudioWaveformTest, EmptyPicturesThrowAndEmptyRangesDrawNothing)
{
    YAudioBuffer empty;
    YBitmap none;
    try
    {
        PaintAudioWaveform(empty, none, false, 0, 0, nullptr, -1, 1, nullptr, YWaveformTransform::Linear);
        FAIL() << "an empty bitmap was accepted";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), YString("Bitmap is not initialized."));
    }

    YAudioBuffer audio;
    Fill(audio, 1, 1000, [](int, int i) { return std::sin(i * 0.1f); });
    const YBitmap white = FilledBitmap(100, 50, TransparentWhite);
    // No value range: nothing is drawn, nothing divides by zero.
    for (const float bound : {0.0f, 1.0f, NAN})
    {
        YBitmap bitmap = white;
        PaintAudioWaveform(audio, bitmap, false, 0, 999, nullptr, bound, bound, nullptr, YWaveformTransform::Linear);
        EXPECT_EQ(BitmapBytes(bitmap), BitmapBytes(white)) << bound;
    }
    YBitmap unknown = white;
    PaintAudioWaveform(audio, unknown, false, 0, 999, nullptr, -1, 1, nullptr, static_cast<YWaveformTransform>(5));
    EXPECT_EQ(BitmapBytes(unknown), BitmapBytes(white));

    // A range past the buffer is cut to it; a reversed one draws nothing but is blurred.
    YBitmap cut = white;
    PaintAudioWaveform(audio, cut, false, -50, 5000, nullptr, -1, 1, nullptr, YWaveformTransform::Linear);
    EXPECT_EQ(BitmapBytes(cut), BitmapBytes(Paint(audio, false, -1, 1, YWaveformTransform::Linear)));
    YBitmap reversed = white;
    PaintAudioWaveform(audio, reversed, false, 10, 5, nullptr, -1, 1, nullptr, YWaveformTransform::Linear);
    YBitmap blurred = white;
    blurred.Blur(0.2f);
    EXPECT_EQ(BitmapBytes(reversed), BitmapBytes(blurred));

    // Samples that are no numbers or far off scale are placed without harm.
    YAudioBuffer wild;
    Fill(wild, 1, 11, [](int, int i) { return i % 3 == 0 ? NAN : (i % 3 == 1 ? 1e30f : -1e30f); });
    YBitmap bitmap = white;
    PaintAudioWaveform(wild, bitmap, false, 0, 10, nullptr, -1, 1, nullptr, YWaveformTransform::Decibel120);
    PaintAudioWaveform(wild, bitmap, false, 0, 10, nullptr, -1, 1, nullptr, YWaveformTransform::Linear);
}

TEST(YAudioWaveformTest, PalettePicturesBecome32BitFirst)
{
    YColor palette[256];
    palette[0] = TransparentWhite;
    YBitmap bitmap;
    bitmap.SetSizePalette(YVector2DT<int>(100, 50), palette);
    std::fill(bitmap.GetIndices(), bitmap.GetIndices() + 5000, uint8_t(0));
    YAudioBuffer silence;
    Fill(silence, 1, 1000, [](int, int) { return 0.0f; });
    PaintAudioWaveform(silence, bitmap, false, 0, 999, nullptr, -1, 1, nullptr, YWaveformTransform::Linear);
    EXPECT_FALSE(bitmap.IsPaletteMode());
    EXPECT_EQ(bitmap.GetPixel(0, 25), Dark);
}

} // namespace
