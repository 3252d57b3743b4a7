// The text contents of graphs, axes and meters: a text as it is (no pattern), with its text flags.
#pragma once

#include "graphics/content/YContent.h"

inline YContent YGraphTextContent(const YString& text, int flags)
{
    YContent content;
    YContentData& data = content.Edit();
    data.SetText(text);
    data.TextFlags = static_cast<uint8_t>(flags);
    return content;
}
