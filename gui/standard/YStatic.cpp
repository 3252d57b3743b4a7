#include "gui/standard/YStatic.h"

YStatic::YStatic(YControl* parent, const YString& name, const YContent& content, bool stretch)
    : YControlContent(parent, name, content)
{
    SetControlType(static_cast<int>(YControlType::Static));
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagReceivesInput, false);
    if (!stretch)
        LayoutRatio.x = 0;
}

YLabel::YLabel(YControl* parent, const YString& name, const YContent& content) : YStatic(parent, name, content)
{
    LayoutPlacement = 1;
    LayoutRatio = {0, 0};
}
