#include "YGuiTestSupport.h"

#include "foundation/core/YException.h"
#include "gui/controls/YXmlLoader.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/values/YValue.h"
#include "gui/layouts/YLayoutSide.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"
#include "tests/support/YAllocationCounter.h"

namespace
{

// Stand-ins of the standard panel and label, registered the way their own area registers them.
struct TestPanel : YRecordingControl
{
    TestPanel(YControl* parent, const YString& name) : YRecordingControl(parent, name)
    {
        SetControlType(static_cast<int>(YControlType::Panel));
    }
};

struct TestLabel : YRecordingControl
{
    // Labels start at 40 by 16, placed left-centred with a zero layout ratio, so the attributes
    // test can check that a label loaded with no attributes keeps exactly these defaults.
    TestLabel(YControl* parent, const YString& name) : YRecordingControl(parent, name, {40, 16})
    {
        SetControlType(static_cast<int>(YControlType::Static));
        SetLayoutPlacement(static_cast<int>(YAlignment::LeftCenter));
        SetLayoutRatio({0, 0});
    }
};

void RegisterTestControls()
{
    YXmlLoader::Get().RegisterControl<TestPanel>("panel");
    YXmlLoader::Get().RegisterControl<TestLabel>("label");
    // The button element maps to the plain recording control, with no type or layout defaults of
    // its own.
    YXmlLoader::Get().RegisterControl<YRecordingControl>("button");
}

// The document element of an XML text.
std::unique_ptr<YXmlItem> Parse(const std::string& text)
{
    // The text goes into a memory stream that is rewound before loading, because writing leaves
    // the position at the end. A failed parse is only recorded by EXPECT_TRUE, and the root is
    // returned anyway.
    auto root = std::make_unique<YXmlItem>();
    YMemoryStream stream;
    stream.Write(text.data(), static_cast<int>(text.size()));
    stream.Seek(0, YSeekStart);
    EXPECT_TRUE(root->LoadFromStream(stream));
    return root;
}

YXmlItem& Document(YXmlItem& root)
{
    // Loading may leave the root as an unnamed container whose first sub item is the real document
    // element; otherwise the root itself is that element.
    return root.GetName().IsEmpty() ? *root.GetSubItemAt(0) : root;
}

} // namespace

// After the nested left element closes, the test expects the second label to join the left layout,
// not top, so later controls keep going into the most recently opened layout. The panel's layouts
// appear in the order their elements occur.
TEST(YXmlLoaderTest, ASecondLabelAfterANestedLayoutGoesIntoThatLayout)
{
    RegisterTestControls();
    YControl window(nullptr, "window");
    auto root = Parse("<root><panel id=\"p\"><top><label id=\"first\"/><left><button id=\"b\"/></left>"
                      "<label id=\"second\"/></top></panel></root>");
    window.LoadChildrenXML(Document(*root), false);
    YControl* panel = window.FindControl("p");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetLayouts().size(), 2u);
    auto* top = dynamic_cast<YLayoutSide*>(panel->GetLayouts()[0]);
    auto* left = dynamic_cast<YLayoutSide*>(panel->GetLayouts()[1]);
    ASSERT_TRUE(top && left);
    EXPECT_EQ(top->GetSide(), YLayoutSide::Top);
    EXPECT_EQ(left->GetSide(), YLayoutSide::Left);
    EXPECT_EQ(top->GetControls(), std::vector<YControl*>{window.FindControl("first")});
    EXPECT_EQ(left->GetControls(), (std::vector<YControl*>{window.FindControl("b"), window.FindControl("second")}));
}

// PANEL, Left and GRID resolve like their lower-case names. The button outside any layout element
// is not placed and keeps posx and posy as its stored position.
TEST(YXmlLoaderTest, ElementNamesIgnoreCaseAndControlsOutsideLayoutsStayFree)
{
    RegisterTestControls();
    YControl window(nullptr, "window");
    auto root = Parse("<root><PANEL id=\"p\"><Left><button id=\"a\"/><button id=\"b\"/></Left>"
                      "<button id=\"free\" posx=\"5\" posy=\"6\"/><GRID columns=\"3\"/></PANEL></root>");
    window.LoadChildrenXML(Document(*root), false);
    YControl* panel = window.FindControl("p");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetLayouts().size(), 2u);
    EXPECT_EQ(panel->GetLayouts()[0]->GetControlCount(), 2);
    EXPECT_EQ(dynamic_cast<YLayoutGrid*>(panel->GetLayouts()[1])->GetColumns(), 3);
    YControl* free = window.FindControl("free");
    EXPECT_FALSE(free->GetFlag(YFlagPlaced));
    EXPECT_EQ(free->GetStoredPosition(), (YSize{5, 6}));
}

// clientlayout makes the button the window's client control and keeps it out of the left layout's
// list, which then holds only the other button.
TEST(YXmlLoaderTest, AClientLayoutControlIsNotAddedToTheLayout)
{
    RegisterTestControls();
    YControl window(nullptr, "window");
    auto root = Parse("<root><left><button id=\"client\" clientlayout=\"1\"/><button id=\"other\"/></left></root>");
    window.LoadChildrenXML(Document(*root), false);
    EXPECT_EQ(window.GetClientControl(), window.FindControl("client"));
    EXPECT_EQ(window.GetLayouts()[0]->GetControls(), std::vector<YControl*>{window.FindControl("other")});
}

// A border or ratio given on one axis leaves the other at zero, so layoutborderx 3 yields {3, 0},
// and the text "right,bottom" combines into RightBottom.
TEST(YXmlLoaderTest, AttributesSetFlagsRatiosAndCaptions)
{
    RegisterTestControls();
    YControl window(nullptr, "window");
    auto root = Parse("<root><button id=\"b\" tabstop=\"0\" layoutratiox=\"0\" layoutratioy=\"7\" layoutborderx=\"3\""
                      " layoutplacement=\"right,bottom\" caption=\"Gain\" help=\"The gain.\" plastic=\"1\"/>"
                      "<label id=\"l\"/></root>");
    window.LoadChildrenXML(Document(*root), false);
    YControl* button = window.FindControl("b");
    EXPECT_FALSE(button->GetFlag(YFlagTabStop));
    EXPECT_TRUE(button->GetFlag(YFlagPlastic));
    EXPECT_EQ(button->GetLayoutRatio(), (YSize{0, 7}));
    EXPECT_EQ(button->GetLayoutBorder(), (YSize{3, 0}));
    EXPECT_EQ(button->GetLayoutPlacement(), static_cast<int>(YAlignment::RightBottom));
    EXPECT_EQ(button->GetCaption(), YString("Gain"));
    EXPECT_EQ(button->GetCaptionType(), 2);
    EXPECT_EQ(button->GetHelp(), YString("The gain."));
    YControl* label = window.FindControl("l");
    EXPECT_EQ(label->GetLayoutRatio(), (YSize{0, 0}));
    EXPECT_EQ(label->GetLayoutPlacement(), static_cast<int>(YAlignment::LeftCenter));
}

// The button already holds "gain", yet loading "GAIN" replaces it, so comparing captions does not
// ignore letter case.
TEST(YXmlLoaderTest, ACaptionThatDiffersInLetterCaseIsStored)
{
    RegisterTestControls();
    YControl window(nullptr, "window");
    YControl* button = new YRecordingControl(&window, "b");
    button->SetText("gain", 2);
    auto root = Parse("<button caption=\"GAIN\"/>");
    button->LoadXML(Document(*root));
    EXPECT_EQ(button->GetCaption(), YString("GAIN"));
}

TEST(YXmlLoaderTest, UnknownElementsAreRefusedAndValueElementsPassed)
{
    RegisterTestControls();
    YControl window(nullptr, "window");
    auto unknown = Parse("<root><knobby id=\"k\"/></root>");
    try
    {
        // The element name "knobby" is registered nowhere, so loading has to throw before FAIL is
        // reached.
        window.LoadChildrenXML(Document(*unknown), false);
        FAIL() << "no exception";
    }
    catch (const YException& error)
    {
        // Find returns -1 when the text is absent, so this checks that the message names the
        // refused element.
        EXPECT_NE(error.GetMessage().Find("knobby"), -1);
    }
    auto values = Parse("<root><value type=\"int\"/><maxvalue type=\"int\"/></root>");
    // value and maxvalue elements are accepted even though no control is registered under those
    // names.
    EXPECT_NO_THROW(window.LoadChildrenXML(Document(*values), false));
}

TEST(YXmlLoaderTest, BadAttributesOfLayoutsAndControlsThrow)
{
    RegisterTestControls();
    YControl window(nullptr, "window");
    // Both too many and zero grid columns are rejected, as is a placement word the loader does not
    // know.
    for (const char* text : {"<root><grid columns=\"33\"/></root>", "<root><grid columns=\"0\"/></root>",
                             "<root><button layoutplacement=\"middle\"/></root>"})
    {
        auto root = Parse(text);
        EXPECT_THROW(window.LoadChildrenXML(Document(*root), false), YException) << text;
    }
}

// Target names match without regard to case. The space attribute of a control with a side target
// ends up as its layout item data, 3 here.
TEST(YXmlLoaderTest, CornerTargetsIgnoreCaseAndNeedAName)
{
    RegisterTestControls();
    YControl window(nullptr, "window");
    auto root =
        Parse("<root><corner><button id=\"c\" target=\"CORNER1\"/><button id=\"l\" target=\"Left\" space=\"3\"/>"
              "</corner></root>");
    window.LoadChildrenXML(Document(*root), false);
    EXPECT_TRUE(window.FindControl("c")->GetFlag(YFlagPlaced));
    EXPECT_EQ(window.FindControl("l")->GetLayoutItemData(), 3);
    for (const char* text :
         {"<root><corner><button/></corner></root>", "<root><corner><button target=\"middle\"/></corner></root>"})
    {
        // Each bad text loads into a fresh control, so nothing left over from an earlier load can
        // affect whether it throws.
        YControl other(nullptr, "other");
        auto bad = Parse(text);
        EXPECT_THROW(other.LoadChildrenXML(Document(*bad), false), YException) << text;
    }
}

TEST(YXmlLoaderTest, ValueElementsCreateTheValueOfTheirType)
{
    // The type attribute matches without regard to case. An unknown type yields nullptr rather
    // than an exception, while a missing type throws.
    auto known = Parse("<value type=\"INT\"/>");
    std::unique_ptr<YValue> value(YXmlLoader::CreateValue(Document(*known)));
    EXPECT_NE(value, nullptr);
    auto unknown = Parse("<value type=\"nosuchtype\"/>");
    EXPECT_EQ(YXmlLoader::CreateValue(Document(*unknown)), nullptr);
    auto missing = Parse("<value/>");
    EXPECT_THROW(YXmlLoader::CreateValue(Document(*missing)), YException);
}

TEST_F(YGuiTest, ExtremeNumbersInADescriptionNeitherOverflowNorExhaustMemory)
{
    RegisterTestControls();
    YWindow window(nullptr, "extreme", "Extreme");
    window.SetFlag(YFlagAutoSaveState, false);
    // Values at the limits of int, or beyond them, appear in spans, sizes, borders, ratios and
    // spacing. The window must still show with a positive size, and a grid of two billion rows is
    // refused outright.
    auto root = Parse("<root><grid columns=\"2\" layoutspace=\"2147483647\"><button hspan=\"2147483647\""
                      " sizex=\"99999999999\" minclientsizey=\"2147483647\" layoutborderx=\"-2147483648\"/>"
                      "<button vspan=\"-5\" layoutratiox=\"2147483647\" posx=\"-99999999999\"/></grid>"
                      "<left deflayoutborderx=\"2147483647\"><button space=\"2147483647\"/></left></root>");
    window.LoadChildrenXML(Document(*root), false);
    window.ShowWindow();
    // Pumping processes the pending messages, so layout has run before the size is read.
    System->Pump();
    YSize size = window.GetSize();
    EXPECT_GT(size.x, 0);
    EXPECT_GT(size.y, 0);
    auto rows = Parse("<root><grid rows=\"2000000000\"/></root>");
    EXPECT_THROW(window.LoadChildrenXML(Document(*rows), false), YException);
}

// Tearing a description of many labels down takes linear time: the layout lets go of its
// controls at once, and each label leaves its parent's list from the end, with no list
// reallocated for each control.
TEST(YXmlLoaderTest, ManyLabelsAreTornDownWithoutWorkForEachOneLeft)
{
    RegisterTestControls();
    constexpr int Count = 50000;
    std::string text = "<root><top>";
    for (int i = 0; i < Count; i++)
        text += "<label/>";
    text += "</top></root>";
    auto root = Parse(text);
    auto window = std::make_unique<YControl>(nullptr, "window");
    window->LoadChildrenXML(Document(*root), false);
    ASSERT_EQ(window->GetChildCount(), Count);
    ASSERT_EQ(window->GetLayouts()[0]->GetControlCount(), Count);
    // The counter starts only after loading, so it counts just the allocations made during
    // teardown. A bound of Count / 10, 5000 here, is far below one allocation per label.
    YAllocationCounter counter;
    window.reset();
    EXPECT_LT(counter.GetCount(), Count / 10);
}

// A control removed from the middle of a layout leaves the others in their order.
TEST(YXmlLoaderTest, AControlDeletedAloneLeavesItsLayoutInOrder)
{
    RegisterTestControls();
    YControl window(nullptr, "window");
    auto root = Parse("<root><top><label id=\"a\"/><label id=\"b\"/><label id=\"c\"/></top></root>");
    window.LoadChildrenXML(Document(*root), false);
    YControl* a = window.FindControl("a");
    YControl* c = window.FindControl("c");
    // Deleting a child directly removes it both from its layout and from the parent's child list,
    // and the remaining entries keep their order.
    delete window.FindControl("b");
    EXPECT_EQ(window.GetLayouts()[0]->GetControls(), (std::vector<YControl*>{a, c}));
    EXPECT_EQ(window.GetChildCount(), 2);
    EXPECT_EQ(window.GetChild(0), a);
    EXPECT_EQ(window.GetChild(1), c);
}

// A vertical span reaches no further than a grid may have rows, and placing measures the rows it
// covers at once: beside a column of plain labels, each label of the first column, spanning
// "all" rows, reaches down as far as the rows it may cover.
TEST_F(YGuiTest, GridSpansAreClampedToTheGridsExtent)
{
    RegisterTestControls();
    constexpr int Count = 20000;
    std::string text = "<root><grid columns=\"2\">";
    for (int i = 0; i < Count; i++)
        text += "<label vspan=\"32767\"/><label/>";
    text += "</grid></root>";
    auto root = Parse(text);
    YWindow window(nullptr, "grid", "Grid");
    window.SetFlag(YFlagAutoSaveState, false);
    window.LoadChildrenXML(Document(*root), false);
    auto* grid = dynamic_cast<YLayoutGrid*>(window.GetLayouts()[0]);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetRowCount(), Count);
    for (int row : {0, Count / 2, Count - 1})
        EXPECT_EQ(YLayoutGrid::GetVerticalSpan(grid->GetControlAt(0, row)), YLayoutGrid::MaximalRows) << row;
    window.ShowWindow();
    System->Pump();
    // The labels sit centred in the rows they span; the plain labels fill their rows.
    const auto rect = [&](int column, int row) { return grid->GetControlAt(column, row)->GetRectInParent(); };
    // The plain labels in column 1 fill their rows, so the midpoint from the top of the first row
    // to the bottom of the last gives the centre of the covered rows. The tolerance of 1 allows
    // for integer halving.
    const auto spanCentre = [&](int first, int last) { return (rect(1, first).y1 + rect(1, last).y2) / 2; };
    const auto centre = [&](int row) { return (rect(0, row).y1 + rect(0, row).y2) / 2; };
    const int span = YLayoutGrid::MaximalRows;
    for (int row : {0, 1, Count / 2})
        EXPECT_NEAR(centre(row), spanCentre(row, row + span - 1), 1) << row;
    // Near the bottom a span is cut off at the last row: from row Count - 10 it covers only the
    // rows through Count - 1, and the label in the last row covers that row alone.
    EXPECT_NEAR(centre(Count - 10), spanCentre(Count - 10, Count - 1), 1);
    EXPECT_NEAR(centre(Count - 1), spanCentre(Count - 1, Count - 1), 1);
}
