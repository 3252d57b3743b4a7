// YADSRTremoloShapeSettings: the tremolo window of an ADSR editor: depth, rate and fade-in, the
// tempo sync (25 note values, "Off" first), the three behaviour switches and the tremolo's shape
// as a signal-generator editor. The controls write the ADSR's fields directly; the depth, rate
// and fade-in report through the ADSR editor, the sync and the switches recompute the ADSR. The
// ADSR editor owns the window; the ADSR outlives it. Main thread.
#pragma once

#include "gui/controls/YFrameworkControls.h"

class YADSR;
class YADSREditor;
class YSignalGeneratorEditor;

// The tempo-sync note values of the ADSR as a value's members: "Off", "32", "32 T" ... "1/64 T",
// parsed without regard to case; an unknown or empty name is "Off".
struct YADSRTempoSyncTraits
{
    static constexpr int Count = 25;
    static constexpr const char* TypeName = "temposync";
    static const char* GetName(int index);
    static int Parse(const YString& text);
};

class YADSRTremoloShapeSettings : public YWindow
{
public:
    // kind: the ADSR editor's value-control kind (1 knobs).
    YADSRTremoloShapeSettings(YADSREditor& owner, YADSR& adsr, int kind);
    ~YADSRTremoloShapeSettings() override;

    YSignalGeneratorEditor* GetShapeEditor() const { return Shape; }

private:
    void OnBehaviourChange(YOnNotifyParams* params);
    void OnBehaviourClick(YOnClickParams* params);

    YADSR& ADSR;
    YSignalGeneratorEditor* Shape = nullptr;
};
