// YEqBandSettingsWindow: the window "Band N settings" of one equalizer band: nine filter-type
// buttons, the general values (frequency, Q, gain, order, gain inversion), the harmonics (linear
// spacing, depth, semitones, maximal count, the sixteen harmonic switches) and copy and paste of
// the band under the clipboard format "EqBand". Its controls edit the editor's copy of the band;
// each change is committed through the editor (clamp, redesign, automation report of the
// changed sub-values, repaint). The equalizer editor owns the window.
#pragma once

#include "foundation/text/YStringList.h"
#include "gui/controls/YFrameworkControls.h"

#include <map>
#include <utility>

class YButton;
class YCaptionButton;
class YEqualizerEditor;

class YEqBandSettingsWindow : public YWindow
{
public:
    static constexpr const char* ClipboardFormat = "EqBand";

    YEqBandSettingsWindow(YEqualizerEditor& editor, int band);

    // The type buttons from the band's type and order, the order names from the type's slope, and
    // the Order, Gain and Q controls enabled by what the type has; relayouts.
    void UpdateFromBand();
    // The value controls re-read the band.
    void ActualiseValues();

    // Copies the band to the clipboard; pastes it from there (a clipboard without a band under
    // the format throws YException before the band is touched).
    void Copy();
    void Paste();

    int GetBand() const { return BandIndex; }
    YButton* GetTypeButton(int type) const { return TypeButtons[type]; }
    YControl* GetOrderControl() const { return Order; }
    YControl* GetGainControl() const { return Gain; }
    YControl* GetQControl() const { return Q; }
    const YStringList& GetOrderNames() const { return OrderNames; }

    // Whether a filter type has a gain, an order, a width.
    static bool TypeHasGain(int type);
    static bool TypeHasOrder(int type);
    static bool TypeHasQ(int type);

private:
    void BuildTypeButtons(YControl* panel);
    void BuildGeneral();
    void BuildHarmonics();
    // A value control of the band that commits sub-values first .. last when changed.
    YControl* AddValue(YControl* panel, const char* label, const char* name, YValue* value, int first, int last);
    void Watch(YControl* control, int first, int last);
    void OnTypeClick(YOnClickParams* params);
    void OnTypeDoubleClick(YOnClickParams* params);
    void OnInvertGain(YOnClickParams* params);
    void OnValueChange(YOnNotifyParams* params);
    void OnCopy(YOnClickParams* params);
    void OnPaste(YOnClickParams* params);

    YEqualizerEditor& Editor;
    int BandIndex;
    int EditorKind;
    YButton* TypeButtons[9] = {};
    YControl* Order = nullptr;
    YControl* Gain = nullptr;
    YControl* Q = nullptr;
    std::vector<YControl*> Values;
    std::map<const void*, std::pair<int, int>> SubValuesOf; // control -> automation sub-values
    std::map<const void*, int> TypeOf;                      // type button -> filter type
    YStringList OrderNames;
};
