// The plug-in object of every host instance: the plug-in core with the maker's defaults (two
// buses of stereo, the product's two modulators' side-chain, MIDI input, parameter order from
// 711) and the default-settings element. The shared factory creates and initialises it; the host
// adapter owns it.
#pragma once

#include "plugin/core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "streams/xml/YXmlItem.h"

class YQuorvaneAudioEffectPlugin : public YAudioEffectPluginToAudioPluginAdapter
{
public:
  // The lowest order number of a host parameter: lower ones are raised to it.
  static constexpr int32_t MinimumParameterOrder = 711;

  YQuorvaneAudioEffectPlugin();

  // The core's initialisation; answers whether the plug-in can work.
  bool Initialize(const YString& pluginName, const YString& displayName, const YString& presetsName,
                  const YString& vendorName, YPluginInterfaceFunction function, const YVector2DT<int>& defaultEditorSize);

  // "DefSettings": the colour scheme the editor starts with.
  YXmlItem DefaultSettings;
};
