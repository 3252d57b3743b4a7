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

  int32_t Count = 1;         // sub-parameters; set before registration
  int32_t FirstIndex = 0;    // host index of sub-parameter 0 (BuildParameterTable)
  bool Owned = true;         // the plug-in deletes it when it leaves the list
  bool Temporary = false;    // numbered after all others and not counted for the host
  YAudioPlugin* Plugin = nullptr; // not owned
  YString IdPrefix;
  YString FullName;
  int32_t OrderKey = 0;      // sort key of the host numbering

  YString GetParameterFullName(int) override { return FullName; }
};
