// The attribute rules shared by the modulation settings in XML: a value equal to its omission
// default is left out (an existing attribute of that name removed) and a missing one loads that
// default; doubles carry 12 decimal places, switches and integers are decimal text, enumerations
// are always written by name. StoreLinkSettings writes and reads the common attributes of a target
// link (modulators and multiparameters alike) and binds a loaded link by its identifier.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YAudioPlugin;
class YLFOParameter;
class YXmlItem;
struct YModulationNameTable;
struct YPluginParameter;
struct YXMLStoreContext;

void StoreModulationDouble(YXmlItem& element, bool storing, const char* key, double& value, double omission);
// A switch with omission default true is written "0" when off.
void StoreModulationBool(YXmlItem& element, bool storing, const char* key, bool& value, bool omission);
void StoreModulationInt(YXmlItem& element, bool storing, const char* key, int32_t& value, int32_t omission);
// Always written by name; a missing or unknown name loads 0.
void StoreModulationEnum(YXmlItem& element, bool storing, const char* key, int32_t& value,
                         const YModulationNameTable& names, int32_t (*parse)(const YString&));
// The current value of a float or integer definition (a switch definition as a switch).
void StoreModulationDefinition(YXmlItem& element, bool storing, const char* key, YPluginParameter& definition,
                               double omission);

// "ParameterEnabled", "ParameterName", "Value", "MaxValue", "Range", "FullRange", "Invert",
// "UseFirstRange", "ShapeEnabled" and the child "Shape". Loaded values are clamped to 0..1; a
// name that the plug-in does not know leaves index -1 and keeps the name. Loading without a
// "Shape" child leaves the curve and its switch as they were. plugin may be null when loading
// (the index is then left for the validation).
void StoreLinkSettings(YLFOParameter& link, const YXMLStoreContext& context, YAudioPlugin* plugin);
