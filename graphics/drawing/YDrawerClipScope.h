// YDrawerClipScope: narrows a drawer's clip for a block of painting code and restores it at
// the end of the scope, exactly when Set changed it. The drawer must outlive the scope.
#pragma once

#include "foundation/containers/YRectT.h"

class YDrawer;

class YDrawerClipScope
{
public:
    // Saves the drawer's current clip.
    explicit YDrawerClipScope(YDrawer& drawer);
    ~YDrawerClipScope();
    YDrawerClipScope(const YDrawerClipScope&) = delete;
    YDrawerClipScope& operator=(const YDrawerClipScope&) = delete;

    // Sets the clip to the rectangle, with intersect to its common part with the clip saved at
    // construction. When that is empty the clip stays and IsEmpty tells the caller to skip
    // its drawing. A second Set replaces the first one.
    void Set(const YRectT<int>& rect, bool intersect);
    bool IsEmpty() const { return Empty; }

private:
    YDrawer* Drawer;
    YRectT<int> Saved;
    bool Empty = false;
    bool Restore = false;
};
