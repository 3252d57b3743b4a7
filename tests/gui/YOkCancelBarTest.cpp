// The windows with an Ok row share one builder: "okbutton", the default button, and
// "cancelbutton" in the outermost band at the bottom.
#include "YStandardTestSupport.h"

#include "dsp/envelopes/YEnvelope.h"
#include "gui/dialogs/YDirectoryDialog.h"
#include "gui/dialogs/YNoteWindow.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YStepSequencerEditor.h"
#include "gui/layouts/YLayout.h"
#include "gui/lists/YStringListBoxWithTree.h"
#include "gui/standard/YButton.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

// Each window is built by its own factory and checked the same way, so a window that names its
// buttons differently, or puts them in an inner band, fails with its name shown by SCOPED_TRACE.
TEST_F(YGuiTest, WindowsWithAnOkRowNameItsButtonsAlikeAndKeepItOutermost)
{
    // The envelope, the step count and the value array are captured by reference in the factories,
    // so they are declared here and stay in scope for every window built in the loop.
    YEnvelope envelope(0, 1, 0, 1);
    envelope.AppendPoint(YEnvelopePoint(0, 0));
    envelope.AppendPoint(YEnvelopePoint(1, 1));
    int32_t count = 4;
    float values[32] = {};
    // The system temp directory gives the folder dialog a path that exists.
    const YString folder(std::filesystem::temp_directory_path().string().c_str());
    struct Case
    {
        const char* Window;
        std::function<std::unique_ptr<YControl>()> Make;
    };
    // Each factory returns a fresh window owned by a unique_ptr, so each window is destroyed at
    // the end of its iteration, before the next one is built.
    const Case cases[] = {
        {"envelope editor", [&] { return std::make_unique<YEnvelopeEditor>("Envelope", "Envelope", envelope); }},
        {"step sequencer",
         [&] { return std::make_unique<YStepSequencerEditor>("Steps", "Steps", &count, values, 2, nullptr); }},
        {"parameter selector",
         [] { return std::make_unique<YStringListBoxWithTreeWindow>("Selector", "Select", "All"); }},
        {"note window", [] { return std::make_unique<YNoteWindow>(nullptr, "note", YString(), YContent()); }},
        {"folder dialog", [&] { return std::make_unique<YDirectoryDialog>("Folders", "Choose", folder, true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Window);
        const std::unique_ptr<YControl> window = c.Make();
        auto* ok = dynamic_cast<YButton*>(window->FindControl("okbutton"));
        auto* cancel = dynamic_cast<YButton*>(window->FindControl("cancelbutton"));
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        // The swapped spellings must be absent, so a window can't pass by carrying both names.
        EXPECT_EQ(window->FindControl("buttonok"), nullptr);
        EXPECT_EQ(window->FindControl("buttoncancel"), nullptr);
        EXPECT_EQ(ok->GetModalValue(), static_cast<int32_t>(YModalValue::Ok));
        EXPECT_EQ(cancel->GetModalValue(), static_cast<int32_t>(YModalValue::Cancel));
        EXPECT_TRUE(ok->GetFlag(YFlagButtonDefault));
        EXPECT_FALSE(cancel->GetFlag(YFlagButtonDefault));
        ASSERT_FALSE(window->GetLayouts().empty());
        // The first layout is taken as the outermost band, and both buttons must be among its
        // direct controls, not inside a nested layout.
        const std::vector<YControl*>& outermost = window->GetLayouts().front()->GetControls();
        EXPECT_NE(std::find(outermost.begin(), outermost.end(), ok), outermost.end());
        EXPECT_NE(std::find(outermost.begin(), outermost.end(), cancel), outermost.end());
    }
}
