// The preset manager of an envelope graph. Every envelope editor attaches its manager under
// "yenvelope", so all of them share the preset file "yenvelopepresets.xml": a shape stored in
// one editor can be loaded into any other.
#pragma once

#include "presets/YPresetManagerT.h"
#include "presets/managers/YEnvelopePresetBase.h"

class YEnvelopeGraphPresetManager : public YPresetManagerT<YEnvelopePresetBase>
{
public:
    static constexpr const char* Name = "yenvelope";

    // The graph becomes the edited object and the owner the control laid out after a load.
    void Attach(YEnvelopePresetBase* graph, YControl* owner);
};
