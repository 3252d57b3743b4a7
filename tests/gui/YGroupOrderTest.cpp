#include "gui/controls/YGroupOrder.h"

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
    EXPECT_EQ(Sorted(parameters), (std::vector<int>{1, 5, 2, 4, 0, 3}));
}

TEST(YGroupOrderTest, AccentsCompareAsTheirBaseLetters)
{
    std::vector<Parameter> parameters{{YString(u"\u00c9cho"), 0}, {"Drive", 1}, {"echo", 2}};
    EXPECT_EQ(Sorted(parameters), (std::vector<int>{1, 0, 2}));
}

TEST(YGroupOrderTest, ShortListsMakeNoComparison)
{
    int comparisons = 0;
    std::vector<Parameter> none;
    std::vector<Parameter> one{{"A", 0}};
    Sorted(none, &comparisons);
    Sorted(one, &comparisons);
    EXPECT_EQ(comparisons, 0);
    std::vector<Parameter> ordered{{"A", 0}, {"B", 1}, {"C", 2}};
    EXPECT_EQ(Sorted(ordered, &comparisons), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(comparisons, 2 * 2);
}
