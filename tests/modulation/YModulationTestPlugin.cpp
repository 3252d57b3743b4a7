/*
 * Builds the test plug-in's parameters from adapters. Each name becomes one adapter, appended in
 * order with its position as its order key. Every add or rename then rebuilds the plug-in's
 * parameter table.
 */
#include "tests/modulation/YModulationTestPlugin.h"

#include "foundation/text/YStringFormatter.h"

YString YModulationTestAdapter::GetParameterValueNameFrom01(int, double value)
{
    return (YStringFormatter("v={0;.3}") << value).GetResult();
}

double YModulationTestAdapter::ParseParameterValueName(int, const YString& text)
{
    // The parsed number is divided by 1000, so the text "500" yields 0.5.
    return text.ToDouble() / 1000.0;
}

YModulationTestPlugin::YModulationTestPlugin(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        Add(name);
}

YModulationTestAdapter& YModulationTestPlugin::Add(const char* name)
{
    auto* adapter = new YModulationTestAdapter(name);
    adapter->Plugin = this;
    // Taken before appending, so the first adapter gets 0, the second 1, and so on.
    adapter->OrderKey = Adapters.GetCount();
    Adapters.Append(adapter);
    AddAutomationAdapter(adapter);
    BuildParameterTable();
    return *adapter;
}

void YModulationTestPlugin::Rename(int index, const char* name)
{
    Adapters[index]->Name = name;
    BuildParameterTable();
}
