/*
 * Tests the MIDI reset processor's editor: the processor creates it only once the editor's seam is
 * registered, the editor outlives its processor, and its controls write into the processor's
 * atomic settings. Each test turns off the window's state auto-save so nothing is stored between
 * runs. The seam test clears the seam both before and after, so no registration leaks into other
 * tests.
 */
#include "../YGuiTestSupport.h"

#include "dsp/midi/YMIDIResetProcessor.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/graphs/YMIDIResetProcessorEditor.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YSelector.h"

#include <memory>

namespace
{
// A processor whose Trigger does nothing, so the tests see only the settings the editor writes.
class YCountingResetProcessor : public YMIDIResetProcessor
{
public:
    void Trigger(YMIDINoteEvent*) override {}
};
} // namespace

TEST_F(YGuiTest, MIDIResetEditorComesThroughTheProcessorsSeam)
{
    YWindow window(nullptr, "modulator", "Modulator");
    window.SetFlag(YFlagAutoSaveState, false);
    auto processor = std::make_unique<YCountingResetProcessor>();
    // With no seam set, CreateEditor returns null, the headless case. Clearing the seam first
    // means an earlier registration cannot decide this result.
    YMIDIResetProcessor::SetEditorSeam(nullptr);
    EXPECT_EQ(processor->CreateEditor(&window, 2), nullptr); // headless
    YMIDIResetProcessorEditor::RegisterSeam();
    auto* editor = dynamic_cast<YMIDIResetProcessorEditor*>(processor->CreateEditor(&window, 2));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetName(), YString("MIDIResetEditor"));
    // The processor goes first: the panel stays and edits nothing.
    processor.reset();
    // Once the processor is destroyed, the editor reports no processor, and Apply is then called
    // with nothing to write to.
    EXPECT_EQ(editor->GetProcessor(), nullptr);
    editor->Apply();
    // Clears the seam again, so later tests that expect no editor start headless.
    YMIDIResetProcessor::SetEditorSeam(nullptr);
}

TEST_F(YGuiTest, MIDIResetEditorWritesItsSettingsThrough)
{
    YWindow window(nullptr, "modulator", "Modulator");
    window.SetFlag(YFlagAutoSaveState, false);
    YCountingResetProcessor processor;
    processor.MaxNote = 127;
    processor.MinNote = 36;
    // Created with the window as parent and not deleted by the test.
    auto* editor = new YMIDIResetProcessorEditor(&window, processor, 2);
    // Constructing the editor is checked not to rewrite a note range that is already valid, here
    // 36 to 127.
    EXPECT_EQ(processor.MaxNote.load(), 127); // opening leaves valid settings alone
    EXPECT_EQ(processor.MinNote.load(), 36);
    // Channel "16" stores 16.
    auto* channel = dynamic_cast<YSwitcher*>(editor->FindControl("Channel"));
    ASSERT_NE(channel, nullptr);
    channel->GetValue()->SetFromText("16");
    // ExecuteOnChange fires the change handler as user input would, and the stored channel is
    // checked right after.
    channel->ExecuteOnChange();
    EXPECT_EQ(processor.Channel.load(), 16);
    // A switch, then the enable button.
    auto* noteOff = dynamic_cast<YCheckBox*>(editor->FindControl("NoteOff"));
    ASSERT_NE(noteOff, nullptr);
    noteOff->Toggle();
    noteOff->ExecuteOnChange();
    EXPECT_TRUE(processor.NoteOff.load());
    // The switch does not enable the processor. Only the caption button found below does.
    EXPECT_FALSE(processor.Enabled.load());
    YCaptionButton* enable = nullptr;
    // Scans every caption button for the enable kind; if several match, the last one found is
    // used.
    for (int i = 0; i < editor->GetCaptionButtonCount(); ++i)
        if (dynamic_cast<YCaptionButtonEnable*>(editor->GetCaptionButton(i)))
            enable = editor->GetCaptionButton(i);
    ASSERT_NE(enable, nullptr);
    enable->Click();
    // The click's effect is checked only after pending events have been processed.
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_TRUE(processor.Enabled.load());
}
