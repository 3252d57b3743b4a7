// One automation adapter: maps a block of consecutive host parameter indexes (its sub-parameters)
// onto an inner value of the plug-in, a modulator or an equaliser band. Subclasses answer the
// automation interface for their sub-indexes; the plug-in numbers them and forwards host calls.
// The plug-in deletes an Owned adapter that is still registered when it goes.
#pragma once

#include "foundation/events/YEventTarget.h"
#include "plugin/base/YAudioPlugin.h"

class YAudioPlugin::AutomationAdapter : public YAudioPluginAutomation<YEventTarget>
{
public:
    AutomationAdapter() = default;

    int32_t Count = 1;      // sub-parameters; set before registration
    int32_t FirstIndex = 0; // host index of sub-parameter 0 (BuildParameterTable)
    bool Owned = true;      // the plug-in deletes it when it leaves the list
    bool Temporary = false; // numbered after all others and not counted for the host
    // Every saved state holds the values (a modulator's are saved only while it has a target).
    bool InEveryState = true;
    YAudioPlugin* Plugin = nullptr; // not owned
    YString IdPrefix;
    YString FullName;
    int32_t OrderKey = 0; // sort key of the host numbering

    YString GetParameterFullName(int) override { return FullName; }

    // Binds the adapter to the change events of the object it edits.
    virtual void ConnectEvents() {}
    // Lets editor controls that show the values refresh.
    virtual void NotifyChange() {}
    virtual bool IsRandomizable() { return true; }
    virtual bool IsParameterRandomizable(int) { return true; }
    // Moves every randomisable value by up to amount (below 1), or sets a fresh random value.
    virtual void Randomize(double amount);

    // Reports the current value of a sub-parameter to the host (dropped while this thread
    // suppresses automation).
    void SendAutomation(int sub);
    void SendAutomationValue(int sub, double value);
    // Sends a value just beside it first, so that a host ignoring repeats still records a change.
    void SendAutomationValueWithChange(int sub, double value);
    // SendAutomation for every sub-parameter; the first failure ends it.
    void SendAllAutomation();

private:
    bool CanSend() const { return Plugin && !Plugin->IsAutomationSuppressed(); }
};
