/*
 * Sets the core's fixed traits in the constructor, before any host call reaches the object, and
 * passes initialisation unchanged to the adapter, whose answer says whether the plug-in can work.
 */
#include "plugin/core/YQuorvaneAudioEffectPlugin.h"

YQuorvaneAudioEffectPlugin::YQuorvaneAudioEffectPlugin()
{
  UsesHostTime = false;
  MaxBusChannelCount = 2;
  MinChannelCount = 1;
  MeterChannelLimit = 8;
  // The default-settings element is named and given its two starting attributes here, before
  // anything else can use it.
  DefaultSettings.SetName("DefSettings");
  DefaultSettings.SetAttributeInt("ColorScheme", 3);
  DefaultSettings.SetAttributeInt("SetDefaultColors", 1);
  // The two modulators (their envelope followers read the side-chain) and MIDI input.
  ModulatorCount = 2;
  AcceptsMIDIInput = true;
  MinimumOrderKey = MinimumParameterOrder;
}

bool YQuorvaneAudioEffectPlugin::Initialize(const YString& pluginName, const YString& displayName,
                                            const YString& presetsName, const YString& vendorName,
                                            YPluginInterfaceFunction function, const YVector2DT<int>& defaultEditorSize)
{
  return YAudioEffectPluginToAudioPluginAdapter::Initialize(pluginName, displayName, presetsName, vendorName, function,
                                                            defaultEditorSize);
}
