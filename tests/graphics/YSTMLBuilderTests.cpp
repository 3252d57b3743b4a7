/*
 * Checks that parsing markup into a YSTML document builds the expected tree: paragraphs made of
 * styled runs, table rows holding cells, inline pictures and block objects. Each test hands markup
 * to the YSTML constructor or to SetText, then walks the result through GetItem and GetItemCount.
 * Small helpers cast items to paragraphs or rows and flatten a paragraph's runs into
 * "text/font/colour" strings, so one assertion can compare a paragraph's whole styling. The last
 * tests cover copying, the row nesting limit, malformed markup throwing YException, and a seeded
 * random mix of markup fragments.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "graphics/stml/YSTML.h"
#include "graphics/stml/YSTMLObjects.h"
#include "graphics/stml/YSTMLParagraph.h"
#include "graphics/stml/YSTMLTable.h"
#include "tests/graphics/StyledRecordingDrawer.h"

namespace
{

// Returns nullptr when the item at that index is not a paragraph; tests that dereference the
// result rely on the item count and kind they asserted first.
YSTMLParagraph* ParagraphAt(const YSTMLContainer& container, int index)
{
    return dynamic_cast<YSTMLParagraph*>(container.GetItem(index));
}

// Returns nullptr for any item that is not a row; the nesting test uses that nullptr to stop
// descending.
YSTMLTableRow* RowAt(const YSTMLContainer& container, int index)
{
    return dynamic_cast<YSTMLTableRow*>(container.GetItem(index));
}

// The runs of a paragraph as "text/font/colour" entries, skipping empty runs.
std::vector<std::string> Runs(const YSTMLParagraph& paragraph)
{
    // Skipping empty runs makes the expected lists independent of any zero-length runs the builder
    // leaves at tag boundaries.
    std::vector<std::string> runs;
    for (int i = 0; i < paragraph.GetRunCount(); i++)
    {
        const YSTMLRun& run = paragraph.GetRun(i);
        if (run.Text.IsEmpty())
            continue;
        // Font and Color are integer indices where -1 means the default style, so a bold word
        // becomes "word/1/-1".
        runs.push_back(run.Text.ToStdString() + "/" + std::to_string(run.Font) + "/" + std::to_string(run.Color));
    }
    return runs;
}

using Strings = std::vector<std::string>;

// The baseline that the other tests compare against: default font and colour -1, full opacity 255,
// not inverted, and justified alignment.
TEST(YSTMLBuilderTest, PlainTextIsOneJustifiedParagraphInTheDefaultStyle)
{
    const YSTML document("Hello world");
    ASSERT_EQ(document.GetItemCount(), 1);
    const YSTMLParagraph* paragraph = ParagraphAt(document, 0);
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->Flags, YSTMLParagraph::AlignJustify);
    ASSERT_EQ(paragraph->GetRunCount(), 1);
    const YSTMLRun& run = paragraph->GetRun(0);
    EXPECT_EQ(run.Text, YString("Hello world"));
    EXPECT_EQ(run.Font, -1);
    EXPECT_EQ(run.Color, -1);
    EXPECT_EQ(run.Opacity, 255);
    EXPECT_FALSE(run.Inverted);
}

TEST(YSTMLBuilderTest, LeadingBlanksAreTrimmedAndABoldTagRestylesTheWaitingRun)
{
    // The bold tag arrives before any text, so it restyles the single run that "word" then fills,
    // and no empty leading run is counted.
    const YSTML document("   <b>word");
    ASSERT_EQ(document.GetItemCount(), 1);
    const YSTMLParagraph* paragraph = ParagraphAt(document, 0);
    ASSERT_EQ(paragraph->GetRunCount(), 1);
    EXPECT_EQ(Runs(*paragraph), Strings({"word/1/-1"}));
}

// One markup string paired with its expected run strings, in the format Runs produces.
struct StyleCase
{
    const char* Markup;
    Strings Runs;
};

TEST(YSTMLBuilderTest, StyleTagsPushAndPopTheirStacks)
{
    // From these cases the font indices are b 1, i 2, s 3 and l1 to l4 as 4 to 7, and the colours
    // are cd 0, cred 2, cgreen 3 and cblue 4. Tag names ignore case, extra closing tags on an
    // empty stack change nothing, and fonts and colours keep separate stacks, so </l2> leaves red
    // in place.
    const StyleCase cases[] = {
        {"<b>a</b></b></b>b", {"a/1/-1", "b/-1/-1"}},
        {"<i>a<B>b</b>c</I>d", {"a/2/-1", "b/1/-1", "c/2/-1", "d/-1/-1"}},
        {"<l2><cred>a</l2>b</cred>c", {"a/5/2", "b/-1/2", "c/-1/-1"}},
        // Pops need not match their pushes: a closing font tag pops whatever font is on top.
        {"<s><cblue>a</normal>b", {"a/3/4", "b/-1/4"}},
        {"<cgreen><cd>a</cd>b", {"a/-1/0", "b/-1/3"}},
        {"<l1>a<l3>b<l4>c", {"a/4/-1", "b/6/-1", "c/7/-1"}},
    };
    for (const StyleCase& c : cases)
    {
        const YSTML document(c.Markup);
        // Streaming the markup into the failure message identifies which case broke.
        ASSERT_EQ(document.GetItemCount(), 1) << c.Markup;
        EXPECT_EQ(Runs(*ParagraphAt(document, 0)), c.Runs) << c.Markup;
    }
}

TEST(YSTMLBuilderTest, AlphaAndInvertedColourTags)
{
    // value=120 pushes 120, a bare <alpha> pushes 255, and each </alpha> pops one level. The runs
    // a to d therefore read 120, 255, 120, 255, and <ci> inverts only e.
    const YSTML document("<alpha value=120>a<alpha>b</alpha>c</alpha>d<ci>e</ci>f");
    const YSTMLParagraph& paragraph = *ParagraphAt(document, 0);
    std::vector<int> opacities;
    std::vector<bool> inverted;
    for (int i = 0; i < paragraph.GetRunCount(); i++)
    {
        if (paragraph.GetRun(i).Text.IsEmpty())
            continue;
        opacities.push_back(paragraph.GetRun(i).Opacity);
        inverted.push_back(paragraph.GetRun(i).Inverted);
    }
    EXPECT_EQ(opacities, std::vector<int>({120, 255, 120, 255, 255, 255}));
    EXPECT_EQ(inverted, std::vector<bool>({false, false, false, false, true, false}));
}

TEST(YSTMLBuilderTest, AlignmentTagsStartParagraphsAndTheAlignmentStays)
{
    // Expected items: "centred", then "after" (still centred), then "r" (right and single-line),
    // then "p". The last one keeps right alignment but not the single-line flag of the tag that
    // closed.
    const YSTML document("<center>centred</center>after<right singleline=1>r</right><p>p");
    ASSERT_EQ(document.GetItemCount(), 4);
    EXPECT_EQ(ParagraphAt(document, 0)->Flags, YSTMLParagraph::AlignCenter);
    // Text after the closing tag starts a new paragraph that is still centred.
    EXPECT_EQ(ParagraphAt(document, 1)->Flags, YSTMLParagraph::AlignCenter);
    EXPECT_EQ(Runs(*ParagraphAt(document, 1)), Strings({"after/-1/-1"}));
    EXPECT_EQ(ParagraphAt(document, 2)->Flags, YSTMLParagraph::AlignRight | YSTMLParagraph::SingleLine);
    EXPECT_EQ(ParagraphAt(document, 3)->Flags, YSTMLParagraph::AlignRight);
}

TEST(YSTMLBuilderTest, ASingleLineDocumentMakesSingleLineParagraphs)
{
    // The second constructor argument makes single-line the default for every paragraph, and
    // singleline=0 on <p> switches it off for that paragraph only.
    const YSTML document("a<p singleline=0>b", true);
    ASSERT_EQ(document.GetItemCount(), 2);
    EXPECT_EQ(ParagraphAt(document, 0)->Flags, YSTMLParagraph::AlignJustify | YSTMLParagraph::SingleLine);
    EXPECT_EQ(ParagraphAt(document, 1)->Flags, YSTMLParagraph::AlignJustify);
}

TEST(YSTMLBuilderTest, HeadersLeaveABlankLineAndUseTheLargeFonts)
{
    const YSTML document("intro<header1>Title</header1>body");
    // intro, blank, title, then two paragraphs after the header (the first stays empty).
    ASSERT_EQ(document.GetItemCount(), 5);
    EXPECT_EQ(Runs(*ParagraphAt(document, 0)), Strings({"intro/-1/-1"}));
    EXPECT_TRUE(Runs(*ParagraphAt(document, 1)).empty());
    // The header text uses font 4, the same index that <l1> gives in the style cases.
    EXPECT_EQ(Runs(*ParagraphAt(document, 2)), Strings({"Title/4/-1"}));
    EXPECT_TRUE(Runs(*ParagraphAt(document, 3)).empty());
    EXPECT_EQ(Runs(*ParagraphAt(document, 4)), Strings({"body/-1/-1"}));
}

TEST(YSTMLBuilderTest, TagSetsReplayTheirTags)
{
    const YSTML document("<tagset name=\"name\"><b><cred></tagset>"
                         "<tagset name=\"reference\"><cred><i></tagset>"
                         "<name>bold red</name> plain <reference>ref</reference> end");
    // Each definition counts once, whether or not it is used later.
    EXPECT_EQ(document.GetTagSetCount(), 2);
    ASSERT_EQ(document.GetItemCount(), 1);
    // The replayed closing tags pop the colour, then the font (and the reverse for "reference").
    EXPECT_EQ(Runs(*ParagraphAt(document, 0)), Strings({"bold red/1/2", " plain /-1/-1", "ref/2/2", " end/-1/-1"}));
}

TEST(YSTMLBuilderTest, ATagSetThatRefersToItselfStopsReplaying)
{
    // The self-referencing set and the pair a and bb that refer to each other must end replay
    // rather than recurse without end, and the document must still build.
    const YSTML document("<tagset name=loop><b><loop><loop><loop></tagset><loop>x</loop>y"
                         "<tagset name=a><b><bb></tagset><tagset name=bb><i><a></tagset><a>z");
    ASSERT_EQ(document.GetItemCount(), 1);
    const Strings runs = Runs(*ParagraphAt(document, 0));
    // Three runs come out: x, y and z. Only x's style and z's text are pinned down, which leaves
    // the fonts produced by the cut-off replays unchecked.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], "x/1/-1");
    EXPECT_EQ(runs[2].substr(0, 2), "z/");
}

TEST(YSTMLBuilderTest, HelpTextWithUserTagsAndAnInlineIcon)
{
    const YSTML document("<tagset name=\"name\"><b><cred></tagset><tagset name=\"control\"><cgreen></tagset>"
                         "<name><img icon=presets /> Presets button</name> displays a window. Hold "
                         "<control>Ctrl</control> to load a random preset.");
    ASSERT_EQ(document.GetItemCount(), 1);
    const YSTMLParagraph& paragraph = *ParagraphAt(document, 0);
    // The picture occupies a run holding one blank that carries the surrounding name style, hence
    // " /1/2". The next run starts with the blank written after "/>".
    EXPECT_EQ(Runs(paragraph), Strings({" /1/2", " Presets button/1/2", " displays a window. Hold /-1/-1", "Ctrl/-1/3",
                                        " to load a random preset./-1/-1"}));
    // Keeps the last run that holds an object; this markup contains only one picture.
    const YSTMLImage* image = nullptr;
    for (int i = 0; i < paragraph.GetRunCount(); i++)
        if (paragraph.GetRun(i).Object != nullptr)
            image = dynamic_cast<const YSTMLImage*>(paragraph.GetRun(i).Object.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Kind, YSTMLImage::StdIcon);
    EXPECT_EQ(image->Value, static_cast<int32_t>(YStdIcon::Presets));
}

TEST(YSTMLBuilderTest, ACellOutsideARowIsIgnored)
{
    // The cell tag has no row to belong to, so it is dropped and its text lands in an ordinary
    // paragraph.
    const YSTML document("<td>text</td>");
    ASSERT_EQ(document.GetItemCount(), 1);
    EXPECT_EQ(Runs(*ParagraphAt(document, 0)), Strings({"text/-1/-1"}));
}

TEST(YSTMLBuilderTest, RowsHoldCellsAndTextAfterARowIsANewParagraph)
{
    // padding, cellspaces and border are read as decimals, borderalpha as hexadecimal (0x80), and
    // height=100% as a percentage. The <img> and "lost" sit between cells, outside any cell.
    const YSTML document("<tr padding=3 cellspaces=4 border=1 borderalpha=80 height=100%>"
                         "<td width=30% valign=bottom padding=5 autosize=1 fillalpha=ff>a</td>"
                         "<td width=MaxStdIconSizeX fillalpha=100>b</td>"
                         "<img number=1>lost</tr>after");
    // Two items: the row, and the paragraph holding "after".
    ASSERT_EQ(document.GetItemCount(), 2);
    const YSTMLTableRow* row = RowAt(document, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Padding, 3);
    EXPECT_EQ(row->CellSpaces, 4);
    EXPECT_EQ(row->Border, 1);
    EXPECT_EQ(row->BorderOpacity, 0x80);
    EXPECT_EQ(row->Height.Kind, YSTMLSize::Percent);
    EXPECT_EQ(row->Height.Value, 100);
    ASSERT_EQ(row->GetCellCount(), 2);
    const YSTMLTableCell* first = row->GetCell(0);
    EXPECT_EQ(first->Width.Kind, YSTMLSize::Percent);
    EXPECT_EQ(first->Width.Value, 30);
    // valign=bottom is stored as 2, the same value that a picture's valign=bottom and align=right
    // produce.
    EXPECT_EQ(first->VerticalPlacement, 2);
    EXPECT_EQ(first->Padding, 5);
    EXPECT_TRUE(first->Autosize);
    // fillalpha=ff gives 255.
    EXPECT_EQ(first->FillOpacity, 255);
    const YSTMLTableCell* second = row->GetCell(1);
    // A width that names a standard metric stores kind StdMetric together with the metric's
    // identifier instead of a number.
    EXPECT_EQ(second->Width.Kind, YSTMLSize::StdMetric);
    EXPECT_EQ(second->Width.Metric, static_cast<int32_t>(YStdMetric::MaxStdIconSizeX));
    // "fillalpha" is hexadecimal and keeps the low byte: 0x100 gives 0.
    EXPECT_EQ(second->FillOpacity, 0);
    // The picture and text between the cells went nowhere.
    ASSERT_EQ(second->GetItemCount(), 1);
    EXPECT_EQ(Runs(*ParagraphAt(*second, 0)), Strings({"b/-1/-1"}));
    EXPECT_EQ(Runs(*ParagraphAt(document, 1)), Strings({"after/-1/-1"}));
}

TEST(YSTMLBuilderTest, ListRowsShowABulletAndHoldTheTextInTheSecondCell)
{
    // Each <li> becomes a row of its own, so three list items give three document items.
    const YSTML document("<li size=1>first</li><li>second</li><li size=7>third</li>");
    ASSERT_EQ(document.GetItemCount(), 3);
    // size=1 gives Bullet1, a missing size gives Bullet2, and size=7 gives Bullet3.
    const YStdIcon bullets[] = {YStdIcon::Bullet1, YStdIcon::Bullet2, YStdIcon::Bullet3};
    const char* texts[] = {"first/-1/-1", "second/-1/-1", "third/-1/-1"};
    for (int i = 0; i < 3; i++)
    {
        const YSTMLTableRow* row = RowAt(document, i);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->GetCellCount(), 2);
        const YSTMLTableCell* bullet = row->GetCell(0);
        // The bullet cell sizes itself to the picture, while the text cell at index 1 is not
        // autosized and so takes the remaining width.
        EXPECT_TRUE(bullet->Autosize);
        EXPECT_EQ(bullet->VerticalPlacement, 1);
        EXPECT_EQ(bullet->Padding, 2);
        ASSERT_EQ(bullet->GetItemCount(), 1);
        const auto* image = dynamic_cast<const YSTMLImage*>(bullet->GetItem(0));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Value, static_cast<int32_t>(bullets[i]));
        EXPECT_FALSE(row->GetCell(1)->Autosize);
        EXPECT_EQ(Runs(*ParagraphAt(*row->GetCell(1), 0)), Strings({texts[i]}));
    }
}

TEST(YSTMLBuilderTest, PicturesTakeOnePositionOfTheParagraph)
{
    // The picture splits the text into "ab", a one-blank picture run, and "cd".
    const YSTML document("ab<img number=7 width=20 height=50% align=right valign=bottom>cd");
    const YSTMLParagraph& paragraph = *ParagraphAt(document, 0);
    EXPECT_EQ(Runs(paragraph), Strings({"ab/-1/-1", " /-1/-1", "cd/-1/-1"}));
    const auto* image = dynamic_cast<const YSTMLImage*>(paragraph.GetRun(1).Object.get());
    ASSERT_NE(image, nullptr);
    // number=7 makes a Registered picture whose value is the number; it is looked up with
    // FindImage at paint time.
    EXPECT_EQ(image->Kind, YSTMLImage::Registered);
    EXPECT_EQ(image->Value, 7);
    EXPECT_EQ(image->Width.Value, 20);
    EXPECT_EQ(image->Height.Kind, YSTMLSize::Percent);
    // align=right and valign=bottom both map to 2.
    EXPECT_EQ(image->HorizontalPlacement, 2);
    EXPECT_EQ(image->VerticalPlacement, 2);
}

TEST(YSTMLBuilderTest, PictureIdentifiersAreFourCharacterCodes)
{
    // A picture id is packed into an int32 value, with the first character in the low byte.
    const YSTML document("<img id=abcde><img id=\"\"><img bitmap=question>");
    const YSTMLParagraph& paragraph = *ParagraphAt(document, 0);
    std::vector<const YSTMLImage*> images;
    for (int i = 0; i < paragraph.GetRunCount(); i++)
        if (paragraph.GetRun(i).Object != nullptr)
            images.push_back(dynamic_cast<const YSTMLImage*>(paragraph.GetRun(i).Object.get()));
    ASSERT_EQ(images.size(), 3u);
    // The worked packing: 'a' sits in bits 0 to 7 and 'd' in bits 24 to 31, and the fifth
    // character 'e' is dropped.
    EXPECT_EQ(images[0]->Value, 'a' | 'b' << 8 | 'c' << 16 | 'd' << 24);
    EXPECT_EQ(images[1]->Value, 0);
    // bitmap= selects a standard bitmap by name rather than a registered picture.
    EXPECT_EQ(images[2]->Kind, YSTMLImage::StdBitmap);
    EXPECT_EQ(images[2]->Value, static_cast<int32_t>(YStdBitmap::Question));
}

TEST(YSTMLBuilderTest, BlockObjectsReadTheirAttributes)
{
    // Block objects become document items of their own, not runs, so the document holds the
    // paragraph "text", the line, the rectangle, the indicator, and the paragraph "after".
    const YSTML document("text<hline size=3 color=red alpha=300 hspace=2 vspace=-1>"
                         "<rectangle color=00FF0080 bordercolor=112233>"
                         "<indicator value=0.75 min=-1 max=2.5 middle=0.5 color=0000FF>after");
    ASSERT_EQ(document.GetItemCount(), 5);
    const auto* line = dynamic_cast<const YSTMLLine*>(document.GetItem(1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Thickness, 3);
    EXPECT_EQ(line->Color, static_cast<int32_t>(YStdColor::Red));
    // Opacity keeps only the low byte: 300 & 0xFF = 44.
    EXPECT_EQ(line->Opacity, 300 & 0xFF);
    EXPECT_EQ(line->HorizontalSpace, 2);
    EXPECT_EQ(line->VerticalSpace, -1);
    const auto* rectangle = dynamic_cast<const YSTMLRectangle*>(document.GetItem(2));
    ASSERT_NE(rectangle, nullptr);
    // A hex colour reads as RRGGBBAA, so 00FF0080 is green at alpha 128; six digits, as in 112233,
    // give full alpha 255.
    EXPECT_EQ(rectangle->Color, YColor(0, 255, 0, 128));
    EXPECT_EQ(rectangle->BorderColor, YColor(0x11, 0x22, 0x33, 255));
    const auto* indicator = dynamic_cast<const YSTMLIndicator*>(document.GetItem(3));
    ASSERT_NE(indicator, nullptr);
    // Indicator values are parsed as doubles, and negative and fractional values are accepted.
    EXPECT_DOUBLE_EQ(indicator->Value, 0.75);
    EXPECT_DOUBLE_EQ(indicator->Minimum, -1);
    EXPECT_DOUBLE_EQ(indicator->Maximum, 2.5);
    EXPECT_DOUBLE_EQ(indicator->Middle, 0.5);
    EXPECT_EQ(indicator->Color, YColor(0, 0, 255, 255));
    EXPECT_EQ(Runs(*ParagraphAt(document, 4)), Strings({"after/-1/-1"}));
}

TEST(YSTMLBuilderTest, CopiesCloneTheItemsButNotTheTagSets)
{
    YSTML original("<tagset name=n><b></tagset><tr><td>cell</td></tr><n>x<img number=3>");
    YBitmap picture(YVector2DT<int>(2, 2));
    // The bitmap is registered under number 3 after parsing; the document keeps only the pointer,
    // so the bitmap must outlive it.
    ASSERT_TRUE(original.AddImage(3, &picture));
    const YSTML copy(original);
    // Tag sets are used only during parsing and are not copied; the items are cloned as separate
    // objects, while the registered picture table keeps pointing at the same bitmap.
    EXPECT_EQ(copy.GetTagSetCount(), 0);
    ASSERT_EQ(copy.GetItemCount(), 2);
    EXPECT_NE(copy.GetItem(0), original.GetItem(0));
    EXPECT_EQ(Runs(*ParagraphAt(*RowAt(copy, 0)->GetCell(0), 0)), Strings({"cell/-1/-1"}));
    EXPECT_EQ(Runs(*ParagraphAt(copy, 1)), Runs(*ParagraphAt(original, 1)));
    EXPECT_EQ(copy.FindImage(3), &picture);
}

TEST(YSTMLBuilderTest, RowsNestOnlySoDeep)
{
    std::string markup;
    // Each step opens a row and an autosize cell without closing them, so every later row would
    // nest one level deeper.
    for (int i = 0; i < 40; i++)
        markup += "<tr><td autosize=1>" + std::to_string(i) + " ";
    YSTML document(YString::InitCopy(markup.c_str()));
    // Eight rows, each cell holding its number and the next row; the deeper ones added only their
    // text to the innermost cell.
    const YSTMLContainer* container = &document;
    int depth = 0;
    // Descends through the last item of each container while that item is a row, entering the
    // row's first cell. The loop ends at the first container whose last item is not a row.
    while (const YSTMLTableRow* row = RowAt(*container, container->GetItemCount() - 1))
    {
        container = row->GetCell(0);
        depth++;
    }
    EXPECT_EQ(depth, YSTML::MaxRowDepth);
    ASSERT_EQ(container->GetItemCount(), 1);
    const Strings runs = Runs(*ParagraphAt(*container, 0));
    ASSERT_EQ(runs.size(), 1u);
    // The innermost cell starts with its own number 7 and then collects the numbers of the rows
    // that could not nest, up to "38 39". The blank after 39 does not appear in the run.
    EXPECT_EQ(runs[0].substr(0, 4), "7 8 ");
    EXPECT_NE(runs[0].find(" 38 39/-1/-1"), std::string::npos);
    // Every level measures its autosize cell twice: still quick at the deepest nesting.
    StyledRecordingDrawer drawer;
    EXPECT_GT(document.GetWidthForHeight(drawer, 100, 0), 0);
    document.Paint(drawer, YRectT<int>(0, 0, 299, 199), false, 0, YColor());
}

TEST(YSTMLBuilderTest, MalformedMarkupThrowsAndKeepsWhatWasBuilt)
{
    YSTML document;
    // The exception leaves the paragraph built before the broken tag in place, including its
    // trailing blank.
    EXPECT_THROW(document.SetText("kept <b x"), YException);
    ASSERT_EQ(document.GetItemCount(), 1);
    EXPECT_EQ(Runs(*ParagraphAt(document, 0)), Strings({"kept /-1/-1"}));
    // A lone '<', an unterminated closing tag, an attribute without a name, a character after '/',
    // and an unterminated quoted value.
    for (const char* markup : {"<", "a</b", "<b =1>", "<b/x>", "<img a=\"unterminated>"})
        EXPECT_THROW(YSTML{markup}, YException) << markup;
}

// Random markup made of the language's own fragments: parsing gives a document or a YException,
// and whatever was built can be copied.
TEST(YSTMLBuilderTest, RandomMarkupParsesOrThrowsAYException)
{
    // Fragments include partial tags, bare attributes, extreme and invalid values, entities,
    // comments and CDATA, so random joins produce both valid and broken markup.
    const std::vector<std::string> fragments = {"<b>",
                                                "</b>",
                                                "<i>",
                                                "</i>",
                                                "<cred>",
                                                "</cred>",
                                                "<ci>",
                                                "</ci>",
                                                "<alpha value=",
                                                "</alpha>",
                                                "<center>",
                                                "</center>",
                                                "<p singleline=1>",
                                                "</p>",
                                                "<header1>",
                                                "</header1>",
                                                "<tr",
                                                " height=50%",
                                                " cellspaces=-3",
                                                ">",
                                                "</tr>",
                                                "<td",
                                                " width=0%",
                                                " width=250%",
                                                " autosize=1",
                                                " padding=-40",
                                                "</td>",
                                                "<li size=",
                                                "</li>",
                                                "<img",
                                                " number=0",
                                                " icon=bullet1",
                                                " id=",
                                                " width=MaxStdIconSizeX",
                                                "/>",
                                                "<hline",
                                                "<rectangle",
                                                "<indicator",
                                                " min=1 max=1",
                                                " value=nan",
                                                "<tagset name=t>",
                                                "</tagset>",
                                                "<t>",
                                                "</t>",
                                                "<tagset name=t><t><t></tagset>",
                                                "text",
                                                " ",
                                                "\n",
                                                "&amp;",
                                                "&#10;",
                                                "\"",
                                                "=",
                                                "/",
                                                "<",
                                                "<!-- c -->",
                                                "<![CDATA[ x ]]>"};
    // The fixed seed makes every run use the same 2000 documents, so a failure can be reproduced.
    std::mt19937 random(1234);
    int parsed = 0;
    int rejected = 0;
    for (int round = 0; round < 2000; round++)
    {
        std::string markup;
        // Between 1 and 40 fragments per document.
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; i++)
            markup += fragments[random() % fragments.size()];
        try
        {
            YSTML document(YString::InitCopy(markup.c_str()));
            // Copying runs only on documents that parsed, and it exercises cloning of whatever
            // items were built.
            const YSTML copy(document);
            parsed++;
        }
        catch (const YException&)
        {
            rejected++;
        }
    }
    // Requiring both outcomes confirms that the fragment mix actually reaches both the success
    // path and the failure path.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(rejected, 0);
}

} // namespace
