// The framework's general curve: an ordered list of control points inside an x/y range, each
// point saying how the curve runs from it to the next one. The envelope owns its points; its
// owner guards it (ADSR, signal generator, modulator) and evaluates it through a
// YEnvelopeComputer built from it.
#pragma once

#include "dsp/envelopes/YEnvelopePoint.h"
#include "foundation/containers/YArray.h"

#include <cstdint>

struct YXMLStoreContext;

class YEnvelope
{
public:
    YEnvelope() = default;
    YEnvelope(double minX, double maxX, double minY, double maxY);
    ~YEnvelope();
    YEnvelope(const YEnvelope&) = delete;
    YEnvelope& operator=(const YEnvelope&) = delete;
    YEnvelope(YEnvelope&&) noexcept = default;

    // Deletes the points (only forgets them with keepPoints); frees the list storage on request.
    void Clear(bool keepPoints = false, bool freeStorage = true);
    // Replaces the points with copies of the other's; range, modes and flags stay.
    void Assign(const YEnvelope& other);
    // Assign, and the range, modes and flags too.
    void CopyFrom(const YEnvelope& other);
    // Appends (MinX, yStart) and (MaxX, yEnd): FixedX, LockSides, Proportional, "Mode 2".
    void AddPoints(double yStart, double yEnd);
    // Appends a copy of the point; returns it.
    YEnvelopePoint& AppendPoint(const YEnvelopePoint& point);
    // Inserts a copy at index clamped to [0, count].
    YEnvelopePoint& InsertPoint(int index, const YEnvelopePoint& point);
    // Deletes the point; throws "Index out of range." for an index outside the list.
    void RemovePoint(int index);

    // Sorts the points by x, clamps them into the range and separates equal x values by 1e-10;
    // a point that cannot be separated inside the range is deleted. Fixed and locked points are
    // never moved along x.
    void Validate();
    // Rescales y of every point after the first so that the points span [MinY, MaxY].
    void NormalizeY();
    // Deletes every point whose x and y both lie within 1e-20 of its left neighbour's.
    void RemoveDuplicates();
    // Deletes every selected point that is neither FixedX nor FixedY.
    void DeleteSelected();

    // The value at x through a temporary computer (occasional queries, allocates).
    double GetValue(double x) const;
    // The room of the corner rounding at a point, and the window that its smoothing covers.
    void GetSmoothingLimits(int index, double& left, double& right) const;
    void GetSmoothingRange(int index, double& from, double& to) const;

    // Stores or loads the envelope (its settings and one "Point" child per point); loading
    // replaces the points and validates.
    void Store(YXMLStoreContext& context);

    int GetCount() const { return Points.GetCount(); }
    YEnvelopePoint& operator[](int index) { return *Points[index]; }
    const YEnvelopePoint& operator[](int index) const { return *Points[index]; }

    YPointerList<YEnvelopePoint> Points; // owned, in x order after Validate
    double MinX = 0;
    double MaxX = 1;
    double MinY = 0;
    double MaxY = 1;
    uint8_t DrawingMode = 0;
    uint8_t SnapToGridX = 0;
    uint8_t SnapToGridY = 0;
    int32_t OverrideUnitsX = 0; // unit overrides of the axes; 0 = the graph's own
    int32_t OverrideUnitsY = 0;
    uint8_t StoreRange = 0;  // the range is part of the stored envelope
    uint8_t AdapterFlag = 1; // kept for the envelope's automation adapter
};
