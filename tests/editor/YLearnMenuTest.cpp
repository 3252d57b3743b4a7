// The learn menus of the product's modulators and multiparameters: the menu's items start
// learning with or without clearing, opening it again ends learning, and the end keeps the links
// that learned a range or were never touched.
#include "YEditorWindowsTestSupport.h"

#include "editor/midi/YLearnMenu.h"
#include "gui/standard/YMenu.h"
#include "modulation/lfo/YModulatorSet.h"
#include "modulation/multi/YMultiParameter.h"

#include <string>
#include <vector>

namespace
{

class YLearnMenuTest : public YEditorWindowsTest
{
protected:
    YLFO& Modulator() { return (*Plugin->GetModulators())[0]; }
    // Gives the object links to the parameters, all enabled.
    template <class Object>
    void Link(Object& object, const std::vector<int>& targets)
    {
        object.ClearParameters();
        for (int target : targets)
        {
            auto& link = object.AddParameter();
            link.SetParameter(target, *Plugin);
            link.ParameterEnabled = true;
        }
    }
    // The user moves a parameter: the host hears of it and the learning objects see it.
    void Move(int index, const std::vector<double>& values)
    {
        for (double value : values)
            Plugin->SendAutomation(index, value);
    }
    template <class Object>
    std::vector<int> Targets(Object& object)
    {
        std::vector<int> targets;
        for (int i = 0; i < object.GetCount(); ++i)
            targets.push_back(object[i].index);
        return targets;
    }
    // Opens the object's menu and chooses the item; the choice runs once the menu has closed.
    void ChooseFromMenu(YParameterToEditContainerBase& object, int64_t id)
    {
        YMenu* menu = YLearnMenu::Show(object, Editor().GetControl(), [this] { ++Refreshes; });
        ASSERT_NE(menu, nullptr);
        Deliver();
        for (int i = 0; i < menu->GetItemCount(); ++i)
            if (menu->GetItem(i)->Id == id)
                menu->SetCurrent(i);
        menu->ChooseCurrentItem();
        Deliver();
    }
    int Refreshes = 0;
};

} // namespace

TEST_F(YLearnMenuTest, TheMenuOffersLearnAndClearAndLearnAndOpeningItWhileLearningEndsIt)
{
    YLFO& lfo = Modulator();
    YMenu* menu = YLearnMenu::Show(lfo, Editor().GetControl(), [this] { ++Refreshes; });
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(lfo.LearnMenu, menu);
    ASSERT_EQ(menu->GetItemCount(), 2);
    EXPECT_EQ(menu->GetItem(0)->Text, YString("Learn"));
    EXPECT_EQ(menu->GetItem(0)->Id, 0);
    EXPECT_EQ(menu->GetItem(1)->Text, YString("Clear & Learn"));
    EXPECT_EQ(menu->GetItem(1)->Id, 1);
    // Closed without a choice: nothing starts.
    menu->Close();
    Deliver();
    EXPECT_FALSE(lfo.Learning);

    ChooseFromMenu(lfo, YLearnMenu::Learn);
    EXPECT_TRUE(lfo.Learning);
    EXPECT_FALSE(lfo.ClearLearning);
    EXPECT_EQ(Refreshes, 1);
    EXPECT_EQ(Plugin->GetModulators()->GetCaption(0), YString("REC"));
    EXPECT_EQ(YLearnMenu::Show(lfo, Editor().GetControl(), [this] { ++Refreshes; }), nullptr);
    EXPECT_FALSE(lfo.Learning);
    EXPECT_EQ(Refreshes, 2);
}

TEST_F(YLearnMenuTest, ClearAndLearnWithoutMovementLeavesTheFirstLinkDisabled)
{
    YLFO& lfo = Modulator();
    Link(lfo, {0, 1, 2});
    ChooseFromMenu(lfo, YLearnMenu::ClearAndLearn);
    ASSERT_TRUE(lfo.Learning);
    EXPECT_TRUE(lfo.ClearLearning);
    ASSERT_EQ(lfo.GetCount(), 1);
    EXPECT_TRUE(lfo[0].Placeholder);
    lfo.EndLearn();
    ASSERT_EQ(lfo.GetCount(), 1);
    EXPECT_EQ(lfo[0].index, 0);
    EXPECT_FALSE(lfo[0].ParameterEnabled);
    EXPECT_FALSE(lfo[0].Placeholder);
}

TEST_F(YLearnMenuTest, TheEndKeepsRangesAndUntouchedLinksAndDropsStillMovements)
{
    const int gain = 0, width = 1, rate = 2, bass = 3;
    YLFO& lfo = Modulator();
    Link(lfo, {gain, width});
    ChooseFromMenu(lfo, YLearnMenu::Learn);
    // The second link moves over a range, a third target is added with a range, a fourth is
    // added but stays put.
    Move(width, {0.2, 0.6});
    Move(rate, {0.7, 0.4, 0.9});
    Move(bass, {0.3, 0.3, 0.3});
    EXPECT_EQ(Targets(lfo), (std::vector<int>{gain, width, rate, bass}));
    lfo.EndLearn();
    EXPECT_FALSE(lfo.Learning);
    EXPECT_EQ(Targets(lfo), (std::vector<int>{gain, width, rate}));
    EXPECT_DOUBLE_EQ(lfo[2].Value.AsFloat.Value, 0.4);
    EXPECT_DOUBLE_EQ(lfo[2].MaxValue.AsFloat.Value, 0.9);
}

TEST_F(YLearnMenuTest, APlaceholderStaysWhenItsTargetMovedAndGoesForTheNextLinkOtherwise)
{
    const int gain = 0, width = 1, quality = 4;
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    struct Case
    {
        bool MoveGain;
        std::vector<int> Kept;
    };
    for (const Case& c : {Case{true, {gain, width}}, Case{false, {width}}})
    {
        Link(multi, {gain, quality});
        ChooseFromMenu(multi, YLearnMenu::ClearAndLearn);
        ASSERT_TRUE(multi.Learning);
        ASSERT_EQ(multi.GetCount(), 1);
        if (c.MoveGain)
            Move(gain, {0.1, 0.5});
        Move(width, {0.3, 0.8});
        multi.EndLearn();
        EXPECT_EQ(Targets(multi), c.Kept) << c.MoveGain;
        EXPECT_TRUE(multi[0].ParameterEnabled);
        // The host's definitions of the second link follow what was learned.
        if (multi.GetCount() > 1)
        {
            EXPECT_DOUBLE_EQ(multi.ParameterMaxValues[0].AsFloat.Value, 0.8);
        }
    }
}

TEST_F(YLearnMenuTest, AnItemOfTheObjectsOwnStartsNoLearning)
{
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    YLearnMenu::Choose(multi, 11, nullptr);
    EXPECT_FALSE(multi.Learning);
    // "Lock": no settings window opens until it is chosen again.
    EXPECT_TRUE(YMultiParameter::SettingsLocked);
    EXPECT_FALSE(multi.OpenEditor(0, false));
    YLearnMenu::Choose(multi, 11, nullptr);
    EXPECT_FALSE(YMultiParameter::SettingsLocked);
}

TEST_F(YLearnMenuTest, AMultiparametersMenuAddsItsOwnItemsAfterTheLearnItems)
{
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    YMenu* menu = YLearnMenu::Show(multi, Editor().GetControl(), nullptr);
    ASSERT_NE(menu, nullptr);
    std::vector<int64_t> ids;
    std::vector<std::string> texts;
    for (int i = 0; i < menu->GetItemCount(); ++i)
        if (!menu->GetItem(i)->Text.IsEmpty())
        {
            ids.push_back(menu->GetItem(i)->Id);
            texts.push_back(menu->GetItem(i)->Text.ToStdString());
        }
    // Learn, Clear & Learn, Attach MIDI controller, Lock, and a reorder to the other place.
    EXPECT_EQ(ids, (std::vector<int64_t>{0, 1, 10, 11, 21}));
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[2], "Attach MIDI controller");
    EXPECT_EQ(texts[4], "Reorder -> Multiparameter 2");
    menu->Close();
    Deliver();

    // The reorder swaps the two multiparameters' settings.
    multi.Name = "First";
    Plugin->GetMultiParameter(1).Name = "Second";
    YLearnMenu::Choose(multi, 21, nullptr);
    EXPECT_EQ(Plugin->GetMultiParameter(0).Name, YString("Second"));
    EXPECT_EQ(Plugin->GetMultiParameter(1).Name, YString("First"));
    // A modulator adds nothing of its own.
    YMenu* modulatorMenu = YLearnMenu::Show(Modulator(), Editor().GetControl(), nullptr);
    ASSERT_NE(modulatorMenu, nullptr);
    EXPECT_EQ(modulatorMenu->GetItemCount(), 2);
    modulatorMenu->Close();
    Deliver();
}
