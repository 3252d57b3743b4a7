/*
 * Builds a window from an XML description that nests docked top, left and bottom parts, a vertical
 * stack and a grid, renders it offscreen, saves the picture as a PNG and checks rectangles and
 * pixels in it. Three small control types are registered with the XML loader under element names
 * so that the description can create them. ParseInto turns the text into an item tree, and PixelAt
 * reads one pixel of the rendered bitmap. The test registers the types before LoadXML and pumps
 * the system before it fetches the bitmap.
 */
#include "YGuiTestSupport.h"

#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YXmlLoader.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// A control typed as a panel with nothing else of its own; the XML attributes give it its sizes
// and layouts.
struct RenderPanel : YControl
{
    RenderPanel(YControl* parent, const YString& name) : YControl(parent, name)
    {
        SetControlType(static_cast<int>(YControlType::Panel));
    }
};

// A control of a given content size that fills a disc in its middle.
struct RenderKnob : YControl
{
    RenderKnob(YControl* parent, const YString& name) : YControl(parent, name)
    {
        SetControlType(static_cast<int>(YControlType::Knob));
    }
    // Fixed 40x40 content size; the grid can still give a knob more room, and k4, which spans two
    // of the three columns, must come out wider than k5.
    void GetContentSize(int& w, int& h) override
    {
        w = 40;
        h = 40;
    }
    // The radius is half the smaller side minus 4, so a 40x40 knob gets a disc of radius 16
    // centred at (20,20); the test expects this colour at the centre of k4.
    void Paint(YDrawer& drawer) override
    {
        YSize size = GetEffectiveSize();
        drawer.FillCircle({size.x / 2, size.y / 2}, std::min(size.x, size.y) / 2 - 4, YColor(230, 150, 40),
                          YColorOp::Copy);
    }
};

struct RenderLabel : YControl
{
    RenderLabel(YControl* parent, const YString& name) : YControl(parent, name)
    {
        SetControlType(static_cast<int>(YControlType::Static));
        // Left-centre placement and a 0,0 ratio are only defaults; the XML can override them, as
        // the status label does with layoutratiox.
        SetLayoutPlacement(static_cast<int>(YAlignment::LeftCenter));
        SetLayoutRatio({0, 0});
    }
    void GetContentSize(int& w, int& h) override
    {
        w = 60;
        h = 16;
    }
};

// Writes the text into a memory stream and rewinds it so that loading reads from the start. If the
// root item has no name, the parsed document sits below it and its first sub item (the window
// element) is returned; otherwise the root itself is.
YXmlItem& ParseInto(YXmlItem& root, const std::string& text)
{
    YMemoryStream stream;
    stream.Write(text.data(), static_cast<int>(text.size()));
    stream.Seek(0, YSeekStart);
    EXPECT_TRUE(root.LoadFromStream(stream));
    return root.GetName().IsEmpty() ? *root.GetSubItemAt(0) : root;
}

// The point must lie inside the bitmap: GetRow selects row y and the index selects column x.
YColor PixelAt(YBitmap& bitmap, YSize point)
{
    return bitmap.GetRow(point.y)[point.x];
}

} // namespace

TEST_F(YGuiTest, AWindowBuiltFromXmlWithNestedLayoutsRendersToAPicture)
{
    YXmlLoader::Get().RegisterControl<RenderPanel>("panel");
    YXmlLoader::Get().RegisterControl<RenderKnob>("knob");
    YXmlLoader::Get().RegisterControl<RenderLabel>("label");
    YWindow window(nullptr, "Render", "Render");
    // With state saving off, showing or closing this window neither reads nor writes a stored
    // state.
    window.SetFlag(YFlagAutoSaveState, false);
    YXmlItem root;
    YXmlItem& description = ParseInto(root, R"(<window>
        <top><panel id="header" layoutratiox="100" minclientsizey="24"/></top>
        <left><panel id="side" minclientsizex="60" layoutratioy="100">
            <vertical><label id="l1" caption="Speed"/><label id="l2" caption="Drive"/><label id="l3" caption="Horn"/></vertical></panel></left>
        <bottom><label id="status" layoutratiox="100" caption="Rotor: fast"/></bottom>
        <panel id="body" clientlayout="1">
            <grid columns="3"><knob id="k1"/><knob id="k2"/><knob id="k3"/><knob id="k4" hspan="2"/><knob id="k5"/></grid>
        </panel>
    </window>)");
    window.LoadXML(description);
    window.ShowWindow();
    // Lets the offscreen system do its pending work so the window has painted before its bitmap is
    // taken.
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&window);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetSize(), window.GetSize());
    // The PNG is written to the build tree for inspection; nothing reads it back.
    std::string path = std::string(YK_BINARY_DIR) + "/tests/gui_nested_layouts.png";
    picture->SavePNG(path.c_str());

    // Every control painted where its layout put it.
    YControl* header = window.FindControl("header");
    YControl* side = window.FindControl("side");
    YControl* knob = window.FindControl("k4");
    YControl* body = window.FindControl("body");
    EXPECT_EQ(header->GetRectInWindow().x1, 0);
    EXPECT_EQ(header->GetRectInWindow().GetWidth(), window.GetSize().x);
    // The left-docked side panel ends before the body begins.
    EXPECT_GT(body->GetRectInWindow().x1, side->GetRectInWindow().x2);
    YRectT<int> knobRect = knob->GetRectInWindow();
    EXPECT_GT(knobRect.GetWidth(), window.FindControl("k5")->GetRectInWindow().GetWidth());
    // Centre of k4's rectangle, for example (10+89)/2 = 49 for a rectangle from x 10 to 89.
    YColor centre = PixelAt(*picture, {(knobRect.x1 + knobRect.x2) / 2, (knobRect.y1 + knobRect.y2) / 2});
    EXPECT_EQ(centre, YColor(230, 150, 40));
    YRectT<int> sideRect = side->GetRectInWindow();
    // Two pixels inside the side panel's lower left corner, a spot that the knobs and labels never
    // paint.
    EXPECT_EQ(PixelAt(*picture, {sideRect.x1 + 2, sideRect.y2 - 2}), YColor(64, 70, 82));
    // The captions are drawn in the style's font where one is installed.
    if (Windows->GetDefaultStyle()->GetFont(&window, YStdFont::Normal))
    {
        YRectT<int> status = window.FindControl("status")->GetRectInWindow();
        int lit = 0;
        for (int y = status.y1; y <= status.y2; y++)
            for (int x = status.x1; x <= status.x2; x++)
                lit += PixelAt(*picture, {x, y}).R > 150;
        EXPECT_GT(lit, 20);
    }
}
