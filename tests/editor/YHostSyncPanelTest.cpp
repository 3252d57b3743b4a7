// The host synchronisation's "Synchronization" panel over four records of its own: the controls
// bound to the records while they live, the optional "Enable" switch, one report per change with
// the rate recomputed first, and nothing at all without the editor layer's maker.
#include "../gui/YGuiTestSupport.h"

#include "editor/modulators/YHostSyncPanel.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YSelector.h"
#include "gui/values/YValue.h"
#include "plugin/interface/YPluginParameter.h"
#include "plugin/sync/YAudioPluginHostSync.h"

#include <memory>
#include <vector>

namespace
{

// Records the senders of the synchronisation's change reports and the length each one saw.
class YHostSyncListener : public YEventTarget
{
public:
    explicit YHostSyncListener(YAudioPluginHostSync& sync) : Sync(sync) {}
    void OnChange(YOnNotifyParams* params)
    {
        Senders.push_back(params->sender);
        Lengths.push_back(Sync.Length);
    }

    YAudioPluginHostSync& Sync;
    std::vector<void*> Senders;
    std::vector<double> Lengths;
};

class YHostSyncPanelTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        Sync.InitParameters(&Enabled, &Length, &Type, &Phase, YString());
        Sync.ComputeLength();
        YHostSyncPanel::Install();
        Window = std::make_unique<YWindow>(nullptr, "w", "W");
        Panel = new YPanel(Window.get(), "Sync");
    }
    void TearDown() override
    {
        Window.reset();
        YAudioPluginHostSync::SetPanelMaker(nullptr);
        YGuiTest::TearDown();
    }

    YPluginParameter Enabled, Length, Type, Phase;
    YAudioPluginHostSync Sync;
    std::unique_ptr<YWindow> Window;
    YControl* Panel = nullptr;
};

} // namespace

TEST_F(YHostSyncPanelTest, ThePanelHoldsLengthTypeAndPhaseEachBoundToItsRecordWhileItLives)
{
    for (const bool withEnable : {false, true})
    {
        SCOPED_TRACE(withEnable);
        Sync.CreatePanel(Panel, withEnable);
        EXPECT_EQ(Panel->GetCaption().ToStdString(), "Synchronization");
        EXPECT_FALSE(Panel->GetHelp().IsEmpty());
        EXPECT_EQ(Panel->GetCaptionButtonCount(), withEnable ? 1 : 0);
        if (withEnable)
        {
            EXPECT_NE(dynamic_cast<YCaptionButtonEnable*>(Panel->GetCaptionButton(0)), nullptr);
        }
        auto* length = dynamic_cast<YSwitcher*>(Panel->FindControl("synclength"));
        auto* type = dynamic_cast<YSwitcher*>(Panel->FindControl("synctype"));
        auto* phase = dynamic_cast<YTracker*>(Panel->FindControl("syncphase"));
        ASSERT_NE(length, nullptr);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(phase, nullptr);
        EXPECT_EQ(Length.BoundControl, length);
        EXPECT_EQ(Type.BoundControl, type);
        EXPECT_EQ(Phase.BoundControl, phase);
        // The switchers show the records' names.
        YStoreValue(Length.AsEnum.Value, 11);
        length->Actualise();
        EXPECT_EQ(length->GetValue()->FormatValue().ToStdString(), "1 / 16");

        // The records forget the controls with the panel.
        Window.reset();
        EXPECT_EQ(Length.BoundControl, nullptr);
        EXPECT_EQ(Type.BoundControl, nullptr);
        EXPECT_EQ(Phase.BoundControl, nullptr);
        Window = std::make_unique<YWindow>(nullptr, "w", "W");
        Panel = new YPanel(Window.get(), "Sync");
    }
}

TEST_F(YHostSyncPanelTest, EveryControlReportsOnceWithTheRateAlreadyRecomputed)
{
    Sync.CreatePanel(Panel, true);
    YHostSyncListener listener(Sync);
    Sync.ChangeEvent.AddHandler(&listener, &YHostSyncListener::OnChange);
    YCaptionButton* enable = Panel->GetCaptionButton(0);
    struct Case
    {
        YControl* Control;
        int LengthIndex, TypeIndex;
        double Length; // cycles per whole note
    };
    const Case cases[] = {
        {Panel->FindControl("synclength"), 11, 0, 16.0},       // "1 / 16", straight
        {Panel->FindControl("synctype"), 11, 1, 24.0},         // triplets
        {Panel->FindControl("syncphase"), 7, 3, 1.25},         // "1", tuplets
        {Panel->FindControl("synclength"), 9, 2, 4.0 * 4 / 3}, // "1 / 4", dotted
    };
    for (const Case& c : cases)
    {
        YStoreValue(Length.AsEnum.Value, c.LengthIndex);
        YStoreValue(Type.AsEnum.Value, c.TypeIndex);
        listener.Senders.clear();
        listener.Lengths.clear();
        c.Control->ExecuteOnChange();
        ASSERT_EQ(listener.Senders.size(), 1u) << c.Control->GetName().ToStdString();
        EXPECT_EQ(listener.Senders[0], c.Control);
        EXPECT_DOUBLE_EQ(listener.Lengths[0], c.Length);
        EXPECT_DOUBLE_EQ(Sync.Length, c.Length);
    }

    // The caption's switch turns the synchronisation on and off, and reports each time with the
    // panel as the click's sender.
    for (const bool on : {true, false})
    {
        listener.Senders.clear();
        enable->Click();
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(Sync.Enabled, on);
        ASSERT_EQ(listener.Senders.size(), 1u);
        EXPECT_EQ(listener.Senders[0], Panel);
    }
}

TEST_F(YHostSyncPanelTest, WithoutTheEditorLayerThePanelStaysEmpty)
{
    YAudioPluginHostSync::SetPanelMaker(nullptr);
    Sync.CreatePanel(Panel, true);
    EXPECT_EQ(Panel->GetChildCount(), 0);
    EXPECT_EQ(Panel->GetCaptionButtonCount(), 0);
    EXPECT_EQ(Length.BoundControl, nullptr);
    Sync.CreatePanel(nullptr, true);
}
