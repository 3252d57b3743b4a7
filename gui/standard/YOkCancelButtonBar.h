// The Ok row at the bottom of a window built in code: "okbutton" ("Ok", ends a modal run with ok,
// 24 pixels high, the window's default button) and, when asked, "cancelbutton" ("Cancel", ends it
// with cancel). The buttons belong to the window. Main thread.
#pragma once

class YButton;
class YControl;
class YLayout;

struct YOkCancelButtonBar
{
    YLayout* Layout = nullptr;
    YButton* Ok = nullptr;
    // Written only with Cancel.
    YButton* Cancel = nullptr;
};

void CreateOkCancelButtonBar(YOkCancelButtonBar& bar, YControl* window, bool withCancel);
// Makes the bar the window's outermost band (first of its layouts), below what was laid out before.
void MakeOkCancelButtonBarOutermost(const YOkCancelButtonBar& bar, YControl* window);
