/*
 * Binds a host automation slot to one parameter definition of an effect. After each host write,
 * AfterSet passes the change on to the effect and the panel, unless the value came from
 * processing.
 */
#include "modulation/parameters/YParameterBase.h"

#include "plugin/interface/YPlugin.h"
#include "plugin/interface/YPluginParameter.h"

YString YParameterMainBase::GetParameterFullName(int)
{
    // The adapter's full name is joined with the qualifier first, then with the group path.
    return YAudioPlugin::JoinParameterNames(YAudioPlugin::JoinParameterNames(FullName, Qualifier), GroupPath);
}

void YParameterBase::SetUp(YAudioPlugin* plugin, YPlugin* effect, YControl** panel, YPluginParameter* definition,
                           int index, const YString& groupPath)
{
    Plugin = plugin;
    Effect = effect;
    Panel = panel;
    Definition = definition;
    DefinitionIndex = index;
    // Each definition gives exactly one sub-parameter.
    Count = 1;
    Name = definition->Name;
    Qualifier = YAudioPlugin::JoinParameterNames(definition->Group, definition->Subgroup);
    GroupPath = groupPath;
    OrderKey = definition->OrderKey;
}

YString YParameterBase::GetParameterShortName(int)
{
    // Falls back to the name when the definition has no identifier.
    return Definition->Id.IsEmpty() ? Definition->Name : Definition->Id;
}

bool YParameterBase::IsRandomizable()
{
    return (Definition->Flags & YPluginParameter::FlagRandomized) != 0;
}

void YParameterBase::Randomize(double amount)
{
    Definition->Randomize(false, amount);
}

void YParameterBase::AfterSet(bool fromProcessing)
{
    // Values written by processing are not announced at all.
    if (fromProcessing)
        return;
    if (Effect)
    {
        Effect->ParameterChanged(DefinitionIndex);
        // Only definitions flagged as needing an update mark the effect's information as update
        // pending.
        if (Definition->Flags & YPluginParameter::FlagNeedsUpdate)
            Effect->GetInformation().SetFlag(YPluginInformation::FlagUpdatePending);
    }
    // Both the location and the panel pointer it holds must be non-null; an adapter without an
    // effect still refreshes the panel.
    if (Panel && *Panel && Plugin)
        Plugin->NeedUpdateEditor(this);
}
