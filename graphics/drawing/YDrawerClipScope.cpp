/*
 * Saves the drawer's clip at construction; Set narrows it, and the destructor puts the saved clip
 * back only after a Set that applied one.
 */
#include "graphics/drawing/YDrawerClipScope.h"

#include "graphics/drawing/YDrawer.h"

YDrawerClipScope::YDrawerClipScope(YDrawer& drawer) : Drawer(&drawer), Saved(drawer.GetClipRectangle()) {}

YDrawerClipScope::~YDrawerClipScope()
{
    if (Restore)
        Drawer->SetClipRectangle(Saved);
}

void YDrawerClipScope::Set(const YRectT<int>& rect, bool intersect)
{
    const YRectT<int> clip = intersect ? rect.Intersect(Saved) : rect;
    // An empty clip leaves the drawer untouched, and Restore keeps whatever an earlier Set left in
    // it.
    if (clip.IsEmpty())
    {
        Empty = true;
        return;
    }
    Empty = false;
    Restore = true;
    Drawer->SetClipRectangle(clip);
}
