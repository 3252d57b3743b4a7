// The picture of an envelope preset: the field, its faint frame and the curve drawn in the
// graph's current range, whatever range the preset was stored with.
#include "../YGuiTestSupport.h"

#include "dsp/envelopes/YEnvelope.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/content/YContent.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "gui/graphs/YEnvelopeGraph.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// The curve's rows at a column: the rows whose alpha is above the field's.
std::vector<int> CurveRows(const YBitmap& bitmap, int x)
{
    std::vector<int> rows;
    for (int y = 1; y < bitmap.GetHeight() - 1; ++y)
        if (bitmap.GetPixel(x, y).A > 0)
            rows.push_back(y);
    return rows;
}

} // namespace

TEST_F(YGuiTest, AnEnvelopePresetIconDrawsTheCurveInTheCurrentRangeInsideAFaintFrame)
{
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    // The preset: a level at 0.5 stored from an envelope over x 0 .. 2.
    YEnvelope stored(0, 2, 0, 1);
    stored.AddPoints(0.5, 0.5);
    YEnvelopeGraph source;
    source.SetEnvelope(&stored, false);
    YXmlItem preset("preset");
    ASSERT_TRUE(source.SavePreset(preset, 0, nullptr, true));
    EXPECT_EQ(preset.GetAttributeWithDefault("maxx", ""), YString("2"));

    YEnvelope current(0, 1, 0, 1);
    YEnvelopeGraph graph;
    graph.SetEnvelope(&current, false);
    YContent row("", 24);
    graph.MakePresetIcon(preset, row, &window);
    const YContentData& data = row.GetData();
    ASSERT_NE(data.Picture, nullptr);
    const auto& bitmap = static_cast<const YBitmap&>(*data.Picture);
    ASSERT_EQ(bitmap.GetWidth(), 48);
    ASSERT_EQ(bitmap.GetHeight(), 48);

    // The frame: the control's blue with an eighth of its alpha; the field inside transparent.
    const YColor blue = window.GetColor(YStdColor::Blue);
    const YColor corner = bitmap.GetPixel(0, 0);
    EXPECT_EQ(corner.R, blue.R);
    EXPECT_EQ(corner.A, (blue.A + 1) * 32 / 256);
    EXPECT_EQ(bitmap.GetPixel(47, 20).A, corner.A);
    EXPECT_EQ(bitmap.GetPixel(5, 5).A, 0);

    // The curve: the level of one half sits in the middle row at every column, since the
    // preset's own range is not read back.
    for (int x : {2, 24, 45})
    {
        const std::vector<int> rows = CurveRows(bitmap, x);
        ASSERT_FALSE(rows.empty()) << x;
        for (int y : rows)
            EXPECT_NEAR(y, 23, 1) << x;
    }

    // A surface of two pixels has no room for a curve.
    for (const YVector2DT<int>& size : {YVector2DT<int>{2, 40}, YVector2DT<int>{40, 2}})
    {
        YBitmap small(size);
        small.Fill(YColor(0, 0, 0, 0));
        YDrawerToYBitmap drawer(&small);
        YEnvelopeGraph::DrawEnvelopeCurve(current, drawer, YColorOp::Copy);
        for (int y = 0; y < small.GetHeight(); ++y)
            for (int x = 0; x < small.GetWidth(); ++x)
                ASSERT_EQ(small.GetPixel(x, y).A, 0);
    }
    source.SetEnvelope(nullptr, false);
    graph.SetEnvelope(nullptr, false);
}
