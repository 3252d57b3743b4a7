// YPlainText: content showing a text as it is (no markup), for the lists' buttons and prompts.
#pragma once

#include "graphics/content/YContent.h"

inline YContent YPlainText(const YString& text, int flags)
{
    YContent content("", flags);
    content.Edit().SetText(text);
    return content;
}
