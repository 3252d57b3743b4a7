/*
 * Draws the icon of an envelope point type into a 48 x 48 coverage mask. It builds a one-segment
 * envelope of that type from (0, 0) to (1, 1), computes it, and traces its values as a chain of
 * short anti-aliased lines. DrawLine places each sample point across four pixels with bilinear
 * weights, and the coverage saturates at 255.
 */
#include "gui/graphs/YPointTypeIcons.h"

#include "dsp/envelopes/YEnvelope.h"
#include "dsp/envelopes/YEnvelopeComputer.h"
#include "foundation/core/YException.h"
#include "gui/graphs/YDiscStamp.h"

#include <algorithm>
#include <cmath>

namespace
{
// Adds coverage to one pixel inside the mask, saturating.
void IconSplat(YAlphaMask& mask, int x, int y, int amount)
{
    if (x < 0 || y < 0 || x >= mask.GetWidth() || y >= mask.GetHeight() || amount <= 0)
        return;
    uint8_t& pixel = mask.GetRow(y)[x];
    pixel = uint8_t(std::min(255, pixel + amount));
}

// The curvature each type is sketched with.
double IconCurvature(int type)
{
    switch (type)
    {
        case YPointStairs:
        case YPointPulses:
        case YPointSaw:
        case YPointTriangles:
        case YPointSines: return 0.35; // a few repetitions
        case YPointFree1: return 0.6;
        default: return 0.6;
    }
}
} // namespace

void YPointTypeIcons::DrawLine(YAlphaMask& mask, uint8_t intensity, double x0, double y0, double x1, double y1)
{
    // One more than the intensity, so that 255 scales by 256 and the later ">> 8" keeps full
    // coverage.
    const int m = intensity + 1;
    double dx = x1 - x0, dy = y1 - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A zero-length line still gets a single sample at its start; the direction it is given is
    // never used.
    if (length < 1e-20)
    {
        dx = 1;
        dy = 0;
    }
    else
    {
        dx /= length;
        dy /= length;
    }
    // Samples are one pixel apart and the last one sits on the end: a length of 2.3 gives 4 steps,
    // at distances 0, 1, 2 and 2.3.
    const int steps = int(std::ceil(length)) + 1;
    for (int s = 0; s < steps; ++s)
    {
        const double x = x0 + dx * std::min(double(s), length), y = y0 + dy * std::min(double(s), length);
        const int u = int(x), w = int(y);
        const int fx = int((x - u) * 255), fy = int((y - w) * 255);
        // Bilinear split of one sample: at (10.5, 20.0), fx is 127 and fy is 0, so pixel (10, 20)
        // gets 128, pixel (11, 20) gets 127 and the row below gets nothing.
        IconSplat(mask, u + 1, w + 1, (m * (((fx + 1) * fy) >> 8)) >> 8);
        IconSplat(mask, u + 1, w, (m * (((fx + 1) * (255 - fy)) >> 8)) >> 8);
        IconSplat(mask, u, w + 1, (m * ((fy * (256 - fx)) >> 8)) >> 8);
        IconSplat(mask, u, w, (m * (((255 - fy) * (256 - fx)) >> 8)) >> 8);
    }
}

void YPointTypeIcons::Draw(YAlphaMask& mask, int type)
{
    mask.SetSize({Size, Size});
    // Cleared before the computation, so a segment that throws leaves an empty icon.
    mask.Fill(0);
    // The segment of the type from (0, 0) to (1, 1), evaluated as the envelope evaluates it.
    YEnvelope envelope(0, 1, 0, 1);
    // The point's type is clamped to 0..11, while IconCurvature receives the type as given.
    YEnvelopePoint start(0, 0, YEnvelopePoint::LockSides | YEnvelopePoint::Proportional, std::clamp(type, 0, 11),
                         IconCurvature(type));
    if (type == YPointFree1)
        start.cx = -0.6;
    envelope.AppendPoint(start);
    envelope.AppendPoint(YEnvelopePoint(1, 1));
    YEnvelopeComputer computer;
    try
    {
        computer.Compute(envelope);
    }
    catch (const YException&)
    {
        return;
    }
    // The plot spans pixels 3 to 45 on both axes, with value 0 at the bottom; the pen starts at
    // the segment's start, t = 0.
    double penX = 3, penY = 45;
    computer.Rewind(0);
    for (int x = 4; x <= 45; ++x)
    {
        const double t = (x - 3) / 42.0;
        const double v = std::clamp(computer.GetValue(t), 0.0, 1.0);
        const double y = 45 - 42 * v;
        DrawLine(mask, 255, penX, penY, x, y);
        penX = x;
        penY = y;
    }
    if (type == YPointFree1)
        DrawDisc(mask, int(3 + 42 * (1 - 0.6) / 2), int(45 - 42 * (1 + 0.6) / 2), 2, 255);
}
