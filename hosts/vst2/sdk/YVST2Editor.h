// The editor of a VST 2.4 effect: the effect's dispatcher hands the editor opcodes to it. The
// default operations answer "not handled"; a subclass shows the plug-in's editor in the host's
// window. Owned by its YVST2AudioEffect, which deletes it; host main thread only.
#pragma once

#include "hosts/vst2/sdk/YVST2Rect.h"

class YVST2AudioEffect;

class YVST2Editor
{
public:
    explicit YVST2Editor(YVST2AudioEffect* effect);
    virtual ~YVST2Editor() = default;

    YVST2AudioEffect* getEffect() const { return Effect; }
    // Points rect at the editor's rectangle; false (rect null) when there is none.
    virtual bool getRect(vst2::Rect** rect);
    // Remembers the host's window (an X11 window id on Linux); true when the editor opened.
    virtual bool open(void* window);
    virtual void close();
    bool isOpen() const { return SystemWindow != nullptr; }
    virtual void idle() {}
    // True when the editor used the key.
    virtual bool onKeyDown(vst2::KeyCode& key);
    virtual bool onKeyUp(vst2::KeyCode& key);
    virtual bool onWheel(float distance);
    virtual bool setKnobMode(vst2::Int32 mode);

protected:
    void* GetSystemWindow() const { return SystemWindow; }

private:
    YVST2AudioEffect* Effect; // not owned: the effect owns the editor
    void* SystemWindow = nullptr;
};
