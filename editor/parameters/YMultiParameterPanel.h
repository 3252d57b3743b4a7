// YMultiParameterPanel: outside edit mode, one control per named multiparameter (a name that is
// not empty and does not begin with "*"): a knob, or a rotator for a large one, for the Normal and
// Banks modes, a button for Switch and Trigger, grouped under captions by their group names
// (compared ignoring case and accents), up to four in a row. Without any named multiparameter it
// says that there is no editor. A knob applies its value holding the plug-in's processing lock
// only for that; a button presses the multiparameter under that lock, tells the host and raises
// OnPressed, after which the editor's multiparameter captions are brought up to date. The panel is a control
// of the editor's tree; Rebuild fills it anew. Main thread only.
#pragma once

#include "gui/controls/YFrameworkControls.h"

#include <vector>

class YAudioEffectPluginToAudioPluginAdapter;
class YButton;
class YKnob;
class YMultiParameter;
struct YOnClickParams;
struct YOnNotifyParams;

class YMultiParameterPanel : public YContainer
{
public:
    static constexpr int MaxRowLength = 4;

    YMultiParameterPanel(YControl* parent, const YString& name, YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YMultiParameterPanel() override;

    // Deletes the controls and builds them from the multiparameters' current names and modes.
    void Rebuild();
    // Brings the buttons and knobs to their multiparameters, which the host, MIDI, a loaded state
    // or the audio thread may have moved since (the editor's timer calls it).
    void Refresh();
    // Whether the name gives a control.
    static bool IsNamed(const YString& name);

    // The control of a multiparameter by index: its knob (or rotator) and its button; null when
    // it has none.
    YKnob* GetKnob(int index) const;
    YButton* GetButton(int index) const;

    // Executed after a button pressed its multiparameter.
    YNotifyEvent OnPressed;

private:
    void OnKnobChange(YOnNotifyParams* params);
    void OnButtonClick(YOnClickParams* params);
    // The multiparameter behind a control of the panel, null when its index is gone.
    YMultiParameter* FindMultiParameter(YControl* control) const;

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    std::vector<YKnob*> Knobs;     // by multiparameter index; owned by the tree
    std::vector<YButton*> Buttons; // by multiparameter index; owned by the tree
    // The values the knobs edit, one per multiparameter.
    std::vector<double> Values;
};
