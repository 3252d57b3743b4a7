// YMetersTimeGraphSettings: the modeless window "Time graph settings" of a meter set: the
// resolution (seconds per pixel, optionally detected from the output's pitch), the left and right
// level axes, static mode and the processing of hidden graphs, and graph by graph whether it is
// shown, its colour and its opacity, with buttons that show or solo groups of graphs. Every
// control writes straight into the set or its graphs. The meter set owns the window; the window
// lists the set's graphs as they were when it was built.
#pragma once

#include "foundation/time/YTimer.h"
#include "gui/controls/YFrameworkControls.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class YButton;
class YCaptionButton;
class YCheckBox;
class YMeterSetControls;
class YTimeGraph;

class YMetersTimeGraphSettings : public YWindow, public YTimer
{
public:
    // Builds the window; it is not shown.
    YMetersTimeGraphSettings(YControl* owner, YMeterSetControls& set);
    ~YMetersTimeGraphSettings() override;

    // Every 500 ms while pitch detection is available: the resolution control follows the
    // detected seconds per pixel.
    void OnTimer() override;

    // Whether a graph belongs to a group: the group name is one of the comma-separated names of
    // its groups text, compared whole and without regard to case.
    static bool IsInGroup(const YTimeGraph& graph, const YString& group);
    // Shows only the graphs of the group.
    void Solo(int group);
    // Hides the group's graphs when its first graph is shown, else shows them all.
    void ShowHide(int group);

    const std::vector<YString>& GetGroups() const { return Groups; }
    const std::vector<YTimeGraph*>& GetGraphs() const { return Graphs; }
    YControl* GetResolutionControl() const { return Resolution; }

private:
    void BuildGraphRows(YControl* graphsPanel);
    void OnGraphCheck(YOnNotifyParams* params);
    void OnOpacity(YOnNotifyParams* params);
    void OnSolo(YOnClickParams* params);
    void OnShowHide(YOnClickParams* params);
    void OnResolution(YOnNotifyParams* params);
    void OnAxis(YOnNotifyParams* params);
    void OnStaticMode(YOnClickParams* params);
    void OnProcessHidden(YOnClickParams* params);
    void OnClose(YOnClickParams* params);
    // Resets a graph (when one is named and hidden graphs are not processed), realigns the
    // histories and actualises the set.
    void AfterVisibilityChange(YTimeGraph* graph);
    // The check boxes follow the graphs' active flags.
    void ActualiseChecks();

    YMeterSetControls& Set;
    YControl* Resolution = nullptr;
    std::vector<YString> Groups; // sorted without regard to case
    std::vector<YTimeGraph*> Graphs;
    std::unique_ptr<uint8_t[]> Checks; // a check state per listed graph
    std::map<const void*, int> GraphOfControl;
    std::map<const void*, int> GroupOfButton;
    std::map<const void*, bool> SoloButtons;
};
