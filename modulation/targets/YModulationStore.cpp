/*
 * Reads or writes one XML attribute per call, with the direction chosen by storing, so a setting's
 * save and load share one code path. The scalar helpers apply the omission default.
 * StoreModulationDefinition also keeps a loaded value inside its definition's range, and
 * StoreLinkSettings runs all of them for one link and binds its target by name.
 */
#include "modulation/targets/YModulationStore.h"

#include "foundation/math/YNumberLimits.h"
#include "modulation/targets/YLFOParameter.h"
#include "modulation/targets/YModulationNames.h"
#include "plugin/interface/YPluginParameter.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

void StoreModulationDouble(YXmlItem& element, bool storing, const char* key, double& value, double omission)
{
    if (storing)
    {
        // A value within 1e-20 of the default counts as the default. Otherwise %.12f rounds the
        // text, e.g. 1/3 reloads as 0.333333333333.
        if (std::fabs(value - omission) < 1e-20)
            element.RemoveAttribute(key);
        else
            element.SetAttribute(key, YString::Printf("%.12f", value));
        return;
    }
    const YAttribute* attribute = element.FindAttribute(key);
    const double read = attribute ? attribute->Value.ToDouble() : omission;
    // A non-finite result falls back to the default, so no NaN or infinity reaches the setting.
    value = std::isfinite(read) ? read : omission;
}

void StoreModulationInt(YXmlItem& element, bool storing, const char* key, int32_t& value, int32_t omission)
{
    if (storing)
    {
        if (value == omission)
            element.RemoveAttribute(key);
        else
            element.SetAttributeInt(key, value);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(key);
    // Only a missing attribute gives the default; text that is present is taken as ToInteger reads
    // it.
    value = attribute ? int32_t(attribute->Value.ToInteger()) : omission;
}

void StoreModulationBool(YXmlItem& element, bool storing, const char* key, bool& value, bool omission)
{
    // Goes through the integer path to share its omission rule. On load only the low byte decides,
    // so "256" reads as off and "257" as on.
    int32_t number = value ? 1 : 0;
    StoreModulationInt(element, storing, key, number, omission ? 1 : 0);
    if (!storing)
        value = (number & 0xFF) != 0;
}

void StoreModulationEnum(YXmlItem& element, bool storing, const char* key, int32_t& value,
                         const YModulationNameTable& names, int32_t (*parse)(const YString&))
{
    if (storing)
    {
        // Written even at the default. A value outside the table writes an empty name, which loads
        // back as 0.
        element.SetAttribute(key, names.GetName(value));
        return;
    }
    const YAttribute* attribute = element.FindAttribute(key);
    value = attribute ? parse(attribute->Value) : 0;
}

void StoreModulationDefinition(YXmlItem& element, bool storing, const char* key, YPluginParameter& definition,
                               double omission)
{
    switch (definition.Type)
    {
        case YPluginParameter::TypeInt:
        {
            // The omission is truncated to an int, and the loaded value is clamped only when Min <
            // Max.
            int32_t v = YLoadValue(definition.AsInt.Value);
            StoreModulationInt(element, storing, key, v, int32_t(omission));
            if (!storing)
            {
                if (definition.AsInt.Min < definition.AsInt.Max)
                    v = std::clamp(v, definition.AsInt.Min, definition.AsInt.Max);
                YStoreValue(definition.AsInt.Value, v);
            }
            break;
        }
        case YPluginParameter::TypeSwitch:
        {
            bool v = YLoadValue(definition.AsSwitch.Value);
            StoreModulationBool(element, storing, key, v, omission != 0);
            if (!storing)
                YStoreValue(definition.AsSwitch.Value, v);
            break;
        }
        default:
        {
            double v = YLoadValue(definition.AsFloat.Value);
            StoreModulationDouble(element, storing, key, v, omission);
            if (!storing)
            {
                // Within the definition's range where it has one (the omission default when
                // that lies outside).
                const double low = definition.AsFloat.Min, high = definition.AsFloat.Max;
                // With an empty or reversed range the value is stored as read, and AppliedValue is
                // set with it.
                if (low < high)
                    v = YReadNumber(v, low, high, YClampNumber(omission, low, high, low));
                YStoreValue(definition.AsFloat.Value, v);
                definition.AppliedValue = v;
            }
            break;
        }
    }
}

namespace
{
void StoreUnitValue(YXmlItem& element, bool storing, const char* key, YPluginParameter& definition, double omission)
{
    StoreModulationDefinition(element, storing, key, definition, omission);
    if (!storing)
    {
        // Link values are normalised target positions, so after the definition's own rules the
        // value is forced into 0..1, with omission passed to YClamp01.
        const double v = YClamp01(YLoadValue(definition.AsFloat.Value), omission);
        YStoreValue(definition.AsFloat.Value, v);
        definition.AppliedValue = v;
    }
}
}

void StoreLinkSettings(YLFOParameter& link, const YXMLStoreContext& context, YAudioPlugin* plugin)
{
    YXmlItem& element = *context.Element;
    const bool storing = context.Storing;
    StoreModulationBool(element, storing, "ParameterEnabled", link.ParameterEnabled, true);
    if (storing)
        element.SetAttribute("ParameterName", link.ParameterName);
    else
    {
        const YAttribute* name = element.FindAttribute("ParameterName");
        link.ParameterName = name ? name->Value : YString();
        // The target is found by identifier, not by a stored index, so a reordered parameter list
        // still binds it. FindTarget may rewrite ParameterName to its current form.
        link.index = plugin ? YLFOParameter::FindTarget(*plugin, link.ParameterName) : -1;
    }
    StoreUnitValue(element, storing, "Value", link.Value, 0.5);
    StoreUnitValue(element, storing, "MaxValue", link.MaxValue, 1.0);
    StoreUnitValue(element, storing, "Range", link.Range, 1.0);
    if (storing)
        element.SetAttributeInt("FullRange", link.FullRange);
    else
    {
        const YAttribute* mode = element.FindAttribute("FullRange");
        // Stored as a plain number. A missing attribute loads RangeUpAndDown, and a number outside
        // YRangeMode reaches ApplyModulationRange's default case, which leaves Value unmoved.
        link.FullRange = mode ? int32_t(mode->Value.ToInteger()) : RangeUpAndDown;
    }
    StoreModulationBool(element, storing, "Invert", link.Invert, false);
    StoreModulationBool(element, storing, "UseFirstRange", link.UseFirstRange, false);
    // ShapeEnabled is read only after this check, so without the child a stored switch is left
    // unread.
    if (!storing && element.FindSubItem("Shape") == nullptr)
        return;
    StoreModulationBool(element, storing, "ShapeEnabled", link.ShapeEnabled, false);
    // Storing creates the child, and loading finds the one checked above. UpdateShape then
    // rebuilds the evaluator from the loaded curve.
    YXMLStoreContext shape{storing, element.GetOrAddSubItem("Shape")};
    link.Shape.Store(shape);
    if (!storing)
        link.UpdateShape();
}
