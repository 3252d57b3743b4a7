/*
 * Tests YContent, a handle to a shared YContentData record holding text or a rich document, a
 * picture, borders, alignment and an optional painter. Sizes and paints go through
 * StyledRecordingDrawer, which supplies style metrics, icons and colours and records each drawing
 * call with its rectangle, colour, picture and text. Handles share one record until Edit detaches
 * it. After that copy, an owned painter is cloned and an owned picture stays shared. With a
 * fixed-width font, each expected size is the characters times 10, lines times 12, plus borders
 * and picture spacing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/core/YException.h"
#include "graphics/content/YContent.h"
#include "graphics/content/YContentPainter.h"
#include "graphics/stml/YSTML.h"
#include "streams/xml/YXmlItem.h"
#include "tests/graphics/StyledRecordingDrawer.h"

namespace
{

using Call = StyledRecordingDrawer::Call;
using Rect = YRectT<int>;
using Size = YVector2DT<int>;

// Text 10 pixels a character and 12 a line.
class YContentTest : public ::testing::Test
{
protected:
    // Clip changes are dropped so tests compare only drawing calls.
    std::vector<std::string> PaintedNames() const
    {
        std::vector<std::string> names;
        for (const Call& call : Drawer.Calls)
            if (call.Name != "SetClipRectangle")
                names.push_back(call.Name);
        return names;
    }

    StyledRecordingDrawer Drawer;
};

TEST_F(YContentTest, ADefaultRecordIsEmptyAndPaintsNothing)
{
    Drawer.SetMetric(YStdMetric::YBorderInYContent, 3);
    Drawer.SetMetric(YStdMetric::XBorderInYContent, 5);
    const YContent content;
    EXPECT_TRUE(content.IsEmpty());
    EXPECT_FALSE(content.IsPlainText());
    // The y border of 3 counts on both sides, giving height 6, while the x border adds no width to
    // an empty record.
    EXPECT_EQ(content.GetSize(Drawer), Size(0, 6));
    content.Paint(Drawer, Rect(0, 0, 99, 49));
    EXPECT_TRUE(PaintedNames().empty());
}

TEST_F(YContentTest, AnEmptyTextIsOneLineHigh)
{
    Drawer.SetMetric(YStdMetric::YBorderInYContent, 3);
    Drawer.SetMetric(YStdMetric::XBorderInYContent, 5);
    YContent content("", 0);
    EXPECT_TRUE(content.IsEmpty());
    // An empty text is still empty but measures one 12-pixel line plus both y borders.
    EXPECT_EQ(content.GetSize(Drawer), Size(0, 12 + 6));
}

TEST_F(YContentTest, HandlesShareTheRecordUntilOneChangesIt)
{
    const YContent first("abc", YTextSingleLine);
    YContent second = first;
    // Copying only shares the record: both handles count it and point at the same data.
    EXPECT_EQ(first.GetReferenceCount(), 2);
    EXPECT_EQ(&first.GetData(), &second.GetData());
    // Edit detaches the second handle, so the first keeps its text and sole ownership while the
    // copy keeps the text flags.
    second.Edit().SetText("changed");
    EXPECT_EQ(first.GetReferenceCount(), 1);
    EXPECT_EQ(first.GetText(), YString("abc"));
    EXPECT_EQ(second.GetText(), YString("changed"));
    EXPECT_EQ(second.GetData().TextFlags, YTextSingleLine);
    EXPECT_TRUE(first.IsPlainText());
}

// A one-line text "abc" (30 wide) with a 16 x 16 icon, borders 2, picture-text spaces 4.
class YContentWithIconTest : public YContentTest
{
protected:
    void SetUp() override
    {
        Drawer.SetMetric(YStdMetric::XSpaceInYContent, 4);
        Drawer.SetMetric(YStdMetric::YSpaceInYContent, 4);
        // The icon is registered with the drawer under Presets; the content finds it only through
        // that style.
        Icon = Drawer.AddIcon(YStdIcon::Presets, 16, 16);
        YContentData& data = Content.Edit();
        data.SetStdIcon(YStdIcon::Presets);
        data.SetBorder({2, 2});
    }

    YContent Content{"abc", YTextSingleLine};
    YAlphaMask* Icon = nullptr;
};

TEST_F(YContentWithIconTest, AnIconLeftOfTheText)
{
    // Width is icon 16 + text 30 + picture-text space 4 + borders 2 + 2; the 16-high icon, not the
    // 12-high line, sets the height.
    EXPECT_EQ(Content.GetSize(Drawer), Size(16 + 30 + 4 + 4, 16 + 4));
    EXPECT_EQ(Content.GetWidth(Drawer), 16 + 30 + 4 + 4);
    EXPECT_EQ(Content.GetHeight(Drawer), 16 + 4);
    int used = 0;
    EXPECT_EQ(Content.GetHeightForWidth(Drawer, 500, &used), 16 + 4);
    EXPECT_EQ(used, 54);
    EXPECT_EQ(Content.GetWidthForHeight(Drawer, 20), 54);

    // Borders 2 shrink the rectangle to (12, 22, 207, 57); the icon takes columns 12 to 27 and is
    // centred in the 36 rows, (36 - 16) / 2 = 10 below the top.
    Content.Paint(Drawer, Rect(10, 20, 209, 59));
    const std::vector<Call> icons = Drawer.CallsNamed("AlphaMask");
    ASSERT_EQ(icons.size(), 1u);
    // The icon's box is (12, 22, 27, 57); the icon is centred in it vertically.
    EXPECT_EQ(icons[0].Rect, Rect(12, 32, 27, 47));
    EXPECT_EQ(icons[0].Picture, Icon);
    EXPECT_EQ(icons[0].Color, YColor(40, 50, 60, 200));
    const std::vector<Call> texts = Drawer.CallsNamed("Text");
    ASSERT_EQ(texts.size(), 1u);
    // Text starts after border, icon and space, at x = 32, and runs to the inner right edge.
    EXPECT_EQ(texts[0].Rect, Rect(10 + 2 + 16 + 4, 22, 207, 57));
    EXPECT_EQ(texts[0].Color, YColor(10, 20, 30, 255));
    EXPECT_EQ(texts[0].Text, YString("abc"));
}

TEST_F(YContentWithIconTest, AnIconAboveTheText)
{
    Content.Edit().PicturePlacement = YContentData::PlaceAbove;
    // Placed above, width is the wider of text and icon plus borders; height stacks icon, line,
    // space and borders.
    EXPECT_EQ(Content.GetSize(Drawer), Size(30 + 4, 16 + 12 + 4 + 4));
    EXPECT_EQ(Content.GetHeightForWidth(Drawer, 500, nullptr), 16 + 12 + 4 + 4);
    EXPECT_EQ(Content.GetHeight(Drawer), 16 + 12 + 4 + 4);
    EXPECT_EQ(Content.GetWidth(Drawer), 30 + 4);
    Content.Paint(Drawer, Rect(0, 0, 99, 99));
    EXPECT_EQ(Drawer.CallsNamed("Text").at(0).Rect, Rect(2, 2 + 16 + 4, 97, 97));
    // Inside the 96-wide inner area, the icon is centred (96 - 16) / 2 = 40 from x = 2.
    EXPECT_EQ(Drawer.CallsNamed("AlphaMask").at(0).Rect, Rect(42, 2, 57, 17));
}

TEST_F(YContentWithIconTest, AnUnknownPlacementPaintsNothingButSizesAsAbove)
{
    // Placement 7 matches no known placement: sizing treats it as above, painting draws nothing.
    Content.Edit().PicturePlacement = 7;
    EXPECT_EQ(Content.GetSize(Drawer), Size(30 + 4, 16 + 12 + 4 + 4));
    Content.Paint(Drawer, Rect(0, 0, 99, 99));
    EXPECT_TRUE(PaintedNames().empty());
}

TEST_F(YContentWithIconTest, APictureTheStyleDoesNotHaveCountsAsNone)
{
    // The drawer has no Bell icon, so the picture measures and paints as absent while the record
    // still counts as non-empty.
    Content.Edit().SetStdIcon(YStdIcon::Bell);
    EXPECT_FALSE(Content.IsEmpty());
    EXPECT_EQ(Content.GetImage(Drawer), nullptr);
    EXPECT_EQ(Content.GetSize(Drawer), Size(30 + 4, 12 + 4));
    EXPECT_EQ(Content.GetWidth(Drawer), 30 + 4);
    EXPECT_EQ(Content.GetHeightForWidth(Drawer, 500, nullptr), 12 + 4);
    Content.Paint(Drawer, Rect(0, 0, 99, 49));
    EXPECT_EQ(PaintedNames(), std::vector<std::string>({"Text"}));
    EXPECT_EQ(Drawer.CallsNamed("Text").at(0).Rect, Rect(2, 2, 97, 47));
}

// A picture callback that never supplies a bitmap.
YBaseBitmap* NoPicture(const YContent&, YDrawer&)
{
    return nullptr;
}

TEST_F(YContentTest, APictureCallbackThatGivesNoneCountsAsNone)
{
    YContent content;
    content.Edit().SetPictureCallback(NoPicture);
    // With a null picture from the callback or SetBitmap, and no metrics set, the record is 0 x 0
    // and paints nothing.
    EXPECT_EQ(content.GetSize(Drawer), Size(0, 0));
    content.Paint(Drawer, Rect(0, 0, 99, 49));
    EXPECT_TRUE(PaintedNames().empty());
    YContent bitmap;
    bitmap.Edit().SetBitmap(nullptr);
    EXPECT_EQ(bitmap.GetSize(Drawer), Size(0, 0));
    bitmap.Paint(Drawer, Rect(0, 0, 99, 49));
    EXPECT_TRUE(PaintedNames().empty());
}

TEST_F(YContentTest, AlignmentPlacesTheContentBoxAndKeepsTheWholeClip)
{
    // Height at width 200: 12 + 2 x 4 = 20; width at height 20: 50.
    YContent content("abcde", 0);
    YContentData& data = content.Edit();
    data.SetBorder({0, 4});
    data.Alignment = YAlignment::CenterCenter;
    // 12 + 2 × 4 = 20 high at width 200, and five characters, 50 wide, fit in that height.
    EXPECT_EQ(content.GetHeightForWidth(Drawer, 200, nullptr), 20);
    EXPECT_EQ(content.GetWidthForHeight(Drawer, 20), 50);
    content.Paint(Drawer, Rect(0, 0, 199, 99));
    const std::vector<Call> texts = Drawer.CallsNamed("Text");
    ASSERT_EQ(texts.size(), 1u);
    // The box (75, 40, 124, 59), less the borders.
    EXPECT_EQ(texts[0].Rect, Rect(75, 44, 124, 55));
    const std::vector<Call> clips = Drawer.CallsNamed("SetClipRectangle");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].Rect, Rect(0, 0, 199, 99));
    // The clip is first set to the whole paint rectangle, not to the aligned box, and then set to
    // (0, 0, 999, 999).
    EXPECT_EQ(clips[1].Rect, Rect(0, 0, 999, 999));
}

TEST_F(YContentTest, NothingIsPaintedOutsideTheClip)
{
    // A drawer clip disjoint from the paint rectangle.
    Drawer.Clip = Rect(500, 500, 600, 600);
    const YContent content("abc", 0);
    content.Paint(Drawer, Rect(0, 0, 99, 49));
    EXPECT_TRUE(PaintedNames().empty());
}

TEST_F(YContentTest, TextColourAndOpacity)
{
    YContent content("abc", 0);
    YContentData& data = content.Edit();
    data.ColorIndex = -1;
    data.Color = YColor(1, 2, 3, 200);
    data.Alpha = 127;
    content.Paint(Drawer, Rect(0, 0, 99, 49));
    // ColorIndex -1 selects the record's own Color; Alpha 127 scales its alpha: (201 × 127) >> 8 =
    // 99.
    EXPECT_EQ(Drawer.CallsNamed("Text").at(0).Color, YColor(1, 2, 3, ((200 + 1) * 127) >> 8));
}

TEST_F(YContentTest, SingleLineTextMeasuresItsLongestLine)
{
    const YContent single("aa bbbb", YTextSingleLine);
    EXPECT_FALSE(single.IsMultiLine());
    // Single-line width is all seven characters, space included; wrapping width is the longest
    // word, four characters.
    EXPECT_EQ(single.GetWidth(Drawer), 70);
    const YContent wrapping("aa bbbb", 0);
    EXPECT_TRUE(wrapping.IsMultiLine());
    EXPECT_EQ(wrapping.GetWidth(Drawer), 40);
}

TEST_F(YContentTest, XmlAttributes)
{
    Drawer.SetMetric(YStdMetric::XBorderInYContent, 5);
    Drawer.SetMetric(YStdMetric::YBorderInYContent, 5);
    YXmlItem item("content");
    // The upper-case attribute name is still read as the text.
    item.SetAttribute("TEXT", "abc");
    // With both icon and bitmap given, the record ends up holding the bell icon.
    item.SetAttribute("icon", "bell");
    item.SetAttribute("bitmap", "question");
    item.SetAttribute("font", "bold");
    item.SetAttribute("alignment", "right,bottom");
    item.SetAttribute("borderx", "0");
    item.SetAttribute("spacebetweentextandbitmap", "9");
    YContent content;
    content.Edit().LoadXML(item);
    const YContentData& data = content.GetData();
    EXPECT_EQ(data.Text, YString("abc"));
    EXPECT_EQ(data.PictureKind, YContentData::PictureStdIcon);
    EXPECT_EQ(data.PictureIndex, static_cast<int32_t>(YStdIcon::Bell));
    EXPECT_EQ(data.Font, static_cast<int32_t>(YStdFont::Bold));
    EXPECT_EQ(data.Alignment, YAlignment::RightBottom);
    EXPECT_EQ(data.MinimalPictureTextSpace, 9);
    // "borderx" 0 turns the style's x border off; the y border stays the style's.
    EXPECT_EQ(content.GetSize(Drawer), Size(30, 12 + 10));

    YXmlItem bad("content");
    bad.SetAttribute("alignment", "middle");
    // An unknown alignment name throws rather than leaving a default.
    EXPECT_THROW(YContent().Edit().LoadXML(bad), YException);
}

TEST_F(YContentTest, RichTextContent)
{
    YXmlItem item("content");
    // When stml is present the record becomes a document and the plain text attribute is not used.
    item.SetAttribute("stml", "<b>ab</b> cd");
    item.SetAttribute("text", "ignored");
    YContent content;
    content.Edit().TextFlags = YTextSingleLine;
    content.Edit().LoadXML(item);
    const YContentData& data = content.GetData();
    EXPECT_EQ(data.Kind, YContentData::KindDocument);
    ASSERT_NE(data.Document, nullptr);
    EXPECT_TRUE(data.Document->IsSingleLine());
    EXPECT_FALSE(content.IsMultiLine());
    EXPECT_FALSE(content.IsEmpty());
    // Five characters "ab cd" on one line, since the single-line flag set before LoadXML reaches
    // the document.
    EXPECT_EQ(content.GetSize(Drawer), Size(50, 12));
    content.Paint(Drawer, Rect(0, 0, 99, 49));
    // The document paints in the style's text colour.
    const std::vector<Call> glyphs = Drawer.CallsNamed("AlphaMask");
    // One glyph mask per letter; the space yields none.
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].Color, YColor(10, 20, 30, 255));

    // Copies of the record own copies of the document.
    YContent copy = content;
    // Edit on the copy deep-copies the document, which keeps its one item.
    copy.Edit();
    EXPECT_NE(copy.GetData().Document.get(), content.GetData().Document.get());
    EXPECT_EQ(copy.GetData().Document->GetItemCount(), 1);

    YContent broken;
    // Unterminated markup throws.
    EXPECT_THROW(broken.Edit().SetSTMLText("<b"), YException);
}

void PaintNothing(const YContent&, YDrawer&, const YRectT<int>&) {}

TEST_F(YContentTest, APaintCallbackSizesAsNothing)
{
    Drawer.SetMetric(YStdMetric::XBorderInYContent, 3);
    Drawer.SetMetric(YStdMetric::YBorderInYContent, 3);
    YContent content;
    content.Edit().SetPaintCallback(PaintNothing);
    EXPECT_EQ(content.GetWidth(Drawer), 0);
    EXPECT_EQ(content.GetHeight(Drawer), 0);
    EXPECT_EQ(content.GetHeightForWidth(Drawer, 100, nullptr), 0);
    EXPECT_EQ(content.GetWidthForHeight(Drawer, 100), 0);
    // Painter callbacks report no size, yet GetSize still adds both y borders.
    EXPECT_EQ(content.GetSize(Drawer), Size(0, 6));
    EXPECT_FALSE(content.IsMultiLine());
}

// Tracks live instances through a shared counter; Clone makes a new painter that bumps the same
// counter, and the destructor lowers it.
class CountingPainter : public YContentPainter
{
public:
    explicit CountingPainter(int* alive) : Alive(alive) { ++*Alive; }
    ~CountingPainter() override { --*Alive; }
    YContentPainter* Clone() const override { return new CountingPainter(Alive); }
    void Paint(const YContent&, YDrawer& drawer, const YRectT<int>& rect) override
    {
        drawer.FillRectangle(rect, YColor(1, 1, 1), YColorOp::Copy);
    }
    void GetSize(const YContent&, YDrawer&, int32_t& width, int32_t& height) override
    {
        width = 7;
        height = 8;
    }
    bool IsMultiLine() const override { return true; }
    int32_t GetWidthForHeight(const YContent&, YDrawer&, int32_t) override { return 7; }
    int32_t GetHeightForWidth(const YContent&, YDrawer&, int32_t, int32_t* used) override
    {
        if (used != nullptr)
            *used = 7;
        return 8;
    }
    int32_t GetWidth(const YContent&, YDrawer&) override { return 7; }
    int32_t GetHeight(const YContent&, YDrawer&) override { return 8; }

private:
    int* Alive;
};

TEST_F(YContentTest, OwnedPaintersAreClonedWithTheRecord)
{
    int alive = 0;
    {
        YContent content;
        content.Edit().SetPainter(new CountingPainter(&alive), true);
        content.Edit().SetBorder({1, 2});
        // The painter's 7 x 8 plus borders 1 and 2 on each side gives 9 x 12; the height-for-width
        // and used width add the same borders.
        EXPECT_EQ(content.GetSize(Drawer), Size(9, 12));
        int used = 0;
        EXPECT_EQ(content.GetHeightForWidth(Drawer, 50, &used), 12);
        EXPECT_EQ(used, 9);
        EXPECT_TRUE(content.IsMultiLine());
        YContent copy = content;
        // Detaching the copy clones the owned painter, so two are alive.
        copy.Edit();
        EXPECT_EQ(alive, 2);
        copy.Paint(Drawer, Rect(0, 0, 20, 20));
        // The painter fills the paint rectangle less the borders: (0 + 1, 0 + 2, 20 - 1, 20 - 2).
        EXPECT_EQ(Drawer.CallsNamed("FillRectangle").at(0).Rect, Rect(1, 2, 19, 18));
    }
    // Destroying both handles deletes both painters.
    EXPECT_EQ(alive, 0);
}

// A copy of a record that owns its picture shares it: whichever goes first, the other still
// paints from a live bitmap (AddressSanitizer checks the reads).
TEST_F(YContentTest, CopiesShareAnOwnedPicture)
{
    for (bool copyGoesFirst : {true, false})
    {
        auto source = std::make_unique<YContent>();
        auto bitmap = std::make_unique<YBitmap>(YVector2DT<int>(8, 6));
        bitmap->Fill(YColor(1, 2, 3, 255));
        const YBitmap* picture = bitmap.get();
        source->Edit().SetOwnedBitmap(std::move(bitmap));
        auto copy = std::make_unique<YContent>(*source);
        copy->Edit();
        ASSERT_NE(&copy->GetData(), &source->GetData());
        // After detaching, both records hold the same bitmap through a shared pointer.
        EXPECT_EQ(copy->GetData().OwnedPicture.use_count(), 2);
        if (copyGoesFirst)
            copy.reset();
        else
            source.reset();
        const YContent& remaining = copyGoesFirst ? *source : *copy;
        // The remaining record still sizes to the 8 x 6 bitmap and blits it; reading its
        // bottom-right pixel proves the memory is live.
        EXPECT_EQ(remaining.GetSize(Drawer), Size(8, 6));
        remaining.Paint(Drawer, Rect(0, 0, 99, 49));
        const std::vector<Call> blits = Drawer.CallsNamed("BitBlt");
        ASSERT_FALSE(blits.empty());
        EXPECT_EQ(blits.back().Picture, picture);
        EXPECT_EQ(static_cast<const YBitmap*>(blits.back().Picture)->GetPixel(7, 5), YColor(1, 2, 3, 255));
        EXPECT_EQ(remaining.GetData().OwnedPicture.use_count(), 1);
    }
}

TEST_F(YContentTest, ClearingReleasesTheOwnedPicture)
{
    YContent content;
    content.Edit().SetOwnedBitmap(std::make_unique<YBitmap>(YVector2DT<int>(4, 4)));
    std::weak_ptr<YBitmap> watch = content.GetData().OwnedPicture;
    // Clear drops the record's reference, the only one, so the bitmap is freed and the record
    // becomes empty.
    content.Edit().Clear();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(content.IsEmpty());
}

} // namespace
