#include "modulation/parameters/YParameterBase.h"

#include "plugin/interface/YPlugin.h"
#include "plugin/interface/YPluginParameter.h"

YString ParameterMainBase::GetParameterFullName(int)
{
  return YAudioPlugin::JoinParameterNames(YAudioPlugin::JoinParameterNames(FullName, Qualifier), GroupPath);
}

void ParameterBase::SetUp(YAudioPlugin* plugin, YPlugin* effect, YControl** panel, YPluginParameter* definition,
                          int index, const YString& groupPath)
{
  Plugin = plugin;
  Effect = effect;
  Panel = panel;
  Definition = definition;
  DefinitionIndex = index;
  Count = 1;
  Name = definition->Name;
  Qualifier = YAudioPlugin::JoinParameterNames(definition->Group, definition->Subgroup);
  GroupPath = groupPath;
  OrderKey = definition->OrderKey;
}

bool ParameterBase::IsRandomizable()
{
  return (Definition->Flags & YPluginParameter::FlagRandomized) != 0;
}

void ParameterBase::Randomize(double amount)
{
  Definition->Randomize(false, amount);
}

void ParameterBase::AfterSet(bool fromProcessing)
{
  if (fromProcessing)
    return;
  if (Effect)
  {
    Effect->ParameterChanged(DefinitionIndex);
    if (Definition->Flags & YPluginParameter::FlagNeedsUpdate)
      Effect->GetInformation().SetFlag(YPluginInformation::FlagUpdatePending);
  }
  if (Panel && *Panel && Plugin)
    Plugin->NeedUpdateEditor(this);
}
