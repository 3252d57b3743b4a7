/*
 * Tests the two-dimensional vector editor: reading its value from XML attributes, painting its
 * default direction, normalising on set and on state load and store, and editing with the mouse.
 * Each test first turns off the window's auto-save flag. It then gets the editor either through
 * the XML loader helper or by constructing it directly. Across the tests the editor is expected to
 * hold a unit vector, except the zero vector, which stays zero.
 */
#include "YDialogTestSupport.h"

#include "gui/controls/YXmlLoader.h"
#include "gui/dialogs/YVector2DEditor.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <cmath>

namespace
{

// The editor the loader makes from the element's attributes, in a shown window.
YVector2DEditor* LoadVectorEditor(YControl* window, const std::string& attributes)
{
    // The attributes are spliced in raw, so an empty string gives an element with no value
    // attribute at all.
    std::string text = "<window><top><vector2deditor id=\"v\" " + attributes + "/></top></window>";
    YMemoryStream stream;
    stream.Write(text.data(), static_cast<int>(text.size()));
    // Write leaves the position after the text, so without the rewind the XML load would start at
    // the end and read nothing.
    stream.Seek(0, YSeekStart);
    YXmlItem root;
    EXPECT_TRUE(root.LoadFromStream(stream));
    // A parsed root without a name is treated as a container whose first sub-item is the window
    // element; a named root is used as the window element itself.
    YXmlItem& document = root.GetName().IsEmpty() ? *root.GetSubItemAt(0) : root;
    window->LoadChildrenXML(document, false);
    // The dynamic_cast yields null when no control "v" exists or it is not a vector editor, which
    // the caller's ASSERT_NE reports.
    return dynamic_cast<YVector2DEditor*>(window->FindControl("v"));
}

} // namespace

TEST_F(YDialogTest, AVectorEditorFromXmlReadsItsValueAndStartsDefinedWithoutOne)
{
    struct Case
    {
        const char* attributes;
        double x;
        double y;
    };
    // Worked cases: "3,4" has length 5 and so becomes (0.6, 0.8), and a semicolon separates the
    // pair as well as a comma. "-2,0" becomes (-1, 0) and "none" gives the zero vector. With no
    // attribute the editor starts at (1, 0).
    for (const Case& c : {Case{"", 1, 0}, Case{"value=\"3,4\"", 0.6, 0.8}, Case{"value=\"3;4\"", 0.6, 0.8},
                          Case{"value=\"none\"", 0, 0}, Case{"value=\"-2,0\"", -1, 0}})
    {
        YWindow window(nullptr, "w", "W");
        // Auto-save state is off so each round starts from the XML alone.
        window.SetFlag(YFlagAutoSaveState, false);
        YVector2DEditor* editor = LoadVectorEditor(&window, c.attributes);
        ASSERT_NE(editor, nullptr) << c.attributes;
        EXPECT_NEAR(editor->GetValue().x, c.x, 1e-12) << c.attributes;
        EXPECT_NEAR(editor->GetValue().y, c.y, 1e-12) << c.attributes;
    }
}

TEST_F(YDialogTest, AVectorEditorWithoutValuePaintsTheSameDirectionEveryTime)
{
    // An editor made from XML without a value draws its line to the right of the centre.
    for (int round = 0; round < 2; round++)
    {
        YWindow window(nullptr, "w", "W");
        window.SetFlag(YFlagAutoSaveState, false);
        YVector2DEditor* editor = LoadVectorEditor(&window, "");
        window.ShowWindow();
        System->Pump();
        YBitmap* picture = System->GetWindowBitmap(&window);
        YRect rect = editor->GetRectInWindow();
        // The pixels 15 to the left and to the right of the centre share a row. With the default
        // (1, 0) only the right one lies on the line, so it must differ from the background on the
        // left.
        int cx = (rect.x1 + rect.x2) / 2, cy = (rect.y1 + rect.y2) / 2;
        YColor background = picture->GetPixel(cx - 15, cy);
        YColor line = picture->GetPixel(cx + 15, cy);
        EXPECT_NE(line, background) << round;
    }
}

TEST_F(YDialogTest, SettingTheVectorNormalisesItExceptZero)
{
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    // (0, 5) is normalised on construction to (0, 1), which is written back through the link into
    // mine.
    YVector2DEditor::Pair mine{0, 5};
    auto* editor = new YVector2DEditor(&window, "v", YLinkedValue<YVector2DEditor::Pair>(&mine));
    EXPECT_EQ(mine.y, 1);
    editor->SetValue(YLinkedValue<YVector2DEditor::Pair>(YVector2DEditor::Pair{0, 0}));
    EXPECT_EQ(mine.x, 0);
    EXPECT_EQ(mine.y, 0);
    // (-3, 4) has length 5, so it is stored as (-0.6, 0.8).
    editor->SetValue(YLinkedValue<YVector2DEditor::Pair>(YVector2DEditor::Pair{-3, 4}));
    EXPECT_NEAR(mine.x, -0.6, 1e-12);
    EXPECT_NEAR(mine.y, 0.8, 1e-12);
    // The stored state comes back normalised.
    YXmlItem state("state");
    state.SetAttribute("x", "2");
    state.SetAttribute("y", "0");
    // The loaded state (2, 0) is normalised to (1, 0), and StoreState then writes the normalised
    // x.
    editor->LoadState(state);
    EXPECT_EQ(mine.x, 1);
    EXPECT_EQ(mine.y, 0);
    YXmlItem stored("state");
    editor->StoreState(stored);
    EXPECT_EQ(stored.GetAttributeWithDefault("x", YString()).ToDouble(), 1);
}

TEST_F(YDialogTest, AClickPointsTheVectorAtTheMouseAndTheCentreGivesZero)
{
    YVector2DEditor* editor = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            editor = new YVector2DEditor(w, "v");
            l->AddControl(editor);
        });
    YRect rect = editor->GetRectInWindow();
    YSize centre{rect.x1 + (rect.x2 - rect.x1) / 2, rect.y1 + (rect.y2 - rect.y1) / 2};
    // A press 10 pixels below the centre gives (0, 1): below the centre on screen reads as
    // positive y.
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, centre.x, centre.y + 10);
    EXPECT_NEAR(editor->GetValue().x, 0, 1e-12);
    EXPECT_NEAR(editor->GetValue().y, 1, 1e-12);
    // A point 7 pixels to the left gives (-1, 0); only the direction to the mouse counts, not its
    // distance.
    System->InjectMouse(panel.Window.get(), YMsgMouseMove, centre.x - 7, centre.y, YModLeftButton);
    EXPECT_NEAR(editor->GetValue().x, -1, 1e-12);
    // The exact centre gives exactly zero, so EXPECT_EQ is used rather than a tolerance.
    System->InjectMouse(panel.Window.get(), YMsgMouseMove, centre.x, centre.y, YModLeftButton);
    EXPECT_EQ(editor->GetValue().x, 0);
    EXPECT_EQ(editor->GetValue().y, 0);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, centre.x, centre.y);
    // Without the button held a move changes nothing.
    System->InjectMouse(panel.Window.get(), YMsgMouseMove, centre.x + 9, centre.y);
    EXPECT_EQ(editor->GetValue().x, 0);
}
