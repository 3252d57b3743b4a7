// One control point of an envelope: its position, the shape of the segment that starts at it
// and the rounding of its corner. Points are plain records, allocated one by one and owned by
// their envelope.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

struct YXMLStoreContext;

// The segment from a point to the next one; stored by name (YEnvelopeStorage::PointTypeNames).
enum YEnvelopePointType : int32_t
{
    YPointMode1 = 0,   // quadratic with curvature c
    YPointMode2 = 1,   // fourth-order curve with curvature c
    YPointMode3 = 2,   // exponential curve with curvature c
    YPointFree1 = 3,   // quadratic Bezier through the control point (cx, c)
    YPointDouble1 = 4, // S-curve of two fourth-order halves
    YPointSmooth1 = 5, // cubic joining the slopes of the neighbouring segments
    YPointSmooth2 = 6, // cubic with slopes from the neighbouring points
    YPointStairs = 7,  // n steps
    YPointPulses = 8,  // n pulses
    YPointSaw = 9,     // n saw teeth
    YPointTriangles = 10,
    YPointSines = 11,
};

struct YEnvelopePoint
{
    enum Flag : uint8_t
    {
        FixedX = 0x01,       // cannot move along x nor be deleted
        FixedY = 0x02,       // drawing does not change y; with FixedX it cannot be dragged
        LockSides = 0x04,    // SmoothX2 always equals SmoothX1
        Proportional = 0x08, // the smoothing room is the smaller of the two sides
        Selected = 0x10,
        Locked = 0x40, // cannot be moved or changed
    };

    // The defaults of a point made from scratch (as when a point is loaded).
    YEnvelopePoint() = default;
    YEnvelopePoint(double x, double y, uint8_t flags = LockSides | Proportional, int32_t type = YPointMode2,
                   double c = 0);

    // Stores or loads the point's attributes on the context's element.
    void Store(YXMLStoreContext& context);
    // What the editor shows for the curvature: "35%", "20% x 50%", "16 pulses" ...
    YString GetCurvatureText() const;
    // n = round(64 c^2) (halves up): the count of the pattern types.
    int GetPatternCount() const { return PatternCount(c); }
    static int PatternCount(double c);

    double x = 0;
    double y = 0;
    uint8_t Flags = LockSides | Proportional;
    double cx = 0;       // -1 .. 1: the control point's x of a "Free 1" segment (0 = half way)
    double c = 0;        // -1 .. 1: curvature, or the count of a pattern type
    double SmoothX1 = 0; // 0 .. 1: how far the corner rounding reaches to the left
    double SmoothX2 = 0; // 0 .. 1: ... and to the right (equal to SmoothX1 under LockSides)
    int32_t Type = YPointMode2;
    int32_t SmoothingType = 0; // 0 "Mode 1" (tangent intersection), 1 "Mode 2" (cubic)
};
