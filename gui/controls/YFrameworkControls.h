// The small controls whose code belongs to the framework: a window, a spacer and a container.
#pragma once

#include "gui/controls/YControl.h"
#include "gui/standard/YStatic.h"

class YDocumentationContext;

// A control made a top-level window by its constructor.
class YWindow : public YControl
{
public:
    YWindow(YControl* owner, const YString& name, const YString& title, int flags = 0);

    // For a documentation handler: shows the window (automatic state saving and closing on
    // deactivation off), writes its entries as YDocumentation::GenerateDocumentation does and
    // closes it. An exception leaves the window open and passes on.
    static void GenerateDocumentationAndClose(YControl* window, YDocumentationContext& context, const YString& key,
                                              int level);
};

// An empty control of fixed minimal client size that keeps its size in layouts.
class YSpacer : public YControl
{
public:
    YSpacer(YControl* parent, const YString& name, const YSize& size = {0, 0});
};

// A panel without background that only groups children (a help group that uses its parent's help,
// no tab stop).
class YContainer : public YPanel
{
public:
    YContainer(YControl* parent, const YString& name);
};
