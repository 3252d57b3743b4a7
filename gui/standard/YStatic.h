// YStatic: a passive text or picture; YLabel: the static in front of a control in a labelled row.
#pragma once

#include "gui/standard/YControlContent.h"

class YStatic : public YControlContent {
public:
    YStatic(YControl* parent, const YString& name, const YContent& content = YContent("", 24), bool stretch = false);
};

class YLabel : public YStatic {
public:
    YLabel(YControl* parent, const YString& name, const YContent& content = YContent("", 24));
};
