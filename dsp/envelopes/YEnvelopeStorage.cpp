/*
 * Defines the names by which point types and smoothing types are written, maps names back to
 * indices, and writes or reads an envelope's view settings. StoreSettings and LoadSettings mirror
 * each other: an attribute at its default is removed on store, and a missing one yields that
 * default on load. The four range values take part only when StoreRange is set.
 */
#include "dsp/envelopes/YEnvelopeStorage.h"

#include "foundation/containers/YIdentifierTable.h"

#include <cmath>

// The position of each name is the stored point type, so the order must follow YEnvelopePointType.
const char* const YEnvelopeStorage::PointTypeNames[PointTypeCount] = {"Mode 1",   "Mode 2",   "Mode 3",    "Free 1",
                                                                      "Double 1", "Smooth 1", "Smooth 2",  "Stairs",
                                                                      "Pulses",   "Saw",      "Triangles", "Sines"};

const char* const YEnvelopeStorage::SmoothingTypeNames[SmoothingTypeCount] = {"Mode 1", "Mode 2"};

int YEnvelopeStorage::PointTypeFromName(const YString& text)
{
    // The function-local static builds the table on the first call; C++ initialises it once, even
    // across threads.
    static YIdentifierTable<PointTypeCount> table(PointTypeNames);
    return table.Parse(text);
}

int YEnvelopeStorage::SmoothingTypeFromName(const YString& text)
{
    static YIdentifierTable<SmoothingTypeCount> table(SmoothingTypeNames);
    return table.Parse(text);
}

namespace
{

void StoreInteger(YXmlItem& element, const char* name, int32_t value)
{
    // Zero is removed, and ReadInteger reads a missing attribute as 0, so zero round-trips.
    if (value != 0)
        element.SetAttributeInt(name, value);
    else
        element.RemoveAttribute(name);
}

void StoreRangeValue(YXmlItem& element, const char* name, double value, double defaultValue)
{
    // A range value within 1e-20 of its default is dropped. On load, that default is restored.
    if (std::fabs(value - defaultValue) < 1e-20)
        element.RemoveAttribute(name);
    else
        StoreDouble(element, name, value);
}

int64_t ReadInteger(const YXmlItem& element, const char* name)
{
    const YAttribute* attribute = element.FindAttribute(name);
    // Reads in base ten; missing gives 0.
    return attribute != nullptr ? attribute->Value.ToInteger(10) : 0;
}

double ReadDouble(const YXmlItem& element, const char* name, double defaultValue)
{
    const YAttribute* attribute = element.FindAttribute(name);
    if (attribute == nullptr)
        return defaultValue;
    const double value = attribute->Value.ToDouble();
    // A non-finite value falls back to the default, just like a missing one.
    return std::isfinite(value) ? value : defaultValue;
}

} // namespace

void YEnvelopeStorage::StoreSettings(const Settings& settings, YXmlItem& element)
{
    StoreInteger(element, "DrawingMode", settings.DrawingMode);
    StoreInteger(element, "SnapToGridX", settings.SnapToGridX);
    StoreInteger(element, "SnapToGridY", settings.SnapToGridY);
    StoreInteger(element, "OverrideUnitsX", settings.OverrideUnitsX);
    StoreInteger(element, "OverrideUnitsY", settings.OverrideUnitsY);
    // Without StoreRange, range attributes already in the element are left as they are.
    if (!settings.StoreRange)
        return;
    StoreRangeValue(element, "MinX", settings.MinX, 0);
    StoreRangeValue(element, "MinY", settings.MinY, 0);
    StoreRangeValue(element, "MaxX", settings.MaxX, 1);
    StoreRangeValue(element, "MaxY", settings.MaxY, 1);
}

void YEnvelopeStorage::LoadSettings(Settings& settings, const YXmlItem& element)
{
    // The byte settings keep the low byte of the number.
    settings.DrawingMode = static_cast<int8_t>(ReadInteger(element, "DrawingMode"));
    settings.SnapToGridX = static_cast<int8_t>(ReadInteger(element, "SnapToGridX"));
    settings.SnapToGridY = static_cast<int8_t>(ReadInteger(element, "SnapToGridY"));
    settings.OverrideUnitsX = static_cast<int32_t>(ReadInteger(element, "OverrideUnitsX"));
    settings.OverrideUnitsY = static_cast<int32_t>(ReadInteger(element, "OverrideUnitsY"));
    if (!settings.StoreRange)
        return;
    // Min defaults to 0 and max defaults to 1, matching what StoreSettings omits.
    settings.MinX = ReadDouble(element, "MinX", 0);
    settings.MinY = ReadDouble(element, "MinY", 0);
    settings.MaxX = ReadDouble(element, "MaxX", 1);
    settings.MaxY = ReadDouble(element, "MaxY", 1);
}
