// The style configuration window over the product styles, shown without a modal loop: a colour
// change applied and kept, a cancel that puts everything back, a stored colour scheme loaded
// through the presets bar, the size link, and pictures of the window in both styles.
#include "YDialogTestSupport.h"

#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/dialogs/YColorButton.h"
#include "gui/dialogs/YColorEditor.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/dialogs/YStyleConfiguration.h"
#include "gui/dialogs/YStyleWizard.h"
#include "gui/presets/YStylePresetColors.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YSelector.h"
#include "module/YLibrary.h"

#include <filesystem>
#include <map>
#include <string>

namespace
{

// Fixture run once per style name; each helper drives the window with injected mouse events
// followed by a pump, so the window's own handlers react as they would to a real click before the
// test checks the result.
class YStyleConfigurationTest : public YStyledDialogTest
{
protected:
    void SetUp() override
    {
        YStyledDialogTest::SetUp();
        // The subfolder is created before the library is initialized, so it already exists once
        // the presets code starts.
        std::filesystem::create_directories(Folder / "Quorvane");
        // The presets files need the library's module; this thread stays the main thread.
        YLibraryInitialize();
        YMainLoop::Stop();
    }

    // Shows the window as the settings menu does (no modal loop: the call returns with it open),
    // lets the script act on it and delivers its close; returns the result it closed with and
    // what it told when it closed.
    int Run(const std::function<void(YTexturedStyleConfiguration&)>& script, bool* applied = nullptr)
    {
        // Any modal loop entered while the window is shown or scripted fails the test, which
        // proves that Show returns with the window open.
        System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
        // -1 means the close callback never ran; the callback sets 1 when it is told true and 0
        // when it is told false.
        int answered = -1;
        YTexturedStyleConfiguration::Show(*Style, nullptr, [&](bool done) { answered = done ? 1 : 0; });
        // Show returns nothing, so the window is taken from the shown-dialog registry; the cast
        // yields null if some other dialog is the open one.
        auto* window = dynamic_cast<YTexturedStyleConfiguration*>(YShownDialogs::GetOpenDialog());
        EXPECT_NE(window, nullptr);
        // Every test that checks the result expects 1 or 2, so returning 0 here makes the caller's
        // check fail as well.
        if (window == nullptr)
            return 0;
        // Pending messages are handled first, so the script sees the window laid out with its
        // selectors set.
        System->Pump();
        script(*window);
        // The close posted by Ok, Cancel or EndModal is only delivered here; after it no dialog
        // may remain open and the callback must have run.
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
        EXPECT_NE(answered, -1);
        // The closed window is deleted with the next one shown.
        const int result = window->GetModalResult();
        // Cleared so that the failing script does not stay on System after this call.
        System->SetModalScript(nullptr);
        if (applied != nullptr)
            *applied = answered == 1;
        return result;
    }

    // A click on an item of a selector.
    void ChooseConfigurationItem(YSelector* selector, int index)
    {
        const YRect item = selector->GetItemRect(index);
        const YRect at = selector->GetRectInWindow();
        // Item rectangles are relative to the selector, so the selector's origin in the window is
        // added: a selector at x1 = 100 with an item spanning 10..30 is clicked at x = 120.
        const int x = at.x1 + (item.x1 + item.x2) / 2, y = at.y1 + (item.y1 + item.y2) / 2;
        System->InjectMouse(selector->GetWindow(), YMsgLeftDown, x, y);
        System->InjectMouse(selector->GetWindow(), YMsgLeftUp, x, y);
        System->Pump();
    }

    // A click in the middle of a control.
    void ClickConfigurationControl(YControl* control)
    {
        ASSERT_NE(control, nullptr);
        const YRect at = control->GetRectInWindow();
        const int x = (at.x1 + at.x2) / 2, y = (at.y1 + at.y2) / 2;
        System->InjectMouse(control->GetWindow(), YMsgLeftDown, x, y);
        System->InjectMouse(control->GetWindow(), YMsgLeftUp, x, y);
        System->Pump();
    }

    // A click on a caption button of the owner.
    void ClickConfigurationCaptionButton(YControl* owner, const char* name)
    {
        int index = 0;
        // Linear search by name. If the name is missing, the ASSERT below returns only from this
        // helper, and the test goes on with a recorded failure.
        while (index < owner->GetCaptionButtonCount() && owner->GetCaptionButton(index)->GetName() != YString(name))
            index++;
        ASSERT_LT(index, owner->GetCaptionButtonCount()) << name;
        // The style reports the button's rectangle in owner coordinates, and the owner's window
        // offset moves it into window coordinates. An empty rectangle means the button has no
        // place to click.
        const YRect rect = owner->GetStyle()->GetCaptionButtonRect(owner, index);
        ASSERT_FALSE(rect.IsEmpty()) << name;
        const YSize offset = owner->GetWindowOffset();
        const int x = offset.x + (rect.x1 + rect.x2) / 2, y = offset.y + (rect.y1 + rect.y2) / 2;
        System->InjectMouse(owner->GetWindow(), YMsgLeftDown, x, y);
        System->InjectMouse(owner->GetWindow(), YMsgLeftUp, x, y);
        // Events that the caption button's action posts are processed before the pump, so the
        // change has reached the style when the caller checks it.
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
    }

    // Sets a colour as the colour editor's "Ok" does.
    void SetConfigurationColor(YTexturedStyleConfiguration& window, int index, YColor color)
    {
        // The window names its four colour buttons "maincoloreditor0" to "maincoloreditor3".
        auto* button =
            dynamic_cast<YColorSelectButton*>(window.FindControl("maincoloreditor" + YString::FromInteger(index)));
        ASSERT_NE(button, nullptr) << index;
        button->SetColor(YLinkedValue<YColor>(color));
        // Setting the colour alone changes only the button; the window learns of it through the
        // posted change, which the pump delivers.
        button->PostOnChange();
        System->Pump();
    }

    // The style's settings, attribute by attribute.
    std::map<std::string, std::string> CurrentSettings()
    {
        // Saved into a fresh item, so only what the style writes is read. A missing attribute
        // reads as "?", so a setting that disappears still makes two maps differ.
        YXmlItem settings("StyleConfiguration");
        Style->SaveSettings(settings);
        std::map<std::string, std::string> values;
        for (const char* key : {"Style", "MainColor0", "MainColor1", "MainColor2", "MainColor3", "InvertColors",
                                "ResizeX", "ResizeY", "EnableUpperCase"})
            values[key] = settings.GetAttributeWithDefault(key, "?").ToStdString();
        return values;
    }
};

// Stored as a preset in two tests; all four colours are opaque, and upper case is off so that
// loading the scheme shows in that switch too.
YStyleColorSettings StyleConfigurationDarkScheme()
{
    YStyleColorSettings dark;
    dark.MainColors[0] = YColor(0x20, 0x18, 0x10, 0xFF);
    dark.MainColors[1] = YColor(0x90, 0x60, 0x30, 0xFF);
    dark.MainColors[2] = YColor(0xF0, 0xE0, 0xC0, 0xFF);
    dark.MainColors[3] = YColor(0xFF, 0x80, 0x00, 0xFF);
    dark.EnableUpperCase = false;
    return dark;
}

} // namespace

TEST(YStyleConfigurationSizes, FactorsChooseOfferedSizesAndStyleCountsChooseColumns)
{
    struct SizeCase
    {
        double factor;
        int percent;
    };
    // SizeIndexOf picks the first offered size at or above the factor: 1.25 gives 140, and 1.2
    // gives exactly 120. A factor beyond the largest offer, such as 3.0, falls back to 100, and
    // 0.5 rises to the smallest, 80.
    for (const SizeCase& c : {SizeCase{1.25, 140}, SizeCase{1.2, 120}, SizeCase{3.0, 100}, SizeCase{0.5, 80},
                              SizeCase{1.0, 100}, SizeCase{2.5, 250}, SizeCase{2.4, 250}, SizeCase{0.895, 90}})
        EXPECT_EQ(YTexturedStyleConfiguration::SizePercents[YTexturedStyleConfiguration::SizeIndexOf(c.factor)],
                  c.percent)
            << c.factor;
    struct ColumnCase
    {
        int styles;
        int columns;
    };
    // One to three styles use one column, four use two, nine and fifteen use three, and sixteen or
    // more use four.
    for (const ColumnCase& c : {ColumnCase{0, 1}, ColumnCase{1, 1}, ColumnCase{3, 1}, ColumnCase{4, 2},
                                ColumnCase{9, 3}, ColumnCase{15, 3}, ColumnCase{16, 4}, ColumnCase{40, 4}})
        EXPECT_EQ(YTexturedStyleConfiguration::StyleColumnsFor(c.styles), c.columns) << c.styles;
}

TEST_P(YStyleConfigurationTest, OkKeepsAChangedColourInTheStyleAndTheSavedConfiguration)
{
    const YColor chosen(0x12, 0x80, 0x34, 0xFF);
    bool applied = false;
    const int result = Run(
        [&](YTexturedStyleConfiguration& window)
        {
            EXPECT_EQ(window.GetStyleNames()[window.GetStyleSelector()->GetSelected()], YString(GetParam()));
            // Size index 2 is the 100% entry, the selection for a style that has not been resized.
            EXPECT_EQ(window.GetSizeSelector(0)->GetSelected(), 2);
            SetConfigurationColor(window, 2, chosen);
            // Every window of the style follows at once, before Ok.
            EXPECT_EQ(Style->GetMainColor(2), chosen);
            ClickConfigurationControl(window.FindControl("ok"));
        },
        &applied);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(applied);
    EXPECT_EQ(Style->GetMainColor(2), chosen);
    EXPECT_EQ(Style->GetStyleName(), YString(GetParam()));

    // What the settings menu does after an applied configuration: the file keeps the colour.
    Windows->SaveStyleConfiguration(-1);
    YXmlItem stored;
    Windows->LoadStyleConfiguration(stored);
    EXPECT_EQ(stored.GetAttributeWithDefault("MainColor2", ""), chosen.ToText());
    EXPECT_EQ(stored.GetAttributeWithDefault("Style", ""), YString(GetParam()));
}

TEST_P(YStyleConfigurationTest, CancelPutsBackStyleSizesColoursAndSwitchesAndStillReportsAChange)
{
    // Both the saved attributes and the effective colours are kept, because inverting changes the
    // effective colours without changing the stored ones.
    const std::map<std::string, std::string> before = CurrentSettings();
    YColor effective[4];
    for (int n = 0; n < 4; n++)
        effective[n] = Style->GetEffectiveMainColor(n);
    // A style other than the one under test, so that choosing it really switches styles.
    const YString other = YString(GetParam()) == YString("Base") ? YString("Walnut") : YString("Base");
    bool applied = false;
    const int result = Run(
        [&](YTexturedStyleConfiguration& window)
        {
            SetConfigurationColor(window, 0, YColor(0x40, 0x00, 0x40, 0xFF));
            ClickConfigurationCaptionButton(window.FindControl("colors"), "InvertColors");
            EXPECT_TRUE(Style->IsInvertingColors());
            ClickConfigurationCaptionButton(window.FindControl("colors"), "EnableUpperCase");
            EXPECT_NE(CurrentSettings()["EnableUpperCase"], before.at("EnableUpperCase"));
            // Linked: x moves y along; a size alone keeps the user's colours.
            ChooseConfigurationItem(window.GetSizeSelector(0), 5);
            EXPECT_EQ(window.GetSizeSelector(1)->GetSelected(), 5);
            EXPECT_DOUBLE_EQ(Style->GetResizeX(), 1.6);
            EXPECT_DOUBLE_EQ(Style->GetResizeY(), 1.6);
            EXPECT_TRUE(Style->IsInvertingColors());
            EXPECT_EQ(Style->GetMainColor(0), YColor(0x40, 0x00, 0x40, 0xFF));
            // Unlinked: only the chosen axis moves.
            window.SetLinked(false);
            // Index 3 is 120%: only Y becomes 1.2, while X stays at 1.6 and the X selector stays
            // at 5.
            ChooseConfigurationItem(window.GetSizeSelector(1), 3);
            EXPECT_EQ(window.GetSizeSelector(0)->GetSelected(), 5);
            EXPECT_DOUBLE_EQ(Style->GetResizeX(), 1.6);
            EXPECT_DOUBLE_EQ(Style->GetResizeY(), 1.2);
            // Another style comes with its own colours.
            int index = 0;
            while (index < window.GetStyleNames().GetCount() && window.GetStyleNames()[index] != other)
                index++;
            ASSERT_LT(index, window.GetStyleNames().GetCount());
            ChooseConfigurationItem(window.GetStyleSelector(), index);
            EXPECT_EQ(Style->GetStyleName(), other);
            EXPECT_NE(Style->GetMainColor(0), YColor(0x40, 0x00, 0x40, 0xFF));
            EXPECT_EQ(window.MainColor(0), Style->GetMainColor(0));
            // The presets bar switches to the new style's store, whose identifier is
            // "StyleSettings_" followed by the style name.
            EXPECT_EQ(window.GetSchemePresets().GetIdentifier(), YString("StyleSettings_") + other);
            ClickConfigurationControl(window.FindControl("cancel"));
        },
        &applied);
    // Cancel closes with result 2, yet the callback is still told true, because the style was
    // changed while the window was open.
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(applied);
    // Every attribute, including the style name, the sizes and the switches, is back, and so is
    // each effective colour.
    EXPECT_EQ(CurrentSettings(), before);
    for (int n = 0; n < 4; n++)
        EXPECT_EQ(Style->GetEffectiveMainColor(n), effective[n]) << n;
}

TEST_P(YStyleConfigurationTest, ASizeChosenOnEitherAxisMovesTheOtherOnlyWhileLinked)
{
    struct Case
    {
        bool linked;
        int axis;
        int index;
        double x, y;
    };
    // With index 2 at 100%, index 0 at 80%, index 3 at 120%, index 4 at 140% and index 5 at 160%:
    // linked, both axes take the chosen size; unlinked, the other axis stays at 1.0 and its
    // selector at 2.
    for (const Case& c : {Case{true, 0, 5, 1.6, 1.6}, Case{true, 1, 3, 1.2, 1.2}, Case{false, 0, 0, 0.8, 1.0},
                          Case{false, 1, 4, 1.0, 1.4}})
    {
        Run(
            [&](YTexturedStyleConfiguration& window)
            {
                window.SetLinked(c.linked);
                ChooseConfigurationItem(window.GetSizeSelector(c.axis), c.index);
                EXPECT_DOUBLE_EQ(Style->GetResizeX(), c.x) << c.linked << " " << c.axis;
                EXPECT_DOUBLE_EQ(Style->GetResizeY(), c.y) << c.linked << " " << c.axis;
                EXPECT_EQ(window.GetSizeSelector(1 - c.axis)->GetSelected(), c.linked ? c.index : 2)
                    << c.linked << " " << c.axis;
                ClickConfigurationControl(window.FindControl("cancel"));
            });
        // Each Cancel puts both factors back to 1.0, so each case starts from the same style.
        EXPECT_DOUBLE_EQ(Style->GetResizeX(), 1.0);
        EXPECT_DOUBLE_EQ(Style->GetResizeY(), 1.0);
    }
}

TEST_P(YStyleConfigurationTest, AColourButtonOpensTheColourEditorWhoseTypedColourTheStyleFollows)
{
    // The editor's Ok keeps the typed colour, its Cancel puts the button's colour back; the
    // style follows the editor while it is open either way.
    const YColor typed(0x33, 0x66, 0x99, 0xFF);
    // Cancel runs first and then Ok; because Cancel restores the colour, the second pass starts
    // from the same colour as the first.
    for (const char* editorButton : {"buttoncancel", "buttonok"})
    {
        const YColor before = Style->GetMainColor(1);
        YColor whileOpen, afterEditor, kept;
        bool editorShown = false;
        const int result = Run(
            [&](YTexturedStyleConfiguration& window)
            {
                // The button's click returns with the editor open over the window.
                ClickConfigurationControl(window.FindControl("maincoloreditor1"));
                auto* editor = dynamic_cast<YColorEditor*>(YShownDialogs::GetOpenDialog());
                ASSERT_NE(editor, nullptr);
                EXPECT_EQ(editor->GetOwner(), &window);
                editorShown = true;
                System->Pump();
                EXPECT_EQ(editor->GetColor(), before);
                YEdit* hex = editor->GetHexEdit();
                hex->SetFocus();
                // Selecting the whole hex text makes the typed digits replace it; Return then
                // commits them, which is when the style follows.
                hex->SetSelection(0, hex->GetText().GetLength());
                TypeText(System, editor, "336699");
                System->InjectKey(editor, YKeyReturn, 13);
                System->Pump();
                YEventProcessor::GetGlobal().ProcessEvents();
                System->Pump();
                whileOpen = Style->GetMainColor(1);
                // The editor's button closes the editor; processing the events delivers that
                // close, after which the configuration window is the open dialog again.
                ClickConfigurationControl(editor->FindControl(editorButton));
                YEventProcessor::GetGlobal().ProcessEvents();
                System->Pump();
                EXPECT_EQ(YShownDialogs::GetOpenDialog(), &window);
                afterEditor = Style->GetMainColor(1);
                kept = window.MainColor(1);
                ClickConfigurationControl(window.FindControl("ok"));
            });
        EXPECT_EQ(result, 1) << editorButton;
        EXPECT_TRUE(editorShown) << editorButton;
        EXPECT_EQ(whileOpen, typed) << editorButton;
        // Ok keeps the typed colour, while Cancel expects the colour that was read before the
        // editor opened.
        const YColor expected = editorButton == std::string("buttonok") ? typed : before;
        EXPECT_EQ(afterEditor, expected) << editorButton;
        EXPECT_EQ(kept, expected) << editorButton;
        EXPECT_EQ(Style->GetMainColor(1), expected) << editorButton;
    }
}

TEST_P(YStyleConfigurationTest, AStoredColourSchemeLoadsThroughThePresetsBar)
{
    YBaseStyleColors colors(*Style, Windows.get());
    const YStyleColorSettings original = colors.GetColorSettings();
    {
        // The manager lives only in this block. It stores "Dark" under the style name being
        // tested, which is the store the window's presets bar opens, and the colours are then put
        // back so the window starts from the original ones.
        YBaseStylePresetManager schemes;
        schemes.Style = &colors;
        schemes.SetStyleName(GetParam());
        colors.SetColorSettings(StyleConfigurationDarkScheme());
        ASSERT_TRUE(schemes.AddPreset("Dark"));
        colors.SetColorSettings(original);
    }
    bool applied = false;
    Run(
        [&](YTexturedStyleConfiguration& window)
        {
            EXPECT_EQ(window.MainColor(0), original.MainColors[0]);
            // With one stored scheme, one step forward loads "Dark" into both the style and the
            // window's colour buttons.
            ClickConfigurationCaptionButton(window.FindControl("colors"), "PresetNext");
            EXPECT_EQ(window.GetSchemePresets().GetCurrentPreset().Name, YString("Dark"));
            for (int n = 0; n < 4; n++)
            {
                EXPECT_EQ(Style->GetMainColor(n), StyleConfigurationDarkScheme().MainColors[n]) << n;
                EXPECT_EQ(window.MainColor(n), StyleConfigurationDarkScheme().MainColors[n]) << n;
            }
            EXPECT_FALSE(window.EnableUpperCase());
            ClickConfigurationControl(window.FindControl("ok"));
        },
        &applied);
    EXPECT_TRUE(applied);
    // After Ok the whole colour settings equal the dark scheme, including its upper-case switch.
    EXPECT_EQ(colors.GetColorSettings(), StyleConfigurationDarkScheme());
}

TEST_P(YStyleConfigurationTest, TheStyleWizardOffersTheStoredColourSchemesAsSwatches)
{
    YBaseStyleColors colors(*Style, Windows.get());
    const YStyleColorSettings original = colors.GetColorSettings();
    {
        YBaseStylePresetManager schemes;
        schemes.Style = &colors;
        schemes.SetStyleName(GetParam());
        ASSERT_TRUE(schemes.AddPreset("Original"));
        colors.SetColorSettings(StyleConfigurationDarkScheme());
        ASSERT_TRUE(schemes.AddPreset("Dark"));
        colors.SetColorSettings(original);
    }
    YStyleWizard wizard("StyleWizard");
    // Both stored schemes are listed, one item each.
    ASSERT_EQ(wizard.GetColorSchemeSelector()->GetItemCount(), 2);
    EXPECT_EQ(wizard.GetSchemePresets().GetIdentifier(), YString("StyleSettings_") + GetParam());
}

// The presets window's "Add" stores the current colours as a preset without "name": its row in the
// window's list and menu is its four swatches (with no row it was stored and never shown).
TEST_P(YStyleConfigurationTest, AColourSchemeAddedWithoutANameGetsARowOfItsSwatches)
{
    Run(
        [&](YTexturedStyleConfiguration& window)
        {
            YBaseStylePresetManager& schemes = window.GetSchemePresets();
            YXmlItem preset("preset");
            ASSERT_TRUE(schemes.StorePreset(preset, 0, &window, false));
            // No "name" attribute is written, so the row must be made from the colours alone.
            ASSERT_EQ(preset.FindAttribute("name"), nullptr);
            YContent row("", 24);
            ASSERT_TRUE(schemes.MakePresetIcon(preset, row, &window));
            const auto* picture = static_cast<const YBitmap*>(row.GetData().Picture);
            ASSERT_NE(picture, nullptr);
            // Each swatch is 24 pixels scaled by the style, and the picture is four swatches wide.
            // With a scale of 1 the sampled pixels are x = 1, 25, 49 and 73, one inside each
            // swatch.
            const int swatch = window.GetStyle()->ScaleX(24);
            EXPECT_EQ(picture->GetWidth(), 4 * swatch);
            for (int n = 0; n < 4; ++n)
                EXPECT_EQ(picture->GetPixel(n * swatch + 1, 1), Style->GetMainColor(n)) << n;
            // The window is closed without a button; Run still delivers the close.
            window.EndModal(1);
        });
}

TEST_P(YStyleConfigurationTest, TheWindowRendersInTheStyle)
{
    Run(
        [&](YTexturedStyleConfiguration& window)
        {
            SaveDialogPicture(&window, "StyleConfiguration");
            window.EndModal(1);
        });
    // Pictures counts SaveDialogPicture calls, so each run saves exactly one picture.
    EXPECT_EQ(Pictures, 1);
}

// Every TEST_P above runs once with "Base" and once with "Walnut".
INSTANTIATE_TEST_SUITE_P(Styles, YStyleConfigurationTest, ::testing::Values("Base", "Walnut"));
