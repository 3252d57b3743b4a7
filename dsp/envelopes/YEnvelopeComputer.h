// Evaluates an envelope: the envelope becomes a list of segment evaluators (items, in x order,
// each covering x up to its End) and a cursor that makes monotonically advancing queries cheap.
// Building allocates (main thread, under the owner's lock); GetValue, Fill and FillFloat
// allocate nothing and run on the audio thread. The computer holds no pointer to its envelope;
// one thread evaluates it at a time.
#pragma once

#include "foundation/containers/YArray.h"

#include <cstdint>

class YEnvelope;

class YEnvelopeComputer
{
public:
    class Item;
    class ItemConstant;
    class ItemLinear;
    class ItemQuadratic;
    class ItemFourthOrder;
    class ItemExponencial;
    class ItemBezier;
    class ItemDouble;
    class ItemCubic;
    class ItemStairs;
    class ItemPulses;
    class ItemSaw;
    class ItemTriangles;
    class ItemSines;

    // The End of the item after the last point, and silenceStart when the curve never falls silent.
    static constexpr double Huge = 1.7e308;

    // A constant 0 everywhere until Compute.
    YEnvelopeComputer();
    explicit YEnvelopeComputer(const YEnvelope& envelope);
    ~YEnvelopeComputer();
    YEnvelopeComputer(const YEnvelopeComputer&) = delete;
    YEnvelopeComputer& operator=(const YEnvelopeComputer&) = delete;

    // Rebuilds the items from the envelope; throws YException "Invalid control point type." for
    // a sloped, curved segment of an unknown type (the computer is then a constant 0).
    void Compute(const YEnvelope& envelope);
    // Takes over the other's position and clones its items. Reuses the item storage when it is
    // large enough, but the clones themselves are allocated.
    void Assign(const YEnvelopeComputer& other);
    // Deletes the items (only forgets them with keepItems); frees the storage on request.
    void Clear(bool keepItems = false, bool freeStorage = true);

    // Call before GetValue whenever x may have gone backwards.
    void Rewind(double x);
    // The value at x, for x not below the last x asked for (or after Rewind).
    double GetValue(double x);
    // count values at x, x + dx, x + 2 dx ... (dx > 0).
    void Fill(double* out, int count, double x, double dx);
    void FillFloat(float* out, int count, double x, double dx);

    int GetItemCount() const { return Items.GetCount(); }
    const Item& GetItem(int index) const { return *Items[index]; }
    double GetRangeStart() const { return RangeStart; }
    double GetRangeEnd() const { return RangeEnd; }
    // The x from which the curve stays 0 to the end; Huge when it never does.
    double GetSilenceStart() const { return SilenceStart; }

private:
    template <class Sample>
    void FillRuns(Sample* out, int count, double x, double dx);
    void BuildItems(const YEnvelope& envelope);
    void SmoothCorners(const YEnvelope& envelope);

    YList<Item> Items; // owned, in x order
    double LastX = 0;
    int32_t Cursor = 0; // the item that contains LastX
    double RangeStart = 0;
    double RangeEnd = 1;
    double SilenceStart = Huge;
};
