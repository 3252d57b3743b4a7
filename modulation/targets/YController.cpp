/*
 * Sets up the parameter definitions of controller and note-controller records, and computes note
 * key tracking, a 0..1 position of a frequency that blends a note controller's Value towards its
 * MaxValue.
 */
#include "modulation/targets/YController.h"

#include <algorithm>
#include <cmath>

namespace
{
void InitPercent(YPluginParameter& definition, const char* name, double defaultValue)
{
    // Each percentage parameter runs from 0 to 1 and starts at the given default.
    definition.InitFloat(name, name, YString(), YString(), ValueTextPercent, 0.0, 1.0, defaultValue);
}
}

YController::YController()
{
    Enabled.InitSwitch("Enabled", "Enabled", YString(), false);
    InitPercent(Value, "Value", 0.0);
    InitPercent(MaxValue, "MaxValue", 1.0);
    InitPercent(Range, "Range", 1.0);
    Invert.InitSwitch("Invert", "Invert", YString(), false);
}

YNoteController::YNoteController()
{
    Enabled.InitSwitch("Enabled", "Enabled", YString(), false);
    InitPercent(Value, "Value", 0.0);
    InitPercent(MaxValue, "MaxValue", 1.0);
}

double YNoteController::KeyTracking(double frequency, bool logarithmic)
{
    double d;
    // The log scale spans three decades from 20 Hz, so 200 Hz gives (2.301 - 1.301) / 3 ≈ 0.333.
    // The linear scale spans 20 Hz to 20 kHz, so 10010 Hz gives 9990 / 19980 = 0.5.
    if (logarithmic)
        d = frequency > 0 ? (std::log10(frequency) - std::log10(20.0)) / 3 : 0.0;
    else
        d = (frequency - 20) / 19980;
    // A non-finite result becomes 0 and anything outside 0..1 is clamped, so 40 kHz gives 1.
    return std::isfinite(d) ? std::clamp(d, 0.0, 1.0) : 0.0;
}

double YNoteController::KeyTrackingValue(double frequency) const
{
    const double d = KeyTracking(frequency, Mode == NoteControllerLogarithmic);
    const double v = YLoadValue(Value.AsFloat.Value);
    // Value 0.2, MaxValue 0.8 and a position of 0.5 give 0.2 + 0.6 × 0.5 = 0.5.
    return v + (YLoadValue(MaxValue.AsFloat.Value) - v) * d;
}
