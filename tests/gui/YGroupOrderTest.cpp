/*
 * Checks YSortByGroup, which reorders a list of pointers so that items of one group sit together,
 * and YBuildGroupPanels, which makes one captioned panel per group. Parameter pairs a group name
 * with its original position; Sorted runs the sort over pointers to the parameters and answers the
 * positions in their new order, optionally counting calls to the group-name callback. The expected
 * orders show groups sorted by name with the empty name first, names compared without regard to
 * case or accents, and each group keeping its original order.
 */
#include "YStandardTestSupport.h"

#include "gui/controls/YGroupOrder.h"
#include "gui/controls/YGroupPanels.h"

#include <gtest/gtest.h>

namespace
{

struct Parameter
{
    YString Group;
    int Order;
};

std::vector<int> Sorted(std::vector<Parameter>& parameters, int* comparisons = nullptr)
{
    // Sorting pointers leaves the parameters themselves in place, so Order still reports each
    // one's original position.
    std::vector<Parameter*> list;
    for (Parameter& parameter : parameters)
        list.push_back(&parameter);
    YSortByGroup(list,
                 [&](Parameter* parameter)
                 {
                     if (comparisons)
                         ++*comparisons;
                     return parameter->Group;
                 });
    std::vector<int> order;
    for (Parameter* parameter : list)
        order.push_back(parameter->Order);
    return order;
}

} // namespace

TEST(YGroupOrderTest, GroupsBecomeAdjacentAndKeepTheirOrder)
{
    std::vector<Parameter> parameters{{"Rotor", 0}, {"", 1}, {"Horn", 2}, {"rotor", 3}, {"HORN", 4}, {"", 5}};
    // "" gives 1 and 5, Horn gives 2 and 4, Rotor gives 0 and 3, each group in its original order.
    EXPECT_EQ(Sorted(parameters), (std::vector<int>{1, 5, 2, 4, 0, 3}));
}

TEST(YGroupOrderTest, AccentsCompareAsTheirBaseLetters)
{
    std::vector<Parameter> parameters{{YString(u"\u00c9cho"), 0}, {"Drive", 1}, {"echo", 2}};
    // Écho and echo form one group after Drive, keeping their original order 0 then 2.
    EXPECT_EQ(Sorted(parameters), (std::vector<int>{1, 0, 2}));
}

TEST(YGroupOrderTest, ShortListsMakeNoComparison)
{
    int comparisons = 0;
    std::vector<Parameter> none;
    std::vector<Parameter> one{{"A", 0}};
    Sorted(none, &comparisons);
    Sorted(one, &comparisons);
    // The count carries over between calls, so the empty and one-item lists together made no
    // calls.
    EXPECT_EQ(comparisons, 0);
    std::vector<Parameter> ordered{{"A", 0}, {"B", 1}, {"C", 2}};
    EXPECT_EQ(Sorted(ordered, &comparisons), (std::vector<int>{0, 1, 2}));
    // Three items in order make four calls to the callback.
    EXPECT_EQ(comparisons, 2 * 2);
}

TEST_F(YGuiTest, GroupPanelsHoldTheEntriesOfOneGroupInTheirOrder)
{
    YRegisterStandardControls();
    std::vector<Parameter> parameters{{"Filter", 0}, {"", 1}, {"amp", 2}, {"FILTER", 3}, {"Amp", 4}, {"", 5}};
    std::vector<Parameter*> list;
    for (Parameter& parameter : parameters)
        list.push_back(&parameter);
    YWindow window(nullptr, "info", "Info");
    auto* layout = new YLayoutTop(&window);
    // The list is passed unsorted; the builder groups it itself and makes one YStatic per entry,
    // named "Entry N".
    std::vector<YPanel*> panels = YBuildGroupPanels(
        &window, layout, list, [](Parameter* parameter) { return parameter->Group; },
        [](YControl* panel, Parameter* parameter)
        { return new YStatic(panel, YString("Entry ") + YString::FromInteger(parameter->Order)); });
    ASSERT_EQ(panels.size(), 3u);
    std::vector<std::vector<std::string>> contents;
    for (YPanel* panel : panels)
    {
        std::vector<std::string> names{panel->GetCaption().ToStdString()};
        for (YControl* child : panel->GetChildren())
            names.push_back(child->GetName().ToStdString());
        contents.push_back(names);
    }
    EXPECT_EQ(contents,
              (std::vector<std::vector<std::string>>{
                  {"", "Entry 1", "Entry 5"}, {"amp", "Entry 2", "Entry 4"}, {"Filter", "Entry 0", "Entry 3"}}));
}
