// The attribute conventions shared by the settings of multiparameters, controllers and the
// arpeggiator: a value with a default is removed when it equals the default (numbers within
// 1e-20, texts without regard to case) and loads as the default when missing; switches and
// integers are decimal text, doubles carry 12 decimal places; a double that does not load as a
// finite number loads as its default (or, without one, leaves the value). Every function runs in
// the direction of the context.
#pragma once

#include "dsp/generators/YCurrentPreset.h"
#include "foundation/text/YString.h"

#include <cstdint>

struct YXMLStoreContext;
class YXmlItem;

class YModulationAttributes
{
public:
    static void StoreSwitch(YXMLStoreContext& context, const YString& name, bool& value, bool defaultValue);
    static void StoreInt(YXMLStoreContext& context, const YString& name, int32_t& value, int32_t defaultValue);
    static void StoreDouble(YXMLStoreContext& context, const YString& name, double& value, double defaultValue);
    // Always written; a missing attribute leaves the value unchanged.
    static void StoreDoubleAlways(YXMLStoreContext& context, const YString& name, double& value);
    static void StoreIntAlways(YXMLStoreContext& context, const YString& name, int32_t& value, int32_t missingValue);
    // A text with a default (compared without regard to case).
    static void StoreStringAttribute(YXMLStoreContext& context, const YString& name, YString& value,
                                     const YString& defaultValue);
    // "CurrentPresetID" of a preset manager's current preset; loading takes the name from
    // "CurrentPresetName", else from the identifier's last name (YPresetPath::GetLastName).
    static void StoreCurrentPresetInfo(YCurrentPreset& current, YXMLStoreContext& context);
};
