// A host's frame around a VST 3 view: gives the view the size it asks for and, where the host has
// one, offers the host's run loop, as Linux hosts do.
#pragma once

#include "hosts/vst3/host/YVST3RunLoop.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3View.h"

class YVST3HostFrame : public YVST3Object<vst3::IPlugFrame>
{
public:
    explicit YVST3HostFrame(YVST3RunLoop* loop = nullptr) : Loop(loop) {}
    vst3::tresult queryInterface(const vst3::TUID interfaceID, void** object) override
    {
        if (Loop != nullptr && object != nullptr && vst3::IsSameUid(interfaceID, vst3::IRunLoop::iid))
        {
            Loop->addRef();
            *object = static_cast<vst3::IRunLoop*>(Loop);
            return vst3::kResultOk;
        }
        return YVST3Object<vst3::IPlugFrame>::queryInterface(interfaceID, object);
    }
    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override
    {
        view->onSize(size);
        return vst3::kResultOk;
    }
    YVST3RunLoop* Loop;
};
