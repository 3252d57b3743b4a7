// YADSREditor: the control that edits one ADSR envelope: delay, attack, hold, decay, sustain and
// release with the curvatures of their stages, the smoothing and the tremolo's depth, rate and
// fade-in, over a preview of the whole curve; and a custom view in which the attack and the
// release are drawn as free envelopes. The controls write the ADSR's fields directly; each change
// recomputes the ADSR under its lock and is reported through OnChange. The caption carries the
// envelope's preset buttons. Main thread.
#pragma once

#include "dsp/envelopes/YADSR.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/graphs/YEnvelopeGraph.h"
#include "presets/managers/YModelPresetManagerT.h"

#include <memory>
#include <vector>

class YADSRTremoloShapeSettings;
struct YOnGenerateDocParams;
class YCaptionButton;
class YGraphEditor;
class YLayoutSwitch;
class YSelector;

class YADSREditor : public YContainer
{
public:
    // kind 0: sliders; any other: value buttons. captions: where the two caption buttons go (the
    // editor itself when null).
    YADSREditor(YControl* parent, const YString& name, YADSR& adsr, int kind, YControl* captions = nullptr);
    ~YADSREditor() override;

    // The preview follows the ADSR; the views follow its custom-shape switch.
    void Actualise() override;
    // The custom view's page: 0 preview, 1 attack, 2 release.
    void SelectCustomPage(int page);
    void SetCustomShape(bool on);

    const YEnvelope& GetPreview() const { return Preview; }
    YEnvelopeGraph& GetCustomGraph() { return CustomGraph; }
    YControl* GetValueControl(const YString& name) { return FindControl(name); }
    // Opens the tremolo window anew (an open one goes first).
    void OpenTremoloSettings();
    YADSRTremoloShapeSettings* GetTremoloSettings() const { return TremoloWindow.get(); }
    // A tremolo depth, rate or fade-in changed in the tremolo window.
    void OnTremoloValueChange(YOnNotifyParams* params);
    // The envelope's presets, whose buttons the caption shows.
    YModelPresetManagerT<YADSR>& GetPresets() { return Presets; }

private:
    void BuildNormal(YControl* panel, int kind);
    void BuildCustom(YControl* panel, int kind);
    void BuildPreview();
    void OnValueChange(YOnNotifyParams* params);
    void OnCustomShapeClick(YOnClickParams* params);
    void OnImmediateReleaseClick(YOnClickParams* params);
    void OnSelectorChange(YOnNotifyParams* params);
    void OnCustomGraphChange(YOnNotifyParams* params);
    void OnPresetChanged(YPresetNotifyParams* params);
    void OnTremoloSettingsClick(YOnClickParams* params);
    // The tremolo buttons' documentation: the page of a tremolo settings window made for it.
    void OnTremoloSettingsDoc(YOnGenerateDocParams* params);

    YADSR& ADSR;
    YEnvelope Preview{0, 1, 0, 1};
    YEnvelope Empty{0, 1, 0, 1};
    YEnvelopeGraph PreviewGraph;
    YEnvelopeGraph CustomGraph;
    YGraphEditor* PreviewEditor = nullptr;
    YGraphEditor* CustomEditor = nullptr;
    YControl* Pages[2] = {};
    YLayoutSwitch* PageSwitch = nullptr;
    YSelector* Selector = nullptr;
    std::vector<YControl*> Controls;
    bool CustomShape = false;
    bool ImmediateRelease = true;
    int32_t CustomPage = 0;
    int Kind = 0;
    std::unique_ptr<YADSRTremoloShapeSettings> TremoloWindow;
    // Goes before the caption buttons, which then forget it.
    YModelPresetManagerT<YADSR> Presets;
};
