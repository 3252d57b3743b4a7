// The system clipboard on X: the CLIPBOARD selection, owned and served by a hidden window of the
// X window system. Text ("public.utf16-plain-text", UTF-16 with a terminating 0 unit) travels as
// UTF8_STRING; every other format as the target named after it. Installed as the clipboard store
// while the window system lives. Calls from other threads run on the main thread.
#pragma once

#include "presets/YClipboardStore.h"

#include <map>
#include <string>

struct _XDisplay;
union _XEvent;

class YClipboardX11 : public YClipboardStore
{
public:
    YClipboardX11(_XDisplay* display, unsigned long root);
    ~YClipboardX11() override;

    void SetData(const YString& format, const std::string& bytes) override;
    bool GetData(const YString& format, std::string& bytes) override;

    unsigned long GetWindow() const { return Window; }
    // Selection events of the hidden window; true when the event was one of them.
    bool HandleEvent(_XEvent& event);
    // How long a paste waits for the owner's answer.
    int TimeoutMilliseconds = 3000;

private:
    void SetDataHere(const YString& format, const std::string& bytes);
    bool GetDataHere(const YString& format, std::string& bytes);
    unsigned long TargetOf(const YString& format);

    _XDisplay* Display;
    unsigned long Window = 0;
    unsigned long Selection, Targets, Utf8, Property, Text, String;
    // What this process put on the clipboard, by target; valid while it owns the selection.
    std::map<unsigned long, std::string> Content;
    bool Owner = false;
};
