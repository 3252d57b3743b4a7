// The scales beside the bar meters: a container "Axis" whose spaces match the meters' name label
// and maximum text, so that its labels line up with the bars, around a static axis over a decibel
// or a stereo-width renderer. The axis controls belong to the meters panel; each owns its renderer.
#pragma once

#include "gui/controls/YFrameworkControls.h"
#include "gui/graphs/YAxisRenderer.h"

#include <memory>

class YMeterSetControls;
class YStaticAxis;

class YMeterAxisBase : public YContainer
{
public:
    YMeterAxisBase(YMeterSetControls& set, YControl* parent);

    YStaticAxis* GetScale() const { return Scale; }

protected:
    // Makes the scale the axis's client control.
    void SetScale(YStaticAxis* scale);

    YMeterSetControls& Set;
    YStaticAxis* Scale = nullptr;
};

// Decibels from minimum to maximum, a label every step.
class YMeterAxisdBLog : public YMeterAxisBase
{
public:
    YMeterAxisdBLog(YMeterSetControls& set, YControl* parent, bool oppositeSide, bool tickMarks, int step,
                    double minimum, double maximum, const YString& unit);

    YAxisRendererVolumedBValues& GetRenderer() { return Renderer; }

private:
    YAxisRendererVolumedBValues Renderer;
};

// "mono", "33%", "66%", "100%" and "inv" of the stereo-width meter.
class YMeterAxisStereo : public YMeterAxisBase
{
public:
    YMeterAxisStereo(YMeterSetControls& set, YControl* parent, bool oppositeSide, bool tickMarks);

    YAxisRendererList& GetRenderer() { return Renderer; }

private:
    YAxisRendererList Renderer;
};
