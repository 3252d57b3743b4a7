/*
 * Saves and loads a control point as XML attributes, derives the repeat count of the pattern types
 * from the curvature, and builds the editor's curvature text. Storing removes values that are near
 * zero and removes a Type that equals the default for c, so loading rebuilds those defaults the
 * same way. Loading replaces non-finite numbers with 0 and clamps c, cx and the smoothing reach
 * into their ranges.
 */
#include "dsp/envelopes/YEnvelopePoint.h"

#include "dsp/envelopes/YEnvelopeStorage.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace
{
// Halves round up (-0.355 gives -35 percent).
long RoundHalfUp(double v)
{
    // floor(v + 0.5) rounds 2.5 to 3 and −2.5 to −2.
    return long(std::floor(v + 0.5));
}

void StoreSmall(YXmlItem& element, const char* name, double value)
{
    // Values below 1e-20 in size are removed, and ReadDouble reads a missing attribute as 0, so
    // they round-trip as 0.
    if (std::fabs(value) >= 1e-20)
        StoreDouble(element, name, value);
    else
        element.RemoveAttribute(name);
}

double ReadDouble(const YXmlItem& element, const char* name)
{
    const YAttribute* attribute = element.FindAttribute(name);
    if (attribute == nullptr)
        return 0;
    const double value = attribute->Value.ToDouble();
    // NaN and infinities read as 0.
    return std::isfinite(value) ? value : 0;
}

int32_t DefaultType(double c)
{
    // Store omits Type when it equals this value, and Load rebuilds it from c, so both sides must
    // use this same rule.
    return std::fabs(c) < 1e-20 ? YPointMode2 : YPointMode3;
}
} // namespace

YEnvelopePoint::YEnvelopePoint(double x, double y, uint8_t flags, int32_t type, double c)
    : x(x), y(y), Flags(flags), c(c), Type(type)
{
}

int YEnvelopePoint::PatternCount(double c)
{
    // The sign of c is ignored. c = 0.3 gives v = 5.76, whole = 5, and a fraction of 0.76 ≥ 0.5,
    // so the count is 6. c = 1 gives 64.
    const double v = 64 * c * c;
    const double whole = std::floor(v);
    return int(whole) + (v - whole >= 0.5 ? 1 : 0);
}

void YEnvelopePoint::Store(YXMLStoreContext& context)
{
    YXmlItem* element = context.Element;
    if (element == nullptr)
        return;
    if (context.Storing)
    {
        StoreSmall(*element, "x", x);
        StoreSmall(*element, "y", y);
        StoreSmall(*element, "c", c);
        StoreSmall(*element, "cx", cx);
        // A type that equals the default, or lies outside the name table, is left out. On load it
        // then becomes DefaultType(c).
        if (Type != DefaultType(c) && Type >= 0 && Type < YEnvelopeStorage::PointTypeCount)
            element->SetAttribute("Type", YEnvelopeStorage::PointTypeNames[Type]);
        else
            element->RemoveAttribute("Type");
        // Flags is always written whole, including the Selected and Locked bits.
        element->SetAttributeInt("Flags", Flags);
        // Smoothing type 0 is the default and is not written.
        if (SmoothingType > 0 && SmoothingType < YEnvelopeStorage::SmoothingTypeCount)
            element->SetAttribute("SmoothingType", YEnvelopeStorage::SmoothingTypeNames[SmoothingType]);
        else
            element->RemoveAttribute("SmoothingType");
        StoreSmall(*element, "SmoothX1", SmoothX1);
        // Under LockSides, SmoothX2 is not written, because loading copies it from SmoothX1.
        if (!(Flags & LockSides))
            StoreSmall(*element, "SmoothX2", SmoothX2);
        return;
    }
    x = ReadDouble(*element, "x");
    y = ReadDouble(*element, "y");
    // c is read before Type so that DefaultType sees the loaded, clamped curvature.
    c = std::clamp(ReadDouble(*element, "c"), -1.0, 1.0);
    cx = std::clamp(ReadDouble(*element, "cx"), -1.0, 1.0);
    const YAttribute* type = element->FindAttribute("Type");
    // An unknown type name parses to 0, which is Mode 1.
    Type = type != nullptr ? YEnvelopeStorage::PointTypeFromName(type->Value) : DefaultType(c);
    if (const YAttribute* flags = element->FindAttribute("Flags"))
        Flags = uint8_t(flags->Value.ToInteger(10));
    else
    {
        // Without Flags, a "fixed" attribute supplies the bits, and LockSides and Proportional are
        // added as in the constructor default.
        const YAttribute* fixed = element->FindAttribute("fixed");
        Flags = uint8_t((fixed != nullptr ? fixed->Value.ToInteger(10) : 0) | LockSides | Proportional);
    }
    const YAttribute* smoothing = element->FindAttribute("SmoothingType");
    SmoothingType = smoothing != nullptr ? YEnvelopeStorage::SmoothingTypeFromName(smoothing->Value) : 0;
    SmoothX1 = std::clamp(ReadDouble(*element, "SmoothX1"), 0.0, 1.0);
    // Copying SmoothX1 keeps the LockSides rule that both sides are equal.
    SmoothX2 = (Flags & LockSides) ? SmoothX1 : std::clamp(ReadDouble(*element, "SmoothX2"), 0.0, 1.0);
}

YString YEnvelopePoint::GetCurvatureText() const
{
    static const char* const singular[] = {"1 stair", "1 pulse", "1 tooth", "1 triangle", "1 wave"};
    static const char* const plural[] = {" stairs", " pulses", " teeth", " triangles", " waves"};
    switch (Type)
    {
        case YPointMode1:
        case YPointMode2:
        case YPointMode3:
        // For c = 0.35 this shows "35%".
        case YPointDouble1: return YString::FromInteger(RoundHalfUp(100 * c)) + "%";
        case YPointFree1:
            // Free 1 shows the control point's x and y, as in "20% x 50%".
            return YString::FromInteger(RoundHalfUp(100 * cx)) + "% x " + YString::FromInteger(RoundHalfUp(100 * c)) +
                   "%";
        case YPointStairs:
        case YPointPulses:
        case YPointSaw:
        case YPointTriangles:
        case YPointSines:
        {
            const int n = GetPatternCount();
            // A count of 0 or 1 uses the singular text. The tables are indexed in the enum order
            // from Stairs to Sines, so for Pulses with c = 0.5 this gives "16 pulses".
            if (n < 2)
                return singular[Type - YPointStairs];
            return YString::FromInteger(n) + plural[Type - YPointStairs];
        }
        // The Smooth types have no curvature text.
        default: return YString();
    }
}
