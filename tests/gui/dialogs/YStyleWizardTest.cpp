/*
 * Tests the style wizard over the product styles: how size factors map to offered sizes, how size
 * and editor mode are applied live, the demonstration values shared by its panels, a picture of
 * each of its five pages, and layout checks on laptop and desktop screens. Most tests show the
 * wizard without a modal loop, move through its pages with GoNext and choose items with injected
 * clicks through ChooseItem. Page 1 holds the style, page 2 the size and page 3 the editor mode,
 * and pages 1 and 2 both contain a "Show" demonstration window. Tests that change the process-wide
 * editor mode or the desktop rectangle set them back at the end.
 */
#include "YDialogTestSupport.h"

#include "gui/dialogs/YStyleWizard.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YControlValue.h"
#include "gui/standard/YSelector.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/values/YValue.h"

namespace
{

// Chooses an item of a selector as a click on it does.
void ChooseItem(YWindowSystemOffscreen* system, YSelector* selector, int index)
{
    YRect item = selector->GetItemRect(index);
    YRect at = selector->GetRectInWindow();
    // The item's centre is moved from selector coordinates into window coordinates by adding the
    // selector's origin.
    const int x = at.x1 + (item.x1 + item.x2) / 2, y = at.y1 + (item.y1 + item.y2) / 2;
    system->InjectMouse(selector->GetWindow(), YMsgLeftDown, x, y);
    system->InjectMouse(selector->GetWindow(), YMsgLeftUp, x, y);
    system->Pump();
}

} // namespace

TEST(YStyleWizardSizes, AFactorChoosesTheFirstOfferedSizeAtOrAboveIt)
{
    struct Case
    {
        double factor;
        int percent;
    };
    // The first size at or above the factor is chosen, so 1.15 gives 120 and 0.895 gives 90. A
    // factor above every offer, such as 3.0, falls back to 100.
    for (const Case& c : {Case{1.15, 120}, Case{1.2, 120}, Case{1.25, 140}, Case{3.0, 100}, Case{0.5, 80},
                          Case{1.0, 100}, Case{2.5, 250}, Case{0.895, 90}})
        EXPECT_EQ(YStyleWizard::SizePercents[YStyleWizard::SizeIndexOf(c.factor)], c.percent) << c.factor;
}

TEST_P(YStyledDialogTest, TheStyleWizardAppliesSizeAndEditorModeAndSharesItsDemonstrationValues)
{
    // The editor mode is process-wide, so it is kept here and restored once the mode page has been
    // checked.
    const YEditorMode mode = YWindows::EditorMode;
    YStyleWizard wizard("StyleWizard");
    wizard.ShowWindow();
    EXPECT_EQ(wizard.GetPageCount(), 5);
    EXPECT_GE(wizard.GetStyleNames().GetCount(), 1);
    EXPECT_LE(wizard.GetStyleNames().GetCount(), 8);
    EXPECT_EQ(wizard.GetStyleNames()[wizard.GetStyleSelector()->GetSelected()], YString(GetParam()));
    // With no schemes stored, the selector holds a single item.
    EXPECT_EQ(wizard.GetColorSchemeSelector()->GetItemCount(), 1);
    EXPECT_EQ(wizard.GetSizeSelector()->GetSelected(), 2);

    // The size page: 180% goes to both axes and into the style.
    wizard.GoNext();
    // Two steps reach page 2, the size page; index 6 there is 180%.
    wizard.GoNext();
    ChooseItem(System, wizard.GetSizeSelector(), 6);
    EXPECT_EQ(wizard.GetSettings().GetAttributeWithDefault("ResizeX", "").ToDouble(), 1.8);
    EXPECT_EQ(wizard.GetSettings().GetAttributeWithDefault("ResizeY", "").ToDouble(), 1.8);
    auto* style = dynamic_cast<YBaseStyle*>(Windows->GetDefaultStyle());
    ASSERT_NE(style, nullptr);
    EXPECT_DOUBLE_EQ(style->GetResizeX(), 1.8);
    EXPECT_DOUBLE_EQ(style->GetResizeY(), 1.8);
    // Index 2 takes the style back to 100%, so later checks and tests do not run enlarged.
    ChooseItem(System, wizard.GetSizeSelector(), 2);
    EXPECT_DOUBLE_EQ(style->GetResizeX(), 1.0);

    // The editor mode page: "Knobs" becomes the process-wide mode; nothing else is applied.
    wizard.GoNext();
    ChooseItem(System, wizard.GetEditorModeSelector(), 1);
    EXPECT_EQ(YWindows::EditorMode, YEditorMode::Knobs);
    EXPECT_EQ(wizard.GetSettings().GetAttributeWithDefault("EditorMode", ""), YString("Knobs"));
    YWindows::EditorMode = mode;

    // The three panels edit the same values: four each.
    ASSERT_EQ(wizard.GetDemonstrationControls().size(), 12u);
    auto* knob = dynamic_cast<YControlValue*>(wizard.FindControl("EditorMode1")->FindControl("Volume"));
    ASSERT_NE(knob, nullptr);
    // Only the knob of panel 1 is changed; the loop below checks that all three panels, including
    // panel 1 itself, show 0.25.
    knob->GetValue()->Set01(0.25);
    knob->PostOnChange();
    System->Pump();
    for (int panel = 0; panel < 3; panel++)
    {
        auto* volume = dynamic_cast<YControlValue*>(
            wizard.FindControl("EditorMode" + YString::FromInteger(panel))->FindControl("Volume"));
        ASSERT_NE(volume, nullptr) << panel;
        EXPECT_DOUBLE_EQ(volume->GetValue()->Get01(), 0.25) << panel;
    }
}

TEST_P(YStyledDialogTest, TheDemonstrationWindowShowsEveryKindOfControlWithItsValues)
{
    YStyleWizard wizard("StyleWizard");
    wizard.ShowWindow();
    // The style and the size pages show the same description.
    for (int page : {1, 2})
    {
        wizard.GoNext();
        System->Pump();
        ASSERT_EQ(wizard.GetCurrentPage(), page);
        YControl* show = wizard.GetPage(page)->FindControl("Show");
        ASSERT_NE(show, nullptr) << page;
        EXPECT_EQ(show->GetControlType(), static_cast<int>(YControlType::Window));
        struct Case
        {
            const char* panel;
            const char* control;
            const char* shown;
        };
        // These texts are the values the demonstration controls start with, formatted by each
        // value.
        for (const Case& c :
             {Case{"Sliders", "Volume", "-3.10 dB"}, Case{"Sliders", "Frequency", "10.0 kHz"},
              Case{"Knobs", "Panorama", "30% left"}, Case{"Knobs", "Percents", "100.0%"},
              Case{"ValueButtons", "Percents", "100.0%"}, Case{"ValueButtons", "Frequency", "10.0 kHz"}})
        {
            YControl* panel = show->FindControl(c.panel);
            ASSERT_NE(panel, nullptr) << c.panel;
            auto* control = dynamic_cast<YControlValue*>(panel->FindControl(c.control));
            ASSERT_NE(control, nullptr) << c.panel << " " << c.control;
            EXPECT_EQ(control->GetValue()->GetText(), YString(c.shown)) << c.panel << " " << c.control;
            // Each control is laid out with room to show itself.
            EXPECT_GT(control->GetClientRect().GetHeight(), 8) << c.panel << " " << c.control;
        }
        for (const char* name : {"Notes", "Additional", "Tabs", "Checks", "Edit"})
            EXPECT_NE(show->FindControl(name), nullptr) << name;
    }
}

TEST_P(YStyledDialogTest, TheStyleWizardsPagesRenderInTheStyle)
{
    YStyleWizard wizard("StyleWizard");
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            // The first iteration is skipped, so the first picture is taken after the window has
            // settled. Each later iteration saves one picture and then moves on, and the last page
            // ends the loop, giving five pictures for five pages.
            if (iteration == 0)
                return;
            SaveDialogPicture(window, "StyleWizard");
            if (wizard.GetCurrentPage() == wizard.GetPageCount() - 1)
                window->EndModal(2);
            else
                wizard.GoNext();
        });
    wizard.ShowModal(nullptr);
    EXPECT_EQ(Pictures, 5);
}

// On a laptop's screen the wizard fits, also when the style was made larger: it takes the
// style back to a size that fits, and the demonstration window and the editor-mode panels show
// every column whole.
TEST_P(YStyledDialogTest, TheStyleWizardFitsTheScreenWithEveryColumnWhole)
{
    const YSize screen{1366, 768};
    // Desktop rectangles are inclusive, so a 1366 by 768 screen ends at 1365 and 767.
    System->SetDesktopRect({0, 0, screen.x - 1, screen.y - 1});
    YStyle* style = Windows->GetDefaultStyle();
    for (const char* factor : {"1", "1.6"})
    {
        SCOPED_TRACE(factor);
        YXmlItem settings("StyleConfiguration");
        style->SaveSettings(settings);
        settings.SetAttribute("ResizeX", factor);
        settings.SetAttribute("ResizeY", factor);
        style->LoadSettings(settings);
        // The settings set the factors, and reloading the style definition makes them take effect
        // before the wizard is built.
        style->LoadStyleDefinition(Windows.get());
        YStyleWizard wizard("StyleWizard");
        wizard.ShowWindow();
        System->Pump();
        const YSize size = wizard.GetSize();
        EXPECT_LE(size.x, screen.x);
        EXPECT_LE(size.y, screen.y);
        wizard.ComputeMinimalSizes();
        EXPECT_LE(wizard.GetMinimalSize().y, screen.y);
        YXmlItem now("StyleConfiguration");
        style->SaveSettings(now);
        // Even from 1.6 the style is back at a Y factor of 1 once the wizard is shown, which is
        // how it fits the screen.
        EXPECT_NEAR(now.GetAttributeWithDefault("ResizeY", "1").ToDouble(), 1.0, 1e-9);
        if (std::string(factor) != "1")
            continue;
        // An ASSERT inside this lambda returns only from the lambda, so a missing control is
        // recorded and the loop goes on.
        const auto inside = [](YControl* inner, YControl* outer)
        {
            ASSERT_NE(inner, nullptr);
            const YRect a = inner->GetRectInWindow(), b = outer->GetRectInWindow();
            EXPECT_GE(a.x1, b.x1) << inner->GetName().ToStdString();
            EXPECT_LE(a.x2, b.x2) << inner->GetName().ToStdString();
            EXPECT_GE(a.y1, b.y1) << inner->GetName().ToStdString();
            EXPECT_LE(a.y2, b.y2) << inner->GetName().ToStdString();
        };
        for (int page = 1; page <= 3; ++page)
        {
            wizard.GoNext();
            System->Pump();
            if (page < 3)
            {
                YControl* show = wizard.GetPage(page)->FindControl("Show");
                ASSERT_NE(show, nullptr);
                // Only visible children with a width are checked, since zero-width children have
                // no place to cut.
                for (const char* name : {"Sliders", "Knobs", "ValueButtons", "Additional"})
                {
                    SCOPED_TRACE(name);
                    YControl* panel = show->FindControl(name);
                    inside(panel, show);
                    for (YControl* child : panel->GetChildren())
                        if (child->IsVisible() && child->GetRectInWindow().GetWidth() > 0)
                            inside(child, panel);
                }
            }
            else
                for (const char* name : {"EditorMode0", "EditorMode1", "EditorMode2"})
                    inside(wizard.GetPage(page)->FindControl(name), wizard.GetPage(page));
        }
    }
    // The desktop is set back to 1920 by 1080 for the tests that follow.
    System->SetDesktopRect({0, 0, 1919, 1079});
}

// The demonstration window on a laptop's and on a desktop's screen, in every editor mode the
// wizard offers: each column (sliders, knobs, value buttons) shows all four rows and its Ok and
// Cancel whole, every control of it inside the column and nothing of it cut.
TEST_P(YStyledDialogTest, TheDemonstrationWindowShowsEveryRowOfEveryColumnWhole)
{
    const YEditorMode mode = YWindows::EditorMode;
    // A control counts as whole when its visible area spans its full size from the origin: a
    // control of 100 by 20 must see 0,0 to 99,19, with nothing clipped.
    const auto whole = [](YControl* control)
    {
        const YSize size = control->GetEffectiveSize();
        const YRect& seen = control->GetVisibleArea();
        return size.x > 0 && size.y > 0 && seen.x1 == 0 && seen.y1 == 0 && seen.x2 == size.x - 1 &&
               seen.y2 == size.y - 1;
    };
    for (const YSize screen : {YSize{1366, 768}, YSize{1920, 1200}})
        for (const YEditorMode editorMode : {YEditorMode::Sliders, YEditorMode::Knobs, YEditorMode::Buttons})
        {
            const std::string at = std::to_string(screen.x) + "x" + std::to_string(screen.y) + "_" +
                                   YWindows::GetEditorModeName(editorMode);
            SCOPED_TRACE(at);
            System->SetDesktopRect({0, 0, screen.x - 1, screen.y - 1});
            YWindows::EditorMode = editorMode;
            YStyleWizard wizard("StyleWizard");
            wizard.ShowWindow();
            System->Pump();
            for (int page : {1, 2})
            {
                wizard.GoNext();
                System->Pump();
                YControl* show = wizard.GetPage(page)->FindControl("Show");
                ASSERT_NE(show, nullptr);
                // Page 2 shows the same demonstration, so one picture per screen and mode is
                // enough.
                if (page == 1)
                    SaveDialogPicture(&wizard, "StyleWizardDemonstration_" + at + "_");
                for (const char* column : {"Sliders", "Knobs", "ValueButtons"})
                {
                    SCOPED_TRACE(column);
                    YControl* panel = show->FindControl(column);
                    ASSERT_NE(panel, nullptr);
                    EXPECT_TRUE(whole(panel));
                    for (const char* row : {"Volume", "Panorama", "Percents", "Frequency", "Ok", "Cancel"})
                    {
                        YControl* control = panel->FindControl(row);
                        EXPECT_TRUE(control != nullptr && control->IsVisible() && whole(control)) << row;
                        if (control != nullptr)
                        {
                            const YRect a = control->GetRectInWindow(), b = panel->GetRectInWindow();
                            EXPECT_TRUE(a.x1 >= b.x1 && a.x2 <= b.x2 && a.y1 >= b.y1 && a.y2 <= b.y2) << row;
                        }
                    }
                    for (YControl* child : panel->GetChildren())
                        if (child->IsVisible())
                            EXPECT_TRUE(whole(child)) << child->GetName().ToStdString();
                }
            }
        }
    YWindows::EditorMode = mode;
    System->SetDesktopRect({0, 0, 1919, 1079});
}

// At every size the wizard offers that fits the screen, the demonstration's columns keep their
// rows apart: no control of a column overlaps another (the knobs' second row and the Ok and Cancel
// buttons below it, say) and each lies inside its column.
TEST_P(YStyledDialogTest, TheDemonstrationWindowKeepsItsRowsApartAtEverySizeThatFits)
{
    for (const YSize screen : {YSize{1920, 1200}, YSize{1366, 768}})
    {
        System->SetDesktopRect({0, 0, screen.x - 1, screen.y - 1});
        YStyleWizard wizard("StyleWizard");
        wizard.ShowWindow();
        System->Pump();
        wizard.GoNext();
        wizard.GoNext();
        System->Pump();
        int fitting = 0;
        // Every offered size is tried; sizes whose minimal wizard size exceeds the screen are
        // skipped, and at least three must fit on each screen.
        for (int i = 0; i < YStyleWizard::SizeCount; ++i)
        {
            ChooseItem(System, wizard.GetSizeSelector(), i);
            System->Pump();
            const YSize minimal = wizard.GetMinimalSize();
            if (minimal.x > screen.x || minimal.y > screen.y)
                continue;
            fitting++;
            const std::string at = std::to_string(screen.x) + "x" + std::to_string(screen.y) + " at " +
                                   std::to_string(YStyleWizard::SizePercents[i]) + "%";
            YControl* show = wizard.GetPage(2)->FindControl("Show");
            ASSERT_NE(show, nullptr) << at;
            for (const char* column : {"Sliders", "Knobs", "ValueButtons"})
            {
                YControl* panel = show->FindControl(column);
                ASSERT_NE(panel, nullptr) << at << " " << column;
                const YRect outer = panel->GetRectInWindow();
                std::vector<YControl*> shown;
                for (YControl* child : panel->GetChildren())
                    if (child->IsVisible() && child->GetRectInWindow().GetWidth() > 0)
                        shown.push_back(child);
                for (size_t a = 0; a < shown.size(); ++a)
                {
                    const YRect r = shown[a]->GetRectInWindow();
                    EXPECT_TRUE(r.x1 >= outer.x1 && r.x2 <= outer.x2 && r.y1 >= outer.y1 && r.y2 <= outer.y2)
                        << at << " " << column << " " << shown[a]->GetName().ToStdString();
                    for (size_t b = a + 1; b < shown.size(); ++b)
                    {
                        const YRect s = shown[b]->GetRectInWindow();
                        // Two rectangles are apart only when they are separated on some axis.
                        // Coordinates are inclusive, so a shared edge such as r.x2 == s.x1 counts
                        // as an overlap.
                        const bool apart = r.x2 < s.x1 || s.x2 < r.x1 || r.y2 < s.y1 || s.y2 < r.y1;
                        EXPECT_TRUE(apart) << at << " " << column << ": " << shown[a]->GetName().ToStdString() << " ("
                                           << r.y1 << ".." << r.y2 << ") overlaps " << shown[b]->GetName().ToStdString()
                                           << " (" << s.y1 << ".." << s.y2 << ")";
                    }
                }
            }
        }
        EXPECT_GE(fitting, 3) << screen.x << "x" << screen.y;
    }
    System->SetDesktopRect({0, 0, 1919, 1079});
}
