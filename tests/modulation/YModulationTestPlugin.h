// A plug-in base with named continuous parameters for the modulation tests: each parameter is a
// plain value 0..1 whose text is "v=<value>" so that tests can see which target formatted it.
#pragma once

#include "plugin/base/YAudioPlugin.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

#include <initializer_list>

class YModulationTestAdapter : public YAudioPlugin::AutomationAdapter
{
public:
    explicit YModulationTestAdapter(const YString& name) : Name(name) {}

    void SetParameter(int, bool, double value) override
    {
        Value = value;
        ++Writes;
    }
    double GetParameter(int) override { return Value; }
    YString GetParameterName(int) override { return Name; }
    YString GetParameterValueNameFrom01(int, double value) override;
    double ParseParameterValueName(int, const YString& text) override;

    YString Name;
    double Value = 0.25;
    int Writes = 0;
};

class YModulationTestPlugin : public YAudioPlugin
{
public:
    explicit YModulationTestPlugin(std::initializer_list<const char*> names);

    // Appends a parameter; the table is rebuilt.
    YModulationTestAdapter& Add(const char* name);
    // Renames a parameter, as when the effect's parameter list changes; the table is rebuilt.
    void Rename(int index, const char* name);
    YModulationTestAdapter& At(int index) { return *Adapters[index]; }

    YArray<YModulationTestAdapter*> Adapters; // owned by the plug-in's adapter list
};
