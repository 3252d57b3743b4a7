// The group order of a list of parameters: a stable cocktail shaker sort by group name (letter case
// and accents ignored) that moves only the pointers, so that entries of one group become adjacent
// and keep their order inside the group. The information panel orders its multiparameters so.
#pragma once

#include "foundation/text/YString.h"

#include <utility>
#include <vector>

// GroupOf(item) gives the item's group name.
template <class T, class GroupOf>
void YSortByGroup(std::vector<T*>& list, GroupOf groupOf)
{
    const int count = static_cast<int>(list.size());
    auto greater = [&](int i) { return YString::CompareNoCase(groupOf(list[i - 1]), groupOf(list[i])) > 0; };
    for (;;)
    {
        bool exchanged = false;
        for (int i = 1; i < count; i++)
            if (greater(i))
            {
                std::swap(list[i - 1], list[i]);
                exchanged = true;
            }
        if (!exchanged)
            return;
        exchanged = false;
        for (int i = count - 1; i >= 1; i--)
            if (greater(i))
            {
                std::swap(list[i - 1], list[i]);
                exchanged = true;
            }
        if (!exchanged)
            return;
    }
}
