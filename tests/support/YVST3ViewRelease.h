// What a host does with an editor's view when it is done with it: removes the view where it is
// still attached, takes its frame back and lets it go; then lets its own frame and run loop go.
#pragma once

#include "hosts/vst3/host/YVST3RunLoop.h"
#include "hosts/vst3/sdk/YVST3View.h"

inline void YVST3ReleaseView(vst3::IPlugView* view, bool attached, vst3::IPlugFrame* frame,
                             YVST3RunLoop* loop = nullptr)
{
    if (view != nullptr)
    {
        if (attached)
            view->removed();
        view->setFrame(nullptr);
        view->release();
    }
    if (frame != nullptr)
        frame->release();
    if (loop != nullptr)
        loop->release();
}
