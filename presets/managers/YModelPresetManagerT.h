// The preset manager of a model that keeps its own preset binding (YPresetBinding: the ADSR
// envelope, the signal generator). It attaches under the binding's identifier ("YADSR",
// "YSignalGenerator"), so every model of one kind shares one preset file, and keeps its current
// preset in the binding's record, which the model stores and loads with its settings
// ("CurrentPresetID"). The model's own SavePreset, LoadPreset and PostProcessRandomPreset are the
// preset operations.
#pragma once

#include "presets/YPresetManagerT.h"

template <class T>
class YModelPresetManagerT : public YPresetManagerT<T>
{
public:
    YModelPresetManagerT() = default;
    explicit YModelPresetManagerT(T& model, YControl* owner = nullptr) { Attach(model, owner); }

    // Binds the manager to the model; the model's current preset stays as the model holds it.
    void Attach(T& model, YControl* owner = nullptr)
    {
        this->SetCurrentPresetRecord(nullptr);
        YPresetManagerT<T>::Attach(&model, model.Presets.Identifier, owner);
        this->SetCurrentPresetRecord(&model.Presets.Current);
    }
};
