// The automation adapters over parameter definitions: YParameterMainBase is one sub-parameter
// described by a name, a qualifier and a group path; YParameterBase binds it to one definition of
// the effect and announces changes to the effect and the generic parameter panel. The value
// templates (YParameterValueTemplates.h) answer the host for each kind of definition. The
// definition belongs to the effect (or to the plug-in for its own definitions); the adapter
// belongs to the plug-in's adapter list.
#pragma once

#include "plugin/base/YAudioPluginAutomationAdapter.h"

class YPlugin;
class YControl;
struct YPluginParameter;

class YParameterMainBase : public YAudioPlugin::AutomationAdapter
{
public:
    // JoinParameterNames(JoinParameterNames(adapter name, qualifier), group path).
    YString GetParameterFullName(int) override;
    YString GetParameterName(int) override { return Name; }

    YString Name;
    YString Qualifier;
    YString GroupPath;
};

class YParameterBase : public YParameterMainBase
{
public:
    // Binds the adapter: name, qualifier (the definition's group and sub-group texts), group path,
    // order and host index. effect may be null for the plug-in's own definitions: then a change
    // is only written. panel is the location of the generic parameter panel pointer, or null.
    void SetUp(YAudioPlugin* plugin, YPlugin* effect, YControl** panel, YPluginParameter* definition, int index,
               const YString& groupPath);

    // The definition's identifier ("Fast"), else its name.
    YString GetParameterShortName(int) override;
    bool IsRandomizable() override;
    // Moves the definition's value (only when it is randomisable); announces nothing.
    void Randomize(double amount) override;

    YPluginParameter* GetDefinition() const { return Definition; }
    int GetDefinitionIndex() const { return DefinitionIndex; }

protected:
    // After every SetParameter: unless the value came from processing, the effect hears of the
    // change (and updates on its next check when the definition asks for it) and the panel
    // refreshes the definition's control.
    void AfterSet(bool fromProcessing);

    YPlugin* Effect = nullptr;              // not owned
    YPluginParameter* Definition = nullptr; // not owned
    YControl** Panel = nullptr;             // location of the panel pointer, inside the plug-in
    int32_t DefinitionIndex = 0;
};
