#include "modulation/targets/YController.h"

namespace
{
void InitPercent(YPluginParameter& definition, const char* name, double defaultValue)
{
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
