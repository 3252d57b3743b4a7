// The preset manager of an edited type T: YPresetManagerBase with T's preset operations. T
// provides
//   bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
//     writes its settings into the element (without quiet it may first ask for a name and
//     answer false when the user cancels);
//   bool LoadPreset(YXmlItem& preset, YControl* sender);
//     applies the element's content, true when applied (a YException counts as false).
// Both answer false when they fail. The owner makes the manager a member, attaches itself and
// may point the current-preset record at its own.
#pragma once

#include "presets/YPresetManagerBase.h"

template <class T>
class YPresetManagerT : public YPresetManagerBase {
public:
    YPresetManagerT() = default;

    void Attach(T* edited, const YString& identifier, YControl* owner = nullptr)
    {
        AttachObject(edited, identifier, owner);
    }
    T* GetEditedObject() const { return static_cast<T*>(GetEditedValue()); }

protected:
    bool StoreToPreset(YXmlItem& element, int presetCount, YControl* parent, bool quiet) override
    {
        T* edited = GetEditedObject();
        return edited != nullptr && edited->SavePreset(element, presetCount, parent, quiet);
    }
    bool LoadFromPreset(YXmlItem& element, YControl* sender) override
    {
        T* edited = GetEditedObject();
        return edited != nullptr && edited->LoadPreset(element, sender);
    }
};
