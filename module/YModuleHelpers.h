// Helpers the module offers beside its object: the whole content of a stream as text, and the
// system alert, which the window system shows once it is there.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YStream;

// The rest of the stream (all of it when fromStart) as text: each byte becomes one character
// (8-bit text, no decoding), a 0 byte a line feed, and every character below 32 other than tab
// and line feed is dropped, so carriage returns disappear.
YString ReadStreamText(YStream& stream, bool fromStart);

// Shows a modal system alert with the text, through the handler the window system installed;
// without one the text goes to standard error. Never throws.
void ShowSystemMessage(const YString& text);

using YSystemMessageHandler = void (*)(const YString& text);
// Installs the alert of the window system; null goes back to standard error. Called while the
// library starts or shuts down, or when a window system starts.
void YSetSystemMessageHandler(YSystemMessageHandler handler);

// The native window that the system alerts shown on this thread belong to while the scope lives
// (the host's window an editor is being opened in), so that an alert stands over the host's
// window; 0 outside such a scope. Scopes nest.
class YSystemMessageOwner
{
public:
    explicit YSystemMessageOwner(uintptr_t window);
    ~YSystemMessageOwner();
    YSystemMessageOwner(const YSystemMessageOwner&) = delete;
    YSystemMessageOwner& operator=(const YSystemMessageOwner&) = delete;
    static uintptr_t Get();

private:
    uintptr_t Previous;
};
