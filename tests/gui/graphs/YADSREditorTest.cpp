/*
 * Drives the ADSR editor over a YADSR held by the test, inside an offscreen window laid out by a
 * YLayoutClient. The first test checks that the value controls are laid out, that the preview
 * curve follows the ADSR's values, that a value control writes straight into the ADSR and raises
 * OnChange, and that the custom view edits the attack envelope only on its attack page. The second
 * test runs the tremolo button's documentation event and checks that it writes a page and leaves
 * no extra window behind.
 */
#include "../YGuiTestSupport.h"

#include "dsp/envelopes/YADSR.h"
#include "gui/controls/YDocumentation.h"
#include "gui/graphs/YADSREditor.h"
#include "gui/standard/YButton.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/standard/YControlValue.h"
#include "gui/values/YValue.h"

namespace
{
struct YADSRChangeCounter : YEventTarget
{
    int Count = 0;
    // Counts the editor's OnChange notifications; the test only needs at least one after an edit.
    void OnChange(YOnNotifyParams*) { ++Count; }
};
} // namespace

TEST_F(YGuiTest, ADSREditorWritesTheADSRAndFollowsWithItsPreview)
{
    YWindow window(nullptr, "modulator", "Modulator");
    window.SetFlag(YFlagAutoSaveState, false);
    YADSR adsr;
    adsr.Values[YADSR::IndexAttack] = 0.1;
    adsr.Values[YADSR::IndexDecay] = 0.2;
    adsr.Values[YADSR::IndexSustain] = 0.5;
    adsr.Values[YADSR::IndexRelease] = 0.3;
    adsr.Compute();
    auto* editor = new YADSREditor(&window, "adsr", adsr, 2);
    (new YLayoutClient(&window, true))->AddControl(editor);
    YADSRChangeCounter changes;
    editor->OnChange.AddHandler(&changes, &YADSRChangeCounter::OnChange);
    window.ShowWindow();
    System->Pump();
    // Every value control is laid out.
    for (const char* name : {"Smoothing", "TremoloFadeIn", "ReleaseShape"})
    {
        YControl* control = editor->GetValueControl(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_GT(control->GetRectInWindow().GetWidth(), 10) << name;
    }
    // The preview peaks at the attack's end and holds the sustain.
    EXPECT_NEAR(editor->GetPreview().GetValue(0.1), 1, 1e-6);
    // 0.3 s is the 0.1 s attack plus the 0.2 s decay, so the preview has reached the sustain level
    // of 0.5.
    EXPECT_NEAR(editor->GetPreview().GetValue(0.3), 0.5, 1e-6);

    auto* sustain = dynamic_cast<YControlValue*>(editor->GetValueControl("Sustain"));
    ASSERT_NE(sustain, nullptr);
    // Set01 writes the control on its 0..1 scale and ExecuteOnChange delivers it as a user edit
    // would; the expectation below shows that Sustain's scale maps straight onto the ADSR's
    // sustain.
    sustain->GetValue()->Set01(0.25);
    sustain->ExecuteOnChange();
    EXPECT_NEAR(adsr.Values[YADSR::IndexSustain], 0.25, 1e-9);
    // The same time point now reads the new sustain, so the preview is recomputed from the written
    // value.
    EXPECT_NEAR(editor->GetPreview().GetValue(0.3), 0.25, 1e-6);
    EXPECT_GE(changes.Count, 1);

    // The custom view edits the drawn attack.
    editor->SetCustomShape(true);
    EXPECT_EQ(adsr.CustomShape, 1);
    // Page 1 shows the ADSR's own attack envelope, not a copy, and lets it be edited; page 0 is
    // the preview and is switched back to read-only.
    editor->SelectCustomPage(1);
    EXPECT_EQ(&editor->GetCustomGraph().GetEnvelope(), &adsr.EnvelopeAttack);
    EXPECT_TRUE(editor->GetCustomGraph().GetFlag(YGraph::Enabled));
    editor->SelectCustomPage(0);
    EXPECT_FALSE(editor->GetCustomGraph().GetFlag(YGraph::Enabled)); // the preview is not edited
}

TEST_F(YGuiTest, TheTremoloButtonsDocumentationWritesATremoloWindowAndClosesIt)
{
    YWindow window(nullptr, "modulator", "Modulator");
    window.SetFlag(YFlagAutoSaveState, false);
    YADSR adsr;
    adsr.Compute();
    auto* editor = new YADSREditor(&window, "adsr", adsr, 2);
    (new YLayoutClient(&window, true))->AddControl(editor);
    window.ShowWindow();
    System->Pump();
    // The tremolo's button: "TremoloSettings" in the grid of knobs and sliders, "Tremolo" with buttons.
    YControl* found = editor->FindControl("TremoloSettings");
    // Which name the button carries depends on the layout the editor chose, so both are tried.
    auto* button = dynamic_cast<YButton*>(found ? found : editor->FindControl("Tremolo"));
    ASSERT_NE(button, nullptr);
    // The window count before the documentation run is kept to show that the window it creates is
    // gone afterwards.
    const size_t windows = Windows->GetWindowList().size();
    const std::string images = (Folder / "images").string();
    std::filesystem::create_directories(images);
    YDocumentationContext context(images.c_str());
    YOnGenerateDocParams params;
    params.sender = button;
    params.context = &context;
    button->OnGenerateDoc.Execute(params);
    EXPECT_FALSE(context.Page.IsEmpty());
    EXPECT_EQ(Windows->GetWindowList().size(), windows);
    EXPECT_TRUE(window.GetOwnedWindows().empty());
}
