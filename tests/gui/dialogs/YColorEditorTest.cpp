/*
 * Tests the colour editor in a window built afresh for each test. It covers copy and paste through
 * the clipboard store, hue and saturation kept across black and grey, colour presets and their
 * icons, and the select button that opens the editor without a modal loop. It also covers editors
 * whose button or panel is deleted while they are open. The copied text carries the colour as hex
 * digits in the order red, green, blue, alpha. A styled variant saves a picture of the editor for
 * each style parameter.
 */
#include "YDialogTestSupport.h"

#include "gui/dialogs/YColorButton.h"
#include "gui/dialogs/YColorEditor.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/standard/YEdit.h"
#include "presets/YClipboardStore.h"
#include "streams/xml/YXmlItem.h"

#include <string>

namespace
{

// Window is owned here. Editor is a non-owning pointer to the control created with that window as
// its parent.
struct YColorEditorWindow
{
    std::unique_ptr<YWindow> Window;
    YColorEditor* Editor = nullptr;

    YColorEditorWindow()
    {
        Window = std::make_unique<YWindow>(nullptr, "colors", "Colors");
        // Window state is not auto-saved, so a state stored by one test cannot change another
        // test's layout.
        Window->SetFlag(YFlagAutoSaveState, false);
        Editor = new YColorEditor(Window.get(), "editor");
        (new YLayoutTop(Window.get()))->AddControl(Editor);
    }
};

std::string ClipboardBytes()
{
    std::string bytes;
    // Returns the raw bytes held under the editor's clipboard format, so the test can check the
    // serialised text itself.
    YClipboardStore::Get().GetData(YClipboardStore::FormatFromName("QuorvaneColor"), bytes);
    return bytes;
}

} // namespace

TEST_F(YDialogTest, ACopiedColourPastesBackThroughTheClipboard)
{
    YColorEditorWindow made;
    // 255, 128, 0, 255 serialises as FF8000FF: FF is 255, 80 is 128, 00 is 0, and the final FF is
    // the alpha.
    made.Editor->SetColor(YLinkedValue<YColor>(YColor(255, 128, 0, 255)), true);
    made.Editor->CopyToClipboard();
    std::string bytes = ClipboardBytes();
    EXPECT_NE(bytes.find("<YColor>FF8000FF</YColor>"), std::string::npos) << bytes;
    // The colour is overwritten first so the paste visibly brings back the copied value.
    made.Editor->SetColor(YLinkedValue<YColor>(YColor(1, 2, 3, 4)), true);
    made.Editor->PasteFromClipboard();
    EXPECT_EQ(made.Editor->GetColor(), YColor(255, 128, 0, 255));
    // The paste must also refresh the hex edit, not only the stored colour.
    EXPECT_EQ(made.Editor->GetHexEdit()->GetText(), YString("FF8000FF"));
    // Alpha travels too.
    made.Editor->SetColor(YLinkedValue<YColor>(YColor(16, 32, 48, 64)), true);
    made.Editor->CopyToClipboard();
    made.Editor->SetColor(YLinkedValue<YColor>(YColor(0, 0, 0, 255)), true);
    made.Editor->PasteFromClipboard();
    // Alpha 64 survives the round trip.
    EXPECT_EQ(made.Editor->GetColor(), YColor(16, 32, 48, 64));
}

TEST_F(YDialogTest, PastingSixDigitsGivesAnOpaqueColourAndNoDataChangesNothing)
{
    YColorEditorWindow made;
    made.Editor->SetColor(YLinkedValue<YColor>(YColor(9, 9, 9, 9)), true);
    // Data under another format only, so the paste must leave 9, 9, 9, 9 unchanged.
    YClipboardStore::Get().SetData(YClipboardStore::FormatFromName("Other"), "x");
    made.Editor->PasteFromClipboard();
    EXPECT_EQ(made.Editor->GetColor(), YColor(9, 9, 9, 9));
    YClipboardStore::Get().SetData(YClipboardStore::FormatFromName("QuorvaneColor"),
                                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<YColor>336699</YColor>");
    made.Editor->PasteFromClipboard();
    EXPECT_EQ(made.Editor->GetColor(), YColor(0x33, 0x66, 0x99, 255));
    // Text that is not well-formed XML leaves the colour from the previous paste in place.
    YClipboardStore::Get().SetData(YClipboardStore::FormatFromName("QuorvaneColor"), "<YColor>not xml");
    made.Editor->PasteFromClipboard();
    EXPECT_EQ(made.Editor->GetColor(), YColor(0x33, 0x66, 0x99, 255));
}

TEST_F(YDialogTest, BlackKeepsHueAndSaturationAndGreyKeepsTheHue)
{
    YColorEditorWindow made;
    YColorEditorField* field = made.Editor->GetField();
    // Pure red has full saturation, 255, which is saved for the black check.
    made.Editor->SetColor(YLinkedValue<YColor>(YColor(255, 0, 0, 255)), true);
    uint8_t hue = field->GetHue(), saturation = field->GetSaturation();
    EXPECT_EQ(saturation, 255);
    // The hue is taken from this blue, so black and grey are checked against a hue that differs
    // from red's.
    made.Editor->SetColor(YLinkedValue<YColor>(YColor(0, 128, 255, 255)), true);
    hue = field->GetHue();
    // Black has no hue or saturation of its own, so the field must keep the previous ones while
    // the value drops to 0.
    made.Editor->SetColor(YLinkedValue<YColor>(YColor(0, 0, 0, 255)), true);
    EXPECT_EQ(field->GetHue(), hue);
    EXPECT_EQ(field->GetSaturation(), saturation);
    EXPECT_EQ(field->GetValue(), 0);
    // Grey shows saturation 0 but still keeps the earlier hue.
    made.Editor->SetColor(YLinkedValue<YColor>(YColor(100, 100, 100, 255)), true);
    EXPECT_EQ(field->GetHue(), hue);
    EXPECT_EQ(field->GetSaturation(), 0);
}

TEST_F(YDialogTest, ColourPresetsKeepTheValueAndShowItAsTheirIcon)
{
    YColorEditorWindow made;
    made.Editor->SetColor(YLinkedValue<YColor>(YColor(10, 20, 30, 40)), true);
    YXmlItem preset("preset");
    // 10, 20, 30, 40 written as hex is 0A141E28.
    EXPECT_TRUE(made.Editor->SavePreset(preset, 0, nullptr, true));
    EXPECT_EQ(preset.GetAttributeWithDefault("value", YString()), YString("0A141E28"));
    YXmlItem empty("preset");
    // A preset without a value attribute still loads, and it loads as opaque black.
    EXPECT_TRUE(made.Editor->LoadPreset(empty, nullptr));
    EXPECT_EQ(made.Editor->GetColor(), YColor(0, 0, 0, 255));
    YContent row("Dark", 24);
    EXPECT_TRUE(made.Editor->MakePresetIcon(preset, row, made.Window.get()));
    YBitmap* icon = dynamic_cast<YBitmap*>(row.GetData().GetPicture(row, *System->GetDrawer(made.Window.get())));
    ASSERT_NE(icon, nullptr);
    // The icon is expected to be 48 units wide after the style's horizontal scaling.
    EXPECT_EQ(icon->GetWidth(), made.Window->GetStyle()->ScaleX(48));
    // Pixel (3,3) must hold the preset colour, alpha included.
    EXPECT_EQ(icon->GetPixel(3, 3), YColor(10, 20, 30, 40));
    EXPECT_EQ(made.Editor->GetPresetManager().GetIdentifier(), YString("ycolor"));
}

TEST_F(YDialogTest, TheColourSelectButtonFollowsTheEditorAndCancelRestores)
{
    // Any modal loop fails the test, so the button must open the editor without one.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    YColor bound(255, 0, 0, 255);
    YColorSelectButton* button = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            button = new YColorSelectButton(w, "graph", YLinkedValue<YColor>(&bound));
            l->AddControl(button);
        });
    struct Case
    {
        int result;
        YColor kept;
    };
    // Results 2 and 0 restore the red bound before the click; result 1 keeps the edited green.
    for (const Case& c :
         {Case{2, YColor(255, 0, 0, 255)}, Case{0, YColor(255, 0, 0, 255)}, Case{1, YColor(0, 255, 0, 255)}})
    {
        // Reset at the start of each case, since the previous case may have left green behind.
        bound = YColor(255, 0, 0, 255);
        // The click returns at once with the editor open over the panel.
        button->Click(1, 1);
        auto* editor = dynamic_cast<YColorEditor*>(YShownDialogs::GetOpenDialog());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetOwner(), panel.Window.get());
        // The loop goes on: the button follows the edited colour while the editor shows.
        auto* hex = editor->GetHexEdit();
        hex->SetText("00FF00FF");
        YOnNotifyParams params;
        params.sender = hex;
        // Executing the edit's EnterEvent, with the edit as sender, commits the typed text.
        hex->EnterEvent.Execute(params);
        // Processing events carries the change into the bound colour while the editor is still
        // open.
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(bound, YColor(0, 255, 0, 255)) << c.result;
        // The case's result decides whether the live edit is kept or rolled back.
        editor->EndModal(c.result);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
        EXPECT_EQ(bound, c.kept) << c.result;
    }
    System->SetModalScript(nullptr);
}

TEST_F(YDialogTest, AColourEditorWhoseButtonOrWindowWentAnswersNothing)
{
    struct Case
    {
        const char* gone;
        bool window; // the whole panel goes, else only the button
    };
    for (const Case& c : {Case{"the panel", true}, Case{"the button", false}})
    {
        YColor bound(255, 0, 0, 255);
        YColorSelectButton* button = nullptr;
        auto panel = std::make_unique<YTestPanel>(
            [&](YControl* w, YLayout* l)
            {
                button = new YColorSelectButton(w, "graph", YLinkedValue<YColor>(&bound));
                l->AddControl(button);
            });
        button->Click(1, 1);
        YControl* editor = YShownDialogs::GetOpenDialog();
        ASSERT_NE(editor, nullptr);
        // Either the whole panel or only the button is deleted while the editor stays open.
        if (c.window)
            panel.reset();
        else
            delete button;
        // Closing it (if still open) runs nothing of what went.
        if (YShownDialogs::GetOpenCount() > 0)
            editor->EndModal(1);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0) << c.gone;
        // Red remains, which shows that nothing wrote into the bound colour after its button went.
        EXPECT_EQ(bound, YColor(255, 0, 0, 255)) << c.gone;
    }
}

TEST_P(YStyledDialogTest, TheColourEditorRendersInTheStyle)
{
    YColorEditorWindow made;
    made.Editor->SetColor(YLinkedValue<YColor>(YColor(255, 128, 0, 255)), true);
    made.Window->ShowWindow();
    // The picture's name joins "color_editor", a running counter and the style parameter.
    SaveDialogPicture(made.Window.get(), "color_editor");
}
