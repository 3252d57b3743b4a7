// YEnvelopeGraphMenu: the envelope graph's context menu, a pop-up window built for one right
// click. Its top part acts on the whole envelope (drawing mode, snapping and the grid's units,
// inserting a point, the step sequencer); its
// lower part on the listed points (lock, distribute, randomize, clear, point type, smoothing).
// Point changes hold the graph's Lock and are then announced by posted change events whose
// sender is the graph, never the menu, which may be gone before they are delivered. The graph
// keeps the menu it shows (without a modal loop) until the next one or until it goes; the points
// are held by their places in the envelope, so an envelope changed meanwhile is never touched
// past its end. Main thread.
#pragma once

#include "dsp/envelopes/YEnvelope.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "gui/controls/YFrameworkControls.h"

#include <cstdint>
#include <memory>
#include <vector>

class YCheckBox;
class YDocumentationContext;
class YEnvelopeGraph;
class YGraphEditor;
class YMenu;
class YStepSequencerEditor;
class YSelector;

class YEnvelopeGraphMenu : public YWindow
{
public:
    // Modal results of the menu's closing buttons.
    static constexpr int InsertResult = 10;
    static constexpr int ClearResult = 12;

    YEnvelopeGraphMenu(YGraphEditor& editor, YEnvelopeGraph& graph, const YSize& mouse,
                       const std::vector<YEnvelopePoint*>& points, bool insertAllowed);
    ~YEnvelopeGraphMenu() override;

    // Shows the menu at the pointer without a modal loop and returns at once; the closing
    // button's action runs when it closes.
    void ExecuteMenu();
    // The actions on the listed points.
    void Distribute();
    void Randomize();
    void ClearPoints();
    void SetType(int type);
    // The step-sequencer editor over the graph's steps (shown without a modal loop); on its Ok
    // the envelope becomes its steps and the menu closes.
    void RunStepSequencer();
    // The grid-units menu of an axis (0 X, 1 Y; shown without a modal loop): "Disable" or 3 .. 16
    // units; a choice is stored in the envelope's override and the graph editor's grid follows it.
    void ChooseSnapUnits(int axis);
    // The step sequencer and the grid-units menu while they show, else null.
    YControl* GetStepSequencer() const;
    YMenu* GetSnapUnitsMenu() const;
    // Stores a grid-units choice (below 3: none) for an axis and rebuilds the editor's grid.
    void SetSnapUnits(int axis, int units);
    // Shows the menu and writes its documentation page.
    void WriteDocumentation(YDocumentationContext& context);
    // Posts the graph's change events (sender: the graph) and repaints the graph editor.
    void PostOnChange() override;

    YControl* GetInsertButton() const { return Insert; }
    YControl* GetDistributeButton() const { return DistributeButton; }
    YControl* GetClearButton() const { return Clear; }
    YSelector* GetTypeSelector() const { return TypeSelector; }
    // The grid-units buttons inside the snap boxes (null without the box).
    YControl* GetSnapUnitsButton(int axis) const { return SnapUnitsButtons[axis != 0]; }

private:
    void OnGlobalChange(YOnNotifyParams* params);
    void OnLockChange(YOnNotifyParams* params);
    void OnTypeChange(YOnNotifyParams* params);
    void OnSmoothingChange(YOnNotifyParams* params);
    void OnDistribute(YOnClickParams* params);
    void OnRandomize(YOnClickParams* params);
    void OnClearCurvature(YOnClickParams* params);
    void OnClearSmoothing(YOnClickParams* params);
    void OnInsert(YOnClickParams* params);
    void OnStepSequencer(YOnClickParams* params);
    void OnClear(YOnClickParams* params);
    void OnSnapUnitsX(YOnClickParams* params);
    void OnSnapUnitsY(YOnClickParams* params);
    void OnMenuClose(YOnNotifyParams* params);
    void OnStepSequencerClose(YOnNotifyParams* params);
    void OnSnapUnitsClose(YOnNotifyParams* params);
    // Runs a change of the listed points under the graph's lock, then announces it.
    template <class F>
    void ChangePoints(F change);

    YGraphEditor& Editor;
    YEnvelopeGraph& Graph;
    YEnvelope& Envelope;
    YSize Mouse;
    // The listed points by their places in the envelope; Points holds them while a change runs.
    std::vector<int> Places;
    std::vector<YEnvelopePoint*> Points;
    std::unique_ptr<YStepSequencerEditor> StepSequencer;
    std::unique_ptr<YMenu> SnapUnits;
    int SnapUnitsAxis = 0;
    uint8_t DrawingMode, SnapX, SnapY, Locked, LockSides, Proportional, Faster;
    YCheckBox* LockSidesCheck = nullptr;
    YCheckBox* ProportionalCheck = nullptr;
    YCheckBox* FasterCheck = nullptr;
    YControl* Insert = nullptr;
    YControl* DistributeButton = nullptr;
    YControl* Clear = nullptr;
    YSelector* TypeSelector = nullptr;
    YControl* SnapUnitsButtons[2] = {};
    YAlphaMask TypeIcons[12]; // the point types' pictures, drawn with the menu
};
