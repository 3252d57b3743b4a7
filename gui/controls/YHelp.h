// Help documents: the help chain of a control, its sub-controls' help and the general usage of its
// class, assembled into one text in the help markup.
#pragma once

#include "foundation/text/YString.h"

class YControl;

namespace YHelp
{

// The nine tagset definitions that open every help document.
YString GetTagsetText();
// The help texts of the visible sub-controls (help groups contribute their children).
YString CollectSubControlHelp(YControl* control);
// Builds the document for a help request; helpControl receives the control where the help chain
// stopped. False when the document has no content.
bool BuildDocument(YControl* control, YControl*& helpControl, YString& document);

} // namespace YHelp
