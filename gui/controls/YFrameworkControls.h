// The small controls whose code belongs to the framework: a window, a spacer and a container.
#pragma once

#include "gui/controls/YControl.h"

// A control made a top-level window by its constructor.
class YWindow : public YControl
{
public:
    YWindow(YControl* owner, const YString& name, const YString& title, int flags = 0);
};

// An empty control of fixed minimal client size that keeps its size in layouts.
class YSpacer : public YControl
{
public:
    YSpacer(YControl* parent, const YString& name, const YSize& size = {0, 0});
};

// A control without background that only groups children.
class YContainer : public YControl
{
public:
    YContainer(YControl* parent, const YString& name);

    void OnCollapsedChange() override { PostOnChange(); }
};
