// Storing an envelope's view settings and points in an XML element, and the names by which point
// types and smoothing types are read back. The envelope model (its points, their own attributes
// and validation) is the envelope's; this only needs of it:
//   fields MinX, MaxX, MinY, MaxY (double), DrawingMode, SnapToGridX, SnapToGridY (byte),
//   OverrideUnitsX, OverrideUnitsY (int32), StoreRange (byte); Points, a YPointerList of the
//   point pointers the envelope owns (loading deletes the old points itself); Validate(); and a
//   point type whose default constructor gives the point defaults and whose
//   Store(YXMLStoreContext&) stores or loads it.
#pragma once

#include "foundation/text/YString.h"
#include "streams/xml/YXMLStoreContext.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace YEnvelopeStorage
{

inline constexpr int PointTypeCount = 12;
inline constexpr int SmoothingTypeCount = 2;
extern const char* const PointTypeNames[PointTypeCount];
extern const char* const SmoothingTypeNames[SmoothingTypeCount];

// The index of a name without regard to case; 0 for an empty or unknown text.
int PointTypeFromName(const YString& text);
int SmoothingTypeFromName(const YString& text);

// The settings as they travel between an envelope and its element.
struct Settings
{
    int8_t DrawingMode = 0;
    int8_t SnapToGridX = 0;
    int8_t SnapToGridY = 0;
    int32_t OverrideUnitsX = 0;
    int32_t OverrideUnitsY = 0;
    bool StoreRange = false; // the four range values take part
    double MinX = 0;
    double MaxX = 1;
    double MinY = 0;
    double MaxY = 1;
};

// Writes the settings as attributes; each attribute at its default is removed.
void StoreSettings(const Settings& settings, YXmlItem& element);
// Reads the settings; a missing attribute gives the default. StoreRange is the caller's.
void LoadSettings(Settings& settings, const YXmlItem& element);

// Stores or loads the envelope as the context's storing flag says: settings, then one "Point"
// child per point. Loading replaces the points and validates the envelope.
template <class Envelope>
void Store(Envelope& envelope, YXMLStoreContext& context)
{
    using Point = std::remove_pointer_t<std::remove_reference_t<decltype(envelope.Points[0])>>;
    YXmlItem* element = context.Element;
    if (element == nullptr)
        return;
    Settings settings;
    settings.StoreRange = envelope.StoreRange != 0;
    if (context.Storing)
    {
        settings.DrawingMode = static_cast<int8_t>(envelope.DrawingMode);
        settings.SnapToGridX = static_cast<int8_t>(envelope.SnapToGridX);
        settings.SnapToGridY = static_cast<int8_t>(envelope.SnapToGridY);
        settings.OverrideUnitsX = envelope.OverrideUnitsX;
        settings.OverrideUnitsY = envelope.OverrideUnitsY;
        settings.MinX = envelope.MinX;
        settings.MaxX = envelope.MaxX;
        settings.MinY = envelope.MinY;
        settings.MaxY = envelope.MaxY;
        StoreSettings(settings, *element);
        for (int i = 0; i < envelope.Points.GetCount(); i++)
        {
            YXMLStoreContext child{true, element->AddSubItem("Point")};
            envelope.Points[i]->Store(child);
        }
        return;
    }
    LoadSettings(settings, *element);
    envelope.DrawingMode = settings.DrawingMode;
    envelope.SnapToGridX = settings.SnapToGridX;
    envelope.SnapToGridY = settings.SnapToGridY;
    envelope.OverrideUnitsX = settings.OverrideUnitsX;
    envelope.OverrideUnitsY = settings.OverrideUnitsY;
    if (settings.StoreRange)
    {
        envelope.MinX = settings.MinX;
        envelope.MaxX = settings.MaxX;
        envelope.MinY = settings.MinY;
        envelope.MaxY = settings.MaxY;
    }
    for (int i = 0; i < envelope.Points.GetCount(); i++)
        delete envelope.Points[i];
    envelope.Points.Clear();
    for (int i = 0; i < element->GetSubItemCount(); i++)
    {
        YXmlItem* child = element->GetSubItemAt(i);
        if (!child->GetName().EqualsNoCase("Point"))
            continue;
        auto point = std::make_unique<Point>();
        YXMLStoreContext pointContext{false, child};
        point->Store(pointContext);
        envelope.Points.Append(point.get());
        point.release();
    }
    envelope.Validate();
}

} // namespace YEnvelopeStorage
