/*
 * Reads or writes single XML attributes in the direction given by context.Storing, so one call
 * serves both saving and loading. Storing removes an attribute that equals its default, and
 * loading a missing attribute yields the default; StoreDoubleAlways instead leaves the value
 * untouched. StoreCurrentPresetInfo builds on StoreStringAttribute for a preset record's
 * identifier and name.
 */
#include "modulation/store/YModulationAttributes.h"

#include "foundation/text/YPresetPath.h"
#include "streams/xml/YXMLStoreContext.h"

#include <cmath>

void YModulationAttributes::StoreSwitch(YXMLStoreContext& context, const YString& name, bool& value, bool defaultValue)
{
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        if (value == defaultValue)
            element.RemoveAttribute(name);
        else
            element.SetAttributeInt(name, value ? 1 : 0);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(name);
    // Any nonzero integer text loads as true: "2" reads true, "0" reads false.
    value = attribute ? attribute->Value.ToInteger() != 0 : defaultValue;
}

void YModulationAttributes::StoreInt(YXMLStoreContext& context, const YString& name, int32_t& value,
                                     int32_t defaultValue)
{
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        if (value == defaultValue)
            element.RemoveAttribute(name);
        else
            element.SetAttributeInt(name, value);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(name);
    value = attribute ? int32_t(attribute->Value.ToInteger()) : defaultValue;
}

void YModulationAttributes::StoreIntAlways(YXMLStoreContext& context, const YString& name, int32_t& value,
                                           int32_t missingValue)
{
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        // Written even when it equals missingValue, so a stored value can be told apart from an
        // absent one.
        element.SetAttributeInt(name, value);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(name);
    value = attribute ? int32_t(attribute->Value.ToInteger()) : missingValue;
}

void YModulationAttributes::StoreDouble(YXMLStoreContext& context, const YString& name, double& value,
                                        double defaultValue)
{
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        // With a tolerance of 1e-20, a value of 0.5 against a default of 0.5 is removed, while
        // 0.5000001 is written.
        if (std::fabs(value - defaultValue) < 1e-20)
            element.RemoveAttribute(name);
        else
            ::StoreDouble(element, name, value);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(name);
    const double read = attribute ? attribute->Value.ToDouble() : defaultValue;
    // A NaN or infinite reading falls back to the default rather than being loaded.
    value = std::isfinite(read) ? read : defaultValue;
}

void YModulationAttributes::StoreDoubleAlways(YXMLStoreContext& context, const YString& name, double& value)
{
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        ::StoreDouble(element, name, value);
        return;
    }
    if (const YAttribute* attribute = element.FindAttribute(name))
    {
        const double read = attribute->Value.ToDouble();
        // A non-finite reading leaves the previous value, just as a missing attribute does.
        if (std::isfinite(read))
            value = read;
    }
}

void YModulationAttributes::StoreStringAttribute(YXMLStoreContext& context, const YString& name, YString& value,
                                                 const YString& defaultValue)
{
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        // Compared without regard to case: with a default of "Sine", a value "sine" is not written
        // and loads back as "Sine".
        if (YString::CompareNoCase(value, defaultValue) == 0)
            element.RemoveAttribute(name);
        else
            element.SetAttribute(name, value);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(name);
    value = attribute ? attribute->Value : defaultValue;
}

void YModulationAttributes::StoreCurrentPresetInfo(YCurrentPreset& current, YXMLStoreContext& context)
{
    StoreStringAttribute(context, "CurrentPresetID", current.ID, YString());
    // Saving stops after the identifier; this function never writes "CurrentPresetName".
    if (context.Storing)
        return;
    if (const YAttribute* name = context.Element->FindAttribute("CurrentPresetName"))
    {
        current.Name = name->Value;
        return;
    }
    // Without a stored name, the name comes from the last name in the identifier.
    current.Name = YPresetPath::GetLastName(current.ID);
}
