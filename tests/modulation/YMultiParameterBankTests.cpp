// The bank operations a multiparameter offers its editor (sorting, reversing, moving, storing and
// selecting banks, the indicator levels), the end of learning, and the editor it keeps through the
// maker the editor layer installs.
#include "modulation/multi/YMultiParameter.h"
#include "tests/modulation/YModulationTestPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace
{
// Binds link t to plug-in parameter t, reusing link 0 which a new multiparameter always has, then
// switches to bank mode; speed 0 makes a selected value reach the targets at once.
YMultiParameter& BindBanks(YMultiParameter& multi, YModulationTestPlugin& plugin, int links, int bankCount)
{
    multi.Owner = &plugin;
    multi.SampleRate = 1000.0;
    for (int t = 0; t < links; ++t)
    {
        YMultiParameterParameter& link = t == 0 ? multi[0] : multi.AddParameter();
        link.SetParameter(t, plugin);
        link.ParameterEnabled = true;
    }
    multi.Mode = MultiParameterBanks;
    multi.SetBankCount(bankCount);
    YStoreValue(multi.Speed.AsFloat.Value, 0.0);
    return multi;
}

// Copies the first count banks of a link into a vector for whole-list comparison.
std::vector<double> BanksOf(const YMultiParameterParameter& link, int count)
{
    return std::vector<double>(link.Banks, link.Banks + count);
}

// An editor that only records what its multiparameter asks of it.
struct BankTestEditor : YMultiParameterEditorLink
{
    // Counters shared by every test; the editor test resets them before counting.
    static inline int Made = 0, Deleted = 0;
    bool Shown = false;
    BankTestEditor() { ++Made; }
    ~BankTestEditor() override { ++Deleted; }
    void ShowEditor() override { Shown = true; }
    void HideEditor() override { Shown = false; }
    bool IsEditorShown() const override { return Shown; }
    void OnSettingsLoaded() override {}
    void ActualiseBanks() override {}
    // Matches the maker signature the multiparameter calls; the object it returns is later deleted
    // by the multiparameter, as the deletion counts show.
    static YMultiParameterEditorLink* Make(YAudioPlugin&, YMultiParameter&, int) { return new BankTestEditor(); }
};
} // namespace

TEST(YMultiParameterBanks, SortingMovesEveryTargetsValuesWithTheirBanks)
{
    struct Case
    {
        bool Descending;
        std::vector<double> Selected, Other;
    };
    // Ascending on link 0: pairs (0.8,0.1),(0.2,0.2),(0.5,0.3) sort to 0.2,0.5,0.8, so link 1
    // becomes 0.2,0.3,0.1; descending gives 0.1,0.3,0.2.
    for (const Case& c : {Case{false, {0.2, 0.5, 0.8}, {0.2, 0.3, 0.1}}, Case{true, {0.8, 0.5, 0.2}, {0.1, 0.3, 0.2}}})
    {
        SCOPED_TRACE(c.Descending);
        YModulationTestPlugin plugin({"A", "B"});
        YMultiParameter multi;
        BindBanks(multi, plugin, 2, 3);
        const double selected[3] = {0.8, 0.2, 0.5}, other[3] = {0.1, 0.2, 0.3};
        for (int j = 0; j < 3; ++j)
        {
            multi[0].Banks[j] = selected[j];
            multi[1].Banks[j] = other[j];
        }
        // Bank index 3 lies past the bank count of 3 and must not take part in the sort.
        multi[0].Banks[3] = multi[1].Banks[3] = 0.9;
        multi.SortBanks(0, c.Descending);
        EXPECT_EQ(BanksOf(multi[0], 3), c.Selected);
        EXPECT_EQ(BanksOf(multi[1], 3), c.Other);
        // Banks past the count stay.
        EXPECT_EQ(multi[0].Banks[3], 0.9);
    }
}

TEST(YMultiParameterBanks, ReversingTurnsTheBanksInUseOnly)
{
    YModulationTestPlugin plugin({"A"});
    YMultiParameter multi;
    BindBanks(multi, plugin, 1, 4);
    for (int j = 0; j < YMultiParameterParameter::BankCapacity; ++j)
        multi[0].Banks[j] = 0.01 * j;
    // With four banks in use, 0.00 to 0.03 reverse; bank 4 (0.04) and bank 32 keep their places.
    multi.ReverseBanks();
    EXPECT_EQ(BanksOf(multi[0], 5), (std::vector<double>{0.03, 0.02, 0.01, 0.0, 0.04}));
    EXPECT_EQ(multi[0].Banks[32], 0.32);
}

TEST(YMultiParameterBanks, MovingABankClosesTheGapBetweenItsTwoPlaces)
{
    struct Case
    {
        int From, To;
        std::vector<double> Order;
    };
    // Moving from 0 to 2 lifts value 0 out, shifts 1 and 2 down and drops 0 at index 2; a negative
    // source counts as index 0, so -5 to 1 swaps the first two.
    for (const Case& c :
         {Case{0, 2, {1, 2, 0, 3}}, Case{3, 0, {3, 0, 1, 2}}, Case{1, 1, {0, 1, 2, 3}}, Case{-5, 1, {1, 0, 2, 3}}})
    {
        SCOPED_TRACE(c.From * 10 + c.To);
        double values[YMultiParameterParameter::BankCapacity] = {0, 1, 2, 3};
        YMultiParameter::MoveBankValue(values, c.From, c.To);
        EXPECT_EQ(std::vector<double>(values, values + 4), c.Order);
    }
    // Past the table's end the index is its last place.
    double values[YMultiParameterParameter::BankCapacity] = {};
    values[32] = 7;
    // Source 99 is taken as the last index, 32, so its 7 moves to the front.
    YMultiParameter::MoveBankValue(values, 99, 0);
    EXPECT_EQ(values[0], 7);
}

TEST(YMultiParameterBanks, StoringAndSelectingABankGoThroughTheTargets)
{
    YModulationTestPlugin plugin({"A", "B"});
    YMultiParameter multi;
    BindBanks(multi, plugin, 2, 5);
    plugin.At(0).Value = 0.3;
    plugin.At(1).Value = 0.7;
    // Storing bank 2 copies each target's current plug-in value into that bank of its link.
    multi.StoreBank(2);
    EXPECT_FLOAT_EQ(multi[0].Banks[2], 0.3f);
    EXPECT_FLOAT_EQ(multi[1].Banks[2], 0.7f);
    plugin.At(0).Value = plugin.At(1).Value = 0.0;
    multi.SelectBank(2);
    // Selecting bank 2 of 5 sets the value to 2/(5-1) = 0.5 and sends the bank's values to the
    // targets.
    EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Value, 0.5);
    EXPECT_NEAR(plugin.At(0).Value, 0.3, 1e-6);
    EXPECT_NEAR(plugin.At(1).Value, 0.7, 1e-6);
}

TEST(YMultiParameterBanks, IndicatorLevelsFollowTheValue)
{
    struct Case
    {
        int Count;
        double Value;
        std::vector<int> Levels;
    };
    // The value maps to a position of value*(count-1); that bank gets 255 when the position is
    // whole, otherwise 255 is split between the two banks around it. 0.6 of 5 is 2.4: 0.6*255 =
    // 153 and 0.4*255 = 102; 0.25 of 2 gives 191.25 and 63.75, rounded to 191 and 64.
    for (const Case& c : {Case{5, 0.5, {0, 0, 255, 0, 0}}, Case{5, 0.6, {0, 0, 153, 102, 0}},
                          Case{5, 1.0, {0, 0, 0, 0, 255}}, Case{2, 0.25, {191, 64}}})
    {
        SCOPED_TRACE(c.Value);
        std::vector<int> levels(32, -1);
        YMultiParameter::ComputeBankLevels(c.Count, c.Value, levels.data());
        EXPECT_EQ(std::vector<int>(levels.begin(), levels.begin() + c.Count), c.Levels);
        // Indicators past the count are left as they are.
        EXPECT_EQ(levels[size_t(c.Count)], -1);
    }
}

TEST(YMultiParameterBanks, EndingLearningDropsTheLinksWithoutARangeAndKeepsTheFirstObject)
{
    YModulationTestPlugin plugin({"A", "B", "C", "D"});
    YMultiParameter multi;
    BindBanks(multi, plugin, 4, 4);
    YMultiParameterParameter* first = &multi[0];
    // Only the fourth link moved; the others were touched without moving.
    for (int t = 0; t < 4; ++t)
    {
        // Links where LearnedMin equals LearnedMax count as never moved.
        multi[t].LearnedMin = multi[t].LearnedMax = 0.4;
        YStoreValue(multi[t].Value.AsFloat.Value, 0.5);
        YStoreValue(multi[t].MaxValue.AsFloat.Value, 0.5);
    }
    multi[3].LearnedMax = 0.9;
    multi.Learning = true;
    // Only link 3 has a learned range; it is kept, moved into the first link object and learning
    // ends.
    multi.ClearLearnedTargets();
    EXPECT_FALSE(multi.Learning);
    ASSERT_EQ(multi.GetCount(), 1);
    EXPECT_EQ(&multi[0], first);
    EXPECT_EQ(multi[0].index, 3);
    // With nothing valid one disabled link stays.
    multi[0].LearnedMax = 0.4;
    // When no link has a range, one link remains, disabled.
    multi.ClearLearnedTargets();
    ASSERT_EQ(multi.GetCount(), 1);
    EXPECT_FALSE(multi[0].ParameterEnabled);
}

TEST(YMultiParameterBanks, TheEditorIsMadeOnceAndDeletedWithTheMultiparameter)
{
    BankTestEditor::Made = BankTestEditor::Deleted = 0;
    YModulationTestPlugin plugin({"A"});
    {
        YMultiParameter multi;
        multi.Owner = &plugin;
        // Without an installed maker no editor can be opened.
        EXPECT_FALSE(multi.OpenEditor(0, false));
        YMultiParameter::SetEditorMaker(&BankTestEditor::Make);
        EXPECT_TRUE(multi.OpenEditor(0, false));
        // The second open reuses the existing editor, as Made stays 1.
        EXPECT_TRUE(multi.OpenEditor(0, false));
        // With the second argument true the call returns false and the editor ends up not shown.
        EXPECT_FALSE(multi.OpenEditor(0, true));
        EXPECT_FALSE(multi.GetEditor()->IsEditorShown());
        EXPECT_EQ(BankTestEditor::Made, 1);
        multi.DetachEditor();
        // Detaching deletes the editor; the next open makes a new one, which the multiparameter
        // deletes when destroyed.
        EXPECT_EQ(BankTestEditor::Deleted, 1);
        EXPECT_TRUE(multi.OpenEditor(0, false));
        EXPECT_EQ(BankTestEditor::Made, 2);
    }
    EXPECT_EQ(BankTestEditor::Deleted, 2);
    // The maker is static, so it is removed to keep later tests without an editor.
    YMultiParameter::SetEditorMaker(nullptr);
}

TEST(YMultiParameterBanks, ReorderingMovesTheSettingsUnderTheLocksTheBlocksTake)
{
    YModulationTestPlugin plugin({"A", "B", "C"});
    YMultiParameter first, second, third;
    YMultiParameter* list[3] = {&first, &second, &third};
    const char* names[3] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i)
    {
        BindBanks(*list[i], plugin, i + 1, 4 + i);
        list[i]->Name = names[i];
        list[i]->Index = i;
    }
    YMultiParameterParameter* firstLinks[3] = {&first[0], &second[0], &third[0]};
    // A block holds the plug-in's processing lock: the reorder loads aside meanwhile and takes
    // over the settings only once the block is done.
    std::optional<YAudioPlugin::ProcessingGuard> block(std::in_place, plugin);
    std::atomic<bool> done{false};
    std::thread reorder(
        [&]
        {
            // Moves the entry at position 0 to position 2: One, Two, Three become Two, Three, One.
            YMultiParameter::Reorder(list, 3, 0, 2);
            done = true;
        });
    EXPECT_EQ(first.Name.ToStdString(), "One");
    EXPECT_FALSE(done.load());
    block.reset();
    reorder.join();
    const char* expected[3] = {"Two", "Three", "One"};
    const int counts[3] = {2, 3, 1};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]->Name.ToStdString(), expected[i]);
        EXPECT_EQ(list[i]->GetCount(), counts[i]);
        // Bank counts move with the settings: positions get 5, 6, 4, which is 4 + (i+1) % 3.
        EXPECT_EQ(list[i]->GetBankCount(), 4 + (i + 1) % 3);
        // The settings move, but each multiparameter keeps its own first link object and its Index
        // stays tied to its position.
        EXPECT_EQ(&(*list[i])[0], firstLinks[i]);
        EXPECT_EQ(list[i]->Index, i);
    }
}
