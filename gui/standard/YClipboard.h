// The text clipboard that edits copy to and paste from. A window system installs a provider for
// the desktop's clipboard; without one the text stays inside the process. Operations may throw
// YException when the provider fails.
#pragma once

#include "foundation/text/YString.h"

class YClipboard
{
public:
    class Provider
    {
    public:
        virtual ~Provider() = default;
        virtual void SetText(const YString& text) = 0;
        virtual YString GetText() = 0;
    };

    static void SetProvider(Provider* provider);
    static void SetText(const YString& text);
    static YString GetText();
};
