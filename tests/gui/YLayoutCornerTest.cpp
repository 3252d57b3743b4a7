/*
 * Tests YLayoutCorner, which arranges controls in corners and bands around a remaining middle
 * area; MakeSized fixes a control's size and minimum with ratio {0, 0} so expected positions can
 * be worked out by hand.
 */
#include "YGuiTestSupport.h"

#include "foundation/core/YException.h"
#include "gui/layouts/YLayoutCorner.h"

namespace
{

YControl* MakeSized(YControl* owner, YSize size)
{
    YControl* control = new YControl(owner, "");
    control->SetSizeField(size);
    control->SetMinimalSize(size);
    control->SetLayoutRatio({0, 0});
    return control;
}

} // namespace

TEST(YLayoutCornerTest, CornersAndBandsFrameTheMiddle)
{
    YControl owner(nullptr, "owner");
    YLayoutCorner* corner = new YLayoutCorner(&owner);
    YControl* topLeft = MakeSized(&owner, {20, 10});
    YControl* left = MakeSized(&owner, {16, 30});
    corner->SetTarget(topLeft, "CORNER0", nullptr);
    corner->SetTarget(left, "Left", nullptr);
    YRectT<int> rest = corner->Arrange(&owner, {0, 0, 199, 99});
    // The left column is as wide as its band (control and spacing) or the corner, whichever is wider.
    int leftWidth = std::max(16 + 4, 20);
    EXPECT_EQ(topLeft->GetRectInParent().x1, (leftWidth - 20) / 2);
    EXPECT_EQ(left->GetRectInParent().y1, 10 + 4);
    EXPECT_EQ(rest, (YRectT<int>{leftWidth + 4, 10 + 4, 199, 99}));
}

TEST(YLayoutCornerTest, ASecondControlForACornerReplacesTheFirst)
{
    YControl owner(nullptr, "owner");
    YLayoutCorner* corner = new YLayoutCorner(&owner);
    YControl* first = MakeSized(&owner, {5, 5});
    YControl* second = MakeSized(&owner, {5, 5});
    corner->SetTarget(first, "corner3", nullptr);
    corner->SetTarget(second, "corner3", nullptr);
    // The later control takes corner 3 and the earlier one loses its YFlagPlaced flag.
    EXPECT_EQ(corner->GetCorner(3), second);
    EXPECT_FALSE(first->GetFlag(YFlagPlaced));
    EXPECT_THROW(corner->SetTarget(first, "middle", nullptr), YException);
}
