// YMeterSetControls: the meters area of an editor over a meter set model (YMeters): a toolbar, a
// panel of bar meters with their axes, a time-graph editor and a "disabled" panel in a host
// control, switching between bars and graphs, the time-graph speed and static mode, a pop-up
// window, and the area's part of the "Meters" settings. It owns the bar meters and time graphs
// registered with it; the model, its sources and the views stay their owners'. The model's
// sources are fed on the audio thread under the processing lock; this object reads their values
// and copies their histories without that lock and takes it (waiting) only to resize, clear or
// rebuild what the audio thread writes. Main thread.
#pragma once

#include "dsp/meters/YMeters.h"
#include "foundation/time/YTimer.h"
#include "gui/controls/YControlInvalidator.h"
#include "gui/graphs/YArrayGraph.h"
#include "gui/graphs/YAxisRenderer.h"
#include "gui/meters/YMeterBase.h"

#include <memory>
#include <vector>

class YButton;
class YGraphEditor;
class YLayout;
class YLayoutSwitch;
class YMeterClassic;
class YMeterView;
class YMetersTimeGraphSettings;
struct YOnGenerateDocParams;
class YTimeGraph;
class YWindow;

class YMeterSetControls : public YEventTarget, public YMeters::YSettingsPart
{
public:
    // Which buttons the toolbar offers.
    struct ButtonOptions
    {
        bool Enable = true;
        bool Popup = true;
        bool Freeze = true;
        bool TimeGraphs = true; // the time-graph buttons and the mode
        bool StaticMode = true;
    };

    explicit YMeterSetControls(YMeters& model);
    // Keeps the settings in the model, then deletes the meters and graphs.
    ~YMeterSetControls() override;
    YMeterSetControls(const YMeterSetControls&) = delete;
    YMeterSetControls& operator=(const YMeterSetControls&) = delete;

    // --- Building ---
    // The plug-in's processing lock, under which the audio thread feeds the sources.
    void SetProcessingLock(YSynchronizer* lock) { ProcessingLock = lock; }
    YSynchronizer* GetProcessingLock() const { return ProcessingLock; }
    // The toolbar on a side of the host (0 left, 1 right, 2 top, 3 bottom), the meters panel,
    // the time-graph editor and the disabled panel in a switch over the rest.
    void CreateControls(YControl* host, int side);
    // Takes the meter, sets its channel count and builds its control in the meters panel.
    void AddMeter(YMeterClassic* meter);
    // Takes the graph; returns its index.
    int AddTimeGraph(YTimeGraph* graph);
    // A view whose need the set keeps current (not owned).
    void AddView(YMeterView* view);
    // An axis control after the meters added so far.
    void AddAxis(YControl* axis);
    YControl* GetMetersPanel() const { return MetersPanel; }
    // Initialises, attaches the graphs in drawing order, loads the kept settings and becomes the
    // model's settings part.
    void FinishControls();
    // Stores the settings in the model, detaches the views and deletes meters and graphs.
    void DestroyControls();

    // --- Running ---
    // The module tick: meters read their sources, graphs are repainted, needs are updated.
    void OnTimer();
    // Every source and meter reset (the maximum texts).
    void Reset();
    void Actualise();
    void ActualiseMode();
    void ActualiseAxes();
    void ActualiseAfterLoad();
    // Every history back to position 0 and cleared.
    void ClearTimeGraphs();
    // Before each repaint of the time-graph editor (graph-area width in pixels).
    void UpdateTimeGraphs(int width);
    // Seconds per pixel times 0.75 per step (+1 faster), within the model's range.
    void OnTimeSpeed(int step);
    void TogglePopup();
    void ClosePopup();
    void SetHostControl(YControl* control);
    bool IsMeterNeeded(const YMeterBase& meter) const;
    bool IsTimeGraphNeeded(const YTimeGraph& graph) const;
    // Tells every view whether its measurement is looked at.
    void UpdateNeeds();
    // Opens the time-graph settings window anew.
    void ShowTimeGraphSettings();

    // YMeters::YSettingsPart: "Mode", "Axis1", "Axis2" and the "M"/"T" elements.
    void StoreSettings(YXmlItem& element, bool storing) override;

    // --- Queries and settings ---
    YMeters& GetModel() const { return Model; }
    bool IsInitialised() const { return Initialised; }
    bool IsTimeGraphMode() const { return TimeGraphMode; }
    void SetTimeGraphMode(bool on);
    bool IsDisplayed() const { return Displayed; }
    void SetDisplayed(bool on) { Displayed = on; }
    bool IsPopupOpen() const { return Popup != nullptr; }
    YWindow* GetPopup() const { return Popup; }
    YControl* GetHostControl() const { return Host; }
    YGraphEditor* GetTimeGraphEditor() const { return Editor; }
    YControl* GetControlsPanel() const { return ControlsPanel; }
    YControl* GetDisabledPanel() const { return DisabledPanel; }
    YTimeGraphPositionMarker& GetPositionMarker() { return Marker; }
    YAxisRendererLevelGeneralized& GetAxisRenderer(int side) { return side == 0 ? LeftAxis : RightAxis; }
    int GetGraphWidth() const { return GraphWidth; }
    const std::vector<YMeterClassic*>& GetMeters() const { return MeterList; }
    const std::vector<YTimeGraph*>& GetTimeGraphs() const { return GraphList; }
    YMetersTimeGraphSettings* GetTimeGraphSettings() const { return SettingsWindow.get(); }

    const YMeterLayoutOptions& GetLayoutOptions() const { return LayoutOptions; }
    // Before the controls are built.
    void SetLayoutOptions(const YMeterLayoutOptions& options) { LayoutOptions = options; }
    ButtonOptions Buttons;

    // The switches the buttons edit; written to the model after each change (PushSwitches) and
    // read from it after a load (PullSwitches).
    bool Enabled = true;
    bool Frozen = false;
    bool TimeGraphStatic = true;
    bool ProcessHiddenGraphs = false;
    bool DetectSecondsPerPixel = false;
    double SecondsPerPixel = YMeters::DefaultSecondsPerPixel;
    void PushSwitches();
    void PullSwitches();
    // Seconds per pixel into the model (its chunk arrays resized under the processing lock).
    void ApplySecondsPerPixel();
    // Every source's history moved to the static write position (static mode) or kept (-1).
    void RealignHistories();
    // The "Detect" button of the settings window.
    void OnDetectClick(YOnClickParams*) { PushSwitches(); }

private:
    void CreateToolbar(bool vertical);
    YButton* AddToolbarButton(const YString& name, YStdIcon icon, const char* help);
    void OnSwitchMode(YOnClickParams*);
    void OnTimePlus(YOnClickParams*) { OnTimeSpeed(1); }
    void OnTimeMinus(YOnClickParams*) { OnTimeSpeed(-1); }
    void OnStaticMode(YOnClickParams*);
    void OnSettingsButton(YOnClickParams*) { ShowTimeGraphSettings(); }
    // The settings button's documentation: the settings window's page, written inside the walk.
    void OnTimeGraphSettingsDoc(YOnGenerateDocParams* params);
    void OnFreeze(YOnClickParams*) { PushSwitches(); }
    void OnPopupButton(YOnClickParams*) { TogglePopup(); }
    void OnEnable(YOnClickParams*);
    void OnHelp(YOnClickParams*);
    void OnEditorRightClick(YOnClickParams*) { ShowTimeGraphSettings(); }
    void OnEditorPaint(YOnNotifyParams*);
    void OnPopupClose(YOnNotifyParams*) { ClosePopup(); }
    void InitMeters();
    void InvalidateEditor();
    // The part of the time graphs that the next paint changes.
    void InvalidateTimeGraphs();
    static YString ElementName(char prefix, const YString& name);

    YMeters& Model;
    YMeterLayoutOptions LayoutOptions;
    YSynchronizer* ProcessingLock = nullptr;
    bool Initialised = false;
    YControlInvalidator HostInvalidator;
    YControl* Host = nullptr;
    YControl* ControlsPanel = nullptr;
    YLayout* Toolbar = nullptr;
    bool VerticalToolbar = true;
    YControl* DisabledPanel = nullptr;
    YControl* MetersPanel = nullptr;
    YLayout* MetersLayout = nullptr;
    YGraphEditor* Editor = nullptr;
    YLayoutSwitch* ViewSwitch = nullptr;
    YButton* FreezeButton = nullptr;
    YButton* SwitchButton = nullptr;
    YButton* PopupButton = nullptr;
    std::vector<YButton*> TimeGraphButtons;
    bool TimeGraphMode = false;
    bool Displayed = true;
    int ShownChannels = -1;
    int GraphWidth = 1;
    YTimeGraphPositionMarker Marker;
    YAxisRendererLevelGeneralized LeftAxis, RightAxis;
    YWindow* Popup = nullptr; // owned
    YControl* PopupView = nullptr;
    std::unique_ptr<YMetersTimeGraphSettings> SettingsWindow;
    std::vector<YMeterClassic*> MeterList; // owned
    std::vector<YTimeGraph*> GraphList;    // owned
    std::vector<YMeterView*> Views;
};
