// The parameter chooser over the product plug-in: every parameter whose identifier has no
// "Reserved " is an entry under the groups of its identifier, the current one is selected, an
// unknown index opens without selection, Ok answers the chosen index and Cancel -1.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "editor/parameters/YParameterSelector.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/lists/YStringListBoxWithTree.h"
#include "gui/lists/YTreeControl.h"

namespace
{

class YParameterSelectorTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
    }
    void TearDown() override
    {
        Plugin.reset();
        YGuiTest::TearDown();
    }
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};

} // namespace

TEST_F(YParameterSelectorTest, TheEntriesAreTheParametersGroupedByTheirIdentifiers)
{
    auto selector = YParameterSelector::Build(*Plugin, -1);
    int listed = 0;
    for (int i = 0; i < Plugin->GetParameterCount(); ++i)
    {
        const std::string id = Plugin->GetParameterID(i).ToStdString();
        std::string lowered = id;
        for (char& c : lowered)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lowered.find("reserved ") == std::string::npos)
            ++listed;
    }
    ASSERT_EQ(selector->GetEntryCount(), listed);
    EXPECT_GT(selector->GetFolderCount(), 0);
    for (int e = 0; e < selector->GetEntryCount(); ++e)
    {
        const auto& entry = selector->GetEntry(e);
        const std::string id = Plugin->GetParameterID(int(entry.Value)).ToStdString();
        // The entry's name is the identifier's last part.
        const size_t last = id.rfind(" - ");
        EXPECT_EQ(entry.Name.ToStdString(), last == std::string::npos ? id : id.substr(last + 3)) << id;
    }
    // Nothing is chosen for an index without an entry.
    int64_t chosen = 0;
    EXPECT_FALSE(selector->GetSelectedValue(chosen));
}

TEST_F(YParameterSelectorTest, TheCurrentParameterIsSelectedAndOkAnswersTheChoice)
{
    const int gain = FindParameter(*Plugin, "Gain"), width = FindParameter(*Plugin, "Width");
    ASSERT_GE(gain, 0);
    ASSERT_GE(width, 0);
    {
        auto selector = YParameterSelector::Build(*Plugin, gain);
        int64_t chosen = -1;
        ASSERT_TRUE(selector->GetSelectedValue(chosen));
        EXPECT_EQ(chosen, gain);
    }
    // Shown without a modal loop over the owner: the call returns with the chooser open, the
    // loop goes on, and Ok answers the row chosen then; Cancel never answers.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    YWindow owner(nullptr, "Owner", YString());
    owner.SetFlag(YFlagAutoSaveState, false);
    owner.ShowWindow();
    struct Case
    {
        int current;
        int result; // the result the chooser closes with
        std::vector<int> expected;
    };
    for (const Case& c :
         {Case{gain, 1, {width}}, Case{gain, int(YModalValue::Cancel), {}}, Case{-1, int(YModalValue::Cancel), {}}})
    {
        std::vector<int> answers;
        YParameterSelector::LetUserSelectParameter(*Plugin, &owner, c.current,
                                                   [&](int chosen) { answers.push_back(chosen); });
        auto* selector = dynamic_cast<YStringListBoxWithTreeWindow*>(YShownDialogs::GetOpenDialog());
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->GetOwner(), &owner);
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
        EXPECT_TRUE(answers.empty());
        selector->SetSelectedByValue(width);
        selector->EndModal(c.result);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
        EXPECT_EQ(answers, c.expected) << c.result;
    }
    // An owner that went first gets no answer.
    std::vector<int> answers;
    {
        YWindow gone(nullptr, "Gone", YString());
        gone.SetFlag(YFlagAutoSaveState, false);
        gone.ShowWindow();
        YParameterSelector::LetUserSelectParameter(*Plugin, &gone, gain,
                                                   [&](int chosen) { answers.push_back(chosen); });
        ASSERT_EQ(YShownDialogs::GetOpenCount(), 1);
    }
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
    EXPECT_TRUE(answers.empty());
}
