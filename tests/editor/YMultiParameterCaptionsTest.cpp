// The multiparameters' captions on the product's open editor follow the multiparameter editor: a
// rename, a new mode, new targets, a reorder and a load each build the editor's multiparameter
// panel again.
#include "YEditorWindowsTestSupport.h"

#include "editor/multiparameters/YMultiParameterEditor.h"
#include "editor/parameters/YMultiParameterPanel.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "modulation/multi/YMultiParameter.h"

#include <functional>
#include <string>

namespace
{

class YMultiParameterCaptionsTest : public YEditorWindowsTest
{
protected:
    void SetUp() override
    {
        YEditorWindowsTest::SetUp();
        ASSERT_NE(Plugin, nullptr);
        // A panel of the multiparameters in the editor's tree, as the easy screen holds one.
        Panel = new YMultiParameterPanel(Editor().GetControl(), "MultiParameterPanel", *Plugin);
        Panel->Rebuild();
        for (int i = 0; i < Plugin->GetParameterCount() && Target < 0; ++i)
            if (Plugin->GetParameterID(i).Find("MultiParameter") != 0)
                Target = i;
        ASSERT_GE(Target, 0);
    }
    void TearDown() override
    {
        YMultiParameter::SetEditorMaker(nullptr);
        YEditorWindowsTest::TearDown();
    }

    YMultiParameter& Multi(int i) { return Plugin->GetMultiParameter(i); }
    YMultiParameterEditor& Open(int i)
    {
        EXPECT_TRUE(Multi(i).OpenEditor(i, false));
        Deliver();
        return *static_cast<YMultiParameterEditor*>(Multi(i).GetEditor());
    }
    // The caption the panel shows for multiparameter i: its knob's label or its button's text;
    // empty without a control.
    std::string Shown(int i) const
    {
        if (YKnob* knob = Panel->GetKnob(i))
            return knob->GetName().ToStdString();
        if (YButton* button = Panel->GetButton(i))
            return button->GetName().ToStdString();
        return std::string();
    }
    static void Type(YMultiParameterEditor& editor, const char* name)
    {
        auto* edit = static_cast<YEdit*>(editor.FindControl("Name"));
        edit->SetText(name);
        edit->ExecuteOnChange();
    }

    YMultiParameterPanel* Panel = nullptr;
    int Target = -1;
};

} // namespace

TEST_F(YMultiParameterCaptionsTest, ARenameOrANewModeRebuildsThePanel)
{
    YMultiParameterEditor& editor = Open(0);
    ASSERT_EQ(Shown(0), "");
    Type(editor, "Drive");
    EXPECT_EQ(Shown(0), "Drive");
    EXPECT_NE(Panel->GetKnob(0), nullptr);
    // The Switch mode shows a button in place of the knob.
    editor.ChangeMode(MultiParameterSwitch);
    EXPECT_EQ(Panel->GetKnob(0), nullptr);
    EXPECT_NE(Panel->GetButton(0), nullptr);
    // A name beginning with "*" hides the multiparameter again.
    Type(editor, "*Drive");
    EXPECT_EQ(Shown(0), "");
}

TEST_F(YMultiParameterCaptionsTest, TargetChangesAReorderAndALoadRefreshTheCaptions)
{
    YMultiParameterEditor& editor = Open(0);
    Type(editor, "Drive");
    // Each step runs on a panel whose knobs were renamed: a rebuilt panel names them anew.
    struct Step
    {
        const char* What;
        std::function<void()> Run;
        const char* First;  // what the panel shows for the first multiparameter afterwards
        const char* Second; // and for the second
    };
    const Step steps[] = {
        {"choose a target", [&] { editor.ChooseTarget(Target); }, "Drive", ""},
        {"add a target", [&] { editor.AddTarget(Target); }, "Drive", ""},
        {"delete a target", [&] { editor.DeleteTarget(); }, "Drive", ""},
        {"reorder", [&] { editor.RunMenuCommand(21); }, "", "Drive"},
        {"load",
         [&]
         {
             Multi(0).Name = "Tone";
             Multi(0).Presets.NotifyPresetChanged();
         },
         "Tone", "Drive"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.What);
        for (int i = 0; i < 2; ++i)
            if (YControl* shown = Panel->GetKnob(i))
                shown->SetName("stale");
        step.Run();
        Deliver();
        EXPECT_EQ(Shown(0), step.First);
        EXPECT_EQ(Shown(1), step.Second);
    }
}
