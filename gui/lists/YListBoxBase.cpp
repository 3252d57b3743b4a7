/*
 * Holds the row-height, check-box and notification logic shared by list-like controls. The
 * constructor takes the default row height from the style and docks a vertical scroll bar at the
 * right edge. GetItemHeight combines the stored setting with the style's scale and with the font
 * line height, which RefreshFontLineHeight keeps current whenever the list is sized with fixed
 * rows. The setters store the new value and lay the list out again only once the window has been
 * prepared.
 */
#include "gui/lists/YListBoxBase.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "graphics/fonts/YFont.h"
#include "gui/controls/YStyle.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YXmlNumbers.h"

#include <algorithm>
#include <cmath>

YListBoxBase::YListBoxBase(YControl* parent, const YString& name, bool tree) : YControl(parent, name)
{
    YStyle* style = GetStyle();
    // Without a style ItemHeight stays 0, which counts as variable row heights.
    if (style)
        ItemHeight = style->GetMetric(tree ? YStdMetric::DefaultTreeItemHeight : YStdMetric::DefaultListBoxItemHeight);
    ScrollBar = new YScrollBar(this, "VScrollBar", 0, 0, 100, 0, 10, 1);
    // The list sets the bar from its own rows; the bar keeps no state of its own.
    ScrollBar->SetFlag(YFlagEnableSaveState, false);
    (new YLayoutRight(this))->AddControl(ScrollBar);
}

YListBoxBase::~YListBoxBase() = default;

void YListBoxBase::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    int value = 0;
    if (ReadXmlInt(element, "itemchecks", value))
        SetListFlag(YListItemChecks, value != 0);
    // Sizes beyond any screen are cut, so that no product of them overflows.
    if (ReadXmlInt(element, "itemheight", value))
        ItemHeight = std::clamp(value, -16384, 16384);
    if (ReadXmlInt(element, "minvisiblerows", value))
        MinimalVisibleRows = std::clamp(value, 0, 4096);
}

void YListBoxBase::GetContentSize(int&, int&)
{
    if (ItemHeight > 0)
        RefreshFontLineHeight();
}

void YListBoxBase::RefreshFontLineHeight()
{
    YStyle* style = GetStyle();
    YFont* font = style ? style->GetFont(this, static_cast<YStdFont>(GetFont())) : nullptr;
    // Fractional font heights round up, and any font gives at least 1. Without a font the result
    // is 0, so it never raises the row height in GetItemHeight.
    FontLineHeight = font ? std::max(1, static_cast<int>(std::ceil(font->GetHeight()))) : 0;
}

int YListBoxBase::GetItemHeight()
{
    int height = ItemHeight;
    // Example: a setting of 20 scaled to 30 with a 32 pixel font line gives 32; with a 24 pixel
    // font line it gives 30.
    if (!GetListFlag(YListAbsoluteItemHeight))
    {
        YStyle* style = GetStyle();
        if (style)
            height = style->ScaleY(height);
    }
    return std::max(height, FontLineHeight);
}

void YListBoxBase::SetItemHeight(int height)
{
    YTreeLockGuard hold(this, true);
    // An unchanged height causes no new layout.
    if (height == ItemHeight)
        return;
    ItemHeight = height;
    if (IsWindowPrepared())
        Actualise();
}

void YListBoxBase::SetItemChecks(bool on)
{
    YTreeLockGuard hold(this, true);
    if (on == HasItemChecks())
        return;
    SetListFlag(YListItemChecks, on);
    if (IsWindowPrepared())
        Actualise();
}

void YListBoxBase::PostNotify(YNotifyEvent& event)
{
    YOnNotifyParams params;
    params.sender = this;
    // The event is posted to the global processor, so its handlers run later rather than inside
    // this call.
    event.Post(&YEventProcessor::GetGlobal(), params);
}

bool YListBoxBase::IsWindowPrepared() const
{
    return GetWindow() && GetWindow()->GetFlag(YFlagPrepared);
}

YString YListBoxBase::Translate(const char* text)
{
    return YTranslateMessage(YString(text));
}
