/*
 * Checks how YHelp::BuildDocument turns a control and its help chain into one help document, and
 * how F1 and ShowHelp pass the result to the window system's viewers. The first three tests build
 * small control trees with help texts and flags. Each calls BuildDocument with an output pointer
 * for the control whose help was used, then searches the UTF-8 text for expected fragments. The F1
 * test replaces Windows->HelpViewer and Windows->MessageViewer with lambdas that record what they
 * receive.
 */
#include "YGuiTestSupport.h"

#include "gui/controls/YHelp.h"
#include "gui/layouts/YLayoutSide.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// Returns the document as UTF-8 in a std::string, so the assertions can search it with find and
// rfind.
std::string HelpText(const YString& text)
{
    return text.ToUTF8().GetItems();
}

// A control class with built-in help.
struct HelpDescribedKnob : YRecordingControl
{
    using YRecordingControl::YRecordingControl;
    // Calls the base first, then adds a meaning, a name and one usage line; the chain test looks
    // for these under the "Control meaning" and "General control usage" headings, with the usage
    // line as a list entry.
    void GenerateHelp(YXmlItem& item) override
    {
        YRecordingControl::GenerateHelp(item);
        item.SetAttribute("control", "Knob simulates a physical knob.");
        item.SetAttribute("controlname", "Knob");
        item.AddSubItem("controlitem")->SetValue("<control>Mouse-wheel</control> turns it.");
    }
};

} // namespace

TEST(YHelpTest, AWindowWithoutHelpListsItsVisibleChildrenAndTheF1Hint)
{
    YControl window(nullptr, "w");
    (new YControl(&window, "a"))->SetHelp("Alpha help.");
    YControl* hidden = new YControl(&window, "hidden");
    hidden->SetHelp("Hidden help.");
    // The hidden child's text must be left out of the document.
    hidden->SetFlag(YFlagVisible, false);
    YControl* group = new YControl(&window, "group");
    // A help group adds its children's texts but not its own: the test finds "Inner help." and no
    // "Group help.".
    group->SetFlag(YFlagHelpGroup);
    group->SetHelp("Group help.");
    (new YControl(group, "inner"))->SetHelp("Inner help.");
    YControl* helpControl = nullptr;
    YString document;
    ASSERT_TRUE(YHelp::BuildDocument(&window, helpControl, document));
    std::string text = HelpText(document);
    EXPECT_EQ(helpControl, &window);
    // rfind with position 0 can only match at the start, so this checks that the document begins
    // with the tagset text.
    EXPECT_EQ(text.rfind(HelpText(YHelp::GetTagsetText()), 0), 0u);
    EXPECT_NE(text.find("<justify><s/></justify>Alpha help.<justify><s/></justify>Inner help."), std::string::npos);
    EXPECT_EQ(text.find("Hidden help."), std::string::npos);
    EXPECT_EQ(text.find("Group help."), std::string::npos);
    // The window has no text of its own but its visible children do, and the F1 hint is expected
    // for that case.
    EXPECT_NE(text.find("press F1"), std::string::npos);
}

TEST(YHelpTest, TheHighestTextOfTheHelpChainWinsAndUsageLinesAccumulate)
{
    YControl window(nullptr, "w");
    YControl* panel = new YControl(&window, "panel");
    panel->SetHelp("Panel help.");
    auto* knob = new HelpDescribedKnob(panel, "knob");
    knob->SetHelp("Knob's own help.");
    // YFlagUseParentHelp passes the request up, so the panel is reported as the help control and
    // its text leads the document.
    knob->SetFlag(YFlagUseParentHelp);
    YControl* helpControl = nullptr;
    YString document;
    ASSERT_TRUE(YHelp::BuildDocument(knob, helpControl, document));
    std::string text = HelpText(document);
    EXPECT_EQ(helpControl, panel);
    // The chain's text is the panel's; the knob appears only among the panel's sub-controls.
    EXPECT_NE(text.find("<justify><s/></justify>Panel help.<justify><s/></justify>Knob's own help."),
              std::string::npos);
    EXPECT_NE(text.find("Control meaning"), std::string::npos);
    EXPECT_NE(text.find("General control usage"), std::string::npos);
    EXPECT_NE(text.find("<li><control>Mouse-wheel</control> turns it.</li>"), std::string::npos);
}

TEST(YHelpTest, AControlWithHelpButNoSubHelpHasNoHint)
{
    YControl window(nullptr, "w");
    YControl* alone = new YControl(&window, "alone");
    alone->SetHelp("Only this.");
    YControl* helpControl = nullptr;
    YString document;
    ASSERT_TRUE(YHelp::BuildDocument(alone, helpControl, document));
    EXPECT_EQ(HelpText(document).find("F1"), std::string::npos);
    EXPECT_EQ(HelpText(document).find("Control meaning"), std::string::npos);
    YControl* none = new YControl(&window, "none");
    // This child has neither help text nor the parent-help flag, and BuildDocument returns false
    // for it.
    EXPECT_FALSE(YHelp::BuildDocument(none, helpControl, document));
}

TEST_F(YGuiTest, F1ShowsTheHelpOfTheControlUnderThePointer)
{
    YWindow window(nullptr, "w", "Window");
    window.SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(&window);
    auto* with = new YRecordingControl(&window, "with", {40, 20});
    auto* without = new YRecordingControl(&window, "without", {40, 20});
    with->SetHelp("<name>Gain</name> sets the level.");
    for (YControl* control : {static_cast<YControl*>(with), static_cast<YControl*>(without)})
    {
        // Ratio {0, 0} keeps each control at its own 40 x 20 size, so the injected point below
        // lands inside "with".
        control->SetLayoutRatio({0, 0});
        layout->AddControl(control);
    }
    window.ShowWindow();
    std::vector<std::string> shown, messages;
    Windows->HelpViewer = [&](const YString& document, YControl*, const YString&)
    {
        shown.push_back(HelpText(document));
        return false;
    };
    Windows->MessageViewer = [&](const YString& text, YControl*, const YString&)
    { messages.push_back(HelpText(text)); };
    YRectT<int> rect = with->GetRectInWindow();
    // Two pixels inside the top-left corner of "with", so F1 asks for the help of that control
    // under the pointer.
    System->InjectMouse(&window, YMsgMouseMove, rect.x1 + 2, rect.y1 + 2);
    System->InjectKey(&window, YKeyF1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("sets the level."), std::string::npos);
    // With 0 as the first argument no message is shown; with 1 the fixed apology goes through
    // MessageViewer.
    without->ShowHelp(0, without);
    EXPECT_TRUE(messages.empty());
    without->ShowHelp(1, without);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Sorry, no help is defined for this control.");
}
