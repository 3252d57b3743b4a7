// The automation adapters over several sub-values of an object the effect owns (its signal
// generators and envelopes): writes take the effect's own lock, and every change tells the effect
// (parameter index -1) and refreshes an open editor of the object. The templates of
// YParameterADSRT.h and YParameterSignalGeneratorT.h are instantiated over it as over the
// modulators' family.
#pragma once

#include "foundation/core/YException.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YPlugin.h"

#include <atomic>

class YControl;

template <class T>
class YParameterSpecialBase : public YAudioPlugin::AutomationAdapter
{
public:
    // The family's lock around a write: the effect's own lock, without time limit.
    class FamilyLock
    {
    public:
        explicit FamilyLock(YParameterSpecialBase& adapter)
        {
            adapter.Effect->Lock(Guard, YWaitForever);
            if (!Guard.IsLocked())
                throw YException("Could not acquire lock.");
        }

    private:
        YPlugin::Guard Guard;
    };
    bool OwnsFamilyLock() const { return false; }

    void SetUp(YAudioPlugin* plugin, YPlugin* effect, T* object, YControl** editor, const YString& name,
               const YString& groupText, int orderKey, int count)
    {
        Plugin = plugin;
        Effect = effect;
        Object = object;
        Editor = editor;
        Name = name;
        IdPrefix = groupText;
        OrderKey = orderKey;
        Count = count;
    }

    YString GetParameterFullName(int) override { return YAudioPlugin::JoinParameterNames(FullName, Name); }

    // The open editor of the object, or null (main thread).
    YControl* GetOpenEditor() const { return Editor != nullptr ? *Editor : nullptr; }
    // Whether ConnectEvents last found an editor to bind to.
    void SetEditorBound(bool bound) { EditorBound.store(bound); }

    YString Name;
    YPlugin* Effect = nullptr;   // not owned
    T* Object = nullptr;         // not owned
    YControl** Editor = nullptr; // location of the editor pointer

protected:
    std::atomic<bool> EditorBound{false};

    // The effect hears of every change; an open editor refreshes.
    void AfterSet(bool)
    {
        if (Effect)
            Effect->ParameterChanged(-1);
        if (Editor && *Editor && Plugin)
            Plugin->NeedUpdateEditor(this);
    }
};
