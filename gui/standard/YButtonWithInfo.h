// YButtonWithInfo: a push button whose face is a small rich-text row: a standard icon (or an
// empty cell as wide as the widest icon, so titles line up), a bold title and a line of
// information below it. Pop-up windows offer their commands with it.
#pragma once

#include "gui/standard/YButton.h"

class YButtonWithInfo : public YButton
{
public:
    // icon: a standard icon, -1 for none. The texts are markup, inserted as given.
    YButtonWithInfo(YControl* parent, const YString& name, const YString& title, const YString& info, int icon);
};
