/*
 * Builds the time graph settings window of a meter set and reacts to its controls. The constructor
 * lays out a grid for the resolution, the optional detect button and the two axis switchers, then
 * caption buttons, a groups panel and BuildGraphRows' rows, one per visible graph. Most controls
 * are linked straight to fields of the set or its graphs, so handlers only push the new values on
 * or redraw. Graphs, Checks and GraphOfControl share one index into the graph list taken at
 * construction, and GroupOfButton maps buttons to indices into the sorted Groups. A 500 ms timer,
 * started only when detection is available, copies the detected resolution into the set.
 */
#include "gui/meters/YMetersTimeGraphSettings.h"
#include "gui/graphs/YGraphText.h"

#include "foundation/text/YStringList.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindows.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/meters/YMeterSetControls.h"
#include "gui/meters/YTimeGraph.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueEnum.h"
#include "gui/values/YValueScale.h"
#include "gui/values/YValueUnits.h"
#include "module/YModule.h"

#include <algorithm>

namespace
{
YContent SettingsText(const char* text)
{
    // Every label goes through here, so all of them share the same translated text content and
    // size.
    return YGraphTextContent(YTranslateMessage(text), 24);
}

// The documentation text of a key, empty without a module.
YString SettingsDocumentation(const char* key)
{
    YWindows* windows = YWindows::Get();
    // Returns an empty string when there is no windows object or it has no module.
    return windows && windows->Module ? windows->Module->LoadDocumentation(key) : YString();
}

// Caption buttons show icons; their names lead their help.
YContent SettingsIcon(YStdIcon icon)
{
    YContent content;
    content.Edit().SetStdIcon(icon);
    return content;
}

// For example, "Static mode" gives "<name>Static mode</name> " followed by the documentation of
// its key, which may be empty.
YString SettingsHelp(const char* name, const char* key)
{
    YString help = "<name>";
    help += YTranslateMessage(name);
    help += "</name> ";
    help += SettingsDocumentation(key);
    return help;
}

// The group names of a graph's groups text, trimmed.
std::vector<YString> GroupNamesOf(const YTimeGraph& graph)
{
    // For example, " Peaks , Loudness" gives "Peaks" and "Loudness"; a piece that is empty after
    // trimming is dropped.
    YStringList parts;
    SplitString(graph.GetGroups(), ',', parts);
    std::vector<YString> names;
    for (int i = 0; i < parts.GetCount(); ++i)
    {
        YString name = parts[i];
        name.Trim();
        if (!name.IsEmpty())
            names.push_back(name);
    }
    return names;
}
} // namespace

YMetersTimeGraphSettings::YMetersTimeGraphSettings(YControl* owner, YMeterSetControls& set)
    : YWindow(owner, "TimeGraphSettings", YTranslateMessage("Time graph settings")), Set(set)
{
    // The window saves neither its sub-control state nor its size, and does not save its state
    // automatically.
    SetFlag(YFlagSaveSubControlState, false);
    SetFlag(YFlagSaveWindowSize, false);
    SetFlag(YFlagAutoSaveState, false);

    // The close-button bar.
    auto* close = new YButton(this, "closebutton", 2);
    close->ClickEvent.AddHandler(this, &YMetersTimeGraphSettings::OnClose);
    (new YLayoutBottom(this))->AddControl(close);

    // Resolution, detection and the two axes.
    auto* top = new YContainer(this, "Settings");
    (new YLayoutTop(this))->AddControl(top);
    // Two columns, filled by the resolution, the detect button and the axis switchers.
    new YLayoutGrid(top, 2, 0);
    // The value is linked to the set's SecondsPerPixel and kept within the model's minimum and
    // maximum; the control edits it through a fourth-power scale.
    auto* time = new YValueTimeMS(YLinkedValue<double>(&Set.SecondsPerPixel), YMeters::MinSecondsPerPixel,
                                  YMeters::MaxSecondsPerPixel);
    time->SetDefaultValue(YMeters::DefaultSecondsPerPixel);
    time->SetName("SecondsPerPixel");
    auto* scaled = new YValueScalePower<4>(time, true);
    scaled->SetName("value");
    Resolution =
        top->CreateValueControl(int(YWindows::EditorMode), SettingsText("Resolution"), "Resolution", scaled, true);
    // CreateValueControl may return null; OnTimer checks for this too.
    if (Resolution)
    {
        Resolution->SetHelp(YTranslateMessage("<name>Resolution</name> controls the time it takes for the graph to "
                                              "move one pixel. Therefore this actually controls speed."));
        Resolution->OnChange.AddHandler(this, &YMetersTimeGraphSettings::OnResolution);
    }
    // Without detection there is neither a detect button nor a timer, so OnTimer never runs.
    if (Set.GetModel().IsDetectionAvailable())
    {
        auto* detect = new YButton(top, "Detect", SettingsText("Detect"));
        detect->SetSwitchable(true);
        detect->BindSwitched(YLinkedValue<bool>(&Set.DetectSecondsPerPixel));
        detect->SetLayoutRatio({0, detect->GetLayoutRatio().y});
        detect->SetHelp(YTranslateMessage(
            "<name>Detect</name> enables automatic pitch detection, which lets the plugin detect and update the "
            "<reference>Resolution</reference> on the fly. This turns the analyzer into an oscilloscope that shows "
            "single periods of the signal. It works imperfectly, because the time graphs show integral meters: one "
            "period rarely fits the screen exactly and the display keeps moving slightly, especially at higher "
            "frequencies."));
        // The switched state already writes DetectSecondsPerPixel; the click also reaches the
        // set's own handler.
        detect->ClickEvent.AddHandler(&Set, &YMeterSetControls::OnDetectClick);
        top->AddLabeledControl(YContent("", 24), detect);
        StartTimer(500);
    }
    const char* const axisLabels[] = {"Left axis", "Right axis"};
    // Side 0 is the left axis, "Axis1", and side 1 the right, "Axis2"; each switcher writes its
    // renderer's type storage directly.
    for (int side = 0; side < 2; ++side)
    {
        auto* value = new YValueEnum<YAxisRendererLevelGeneralizedType>(
            YLinkedValue<int>(Set.GetAxisRenderer(side).GetTypeStorage()));
        auto* switcher = new YSwitcher(top, side == 0 ? "Axis1" : "Axis2", value, true);
        switcher->OnChange.AddHandler(this, &YMetersTimeGraphSettings::OnAxis);
        top->AddLabeledControl(SettingsText(axisLabels[side]), switcher);
    }

    // Static mode and hidden graphs in the caption.
    if (Set.Buttons.StaticMode)
    {
        // Offered only when the set enables the static mode button; its switch state is the set's
        // TimeGraphStatic.
        auto* button = new YCaptionButton("TimeGraphStatic", SettingsIcon(YStdIcon::RewindRight),
                                          SettingsHelp("Static mode", "FM_TimeGraphStatic"));
        button->SetSwitchable(true, &Set.TimeGraphStatic);
        button->OnClick.AddHandler(this, &YMetersTimeGraphSettings::OnStaticMode);
        AddCaptionButton(button);
    }
    auto* hidden = new YCaptionButton("ProcessHiddenGraphs", SettingsIcon(YStdIcon::Eye),
                                      SettingsHelp("Process hidden graphs", "FM_ProcessHiddenGraphs"));
    hidden->SetSwitchable(true, &Set.ProcessHiddenGraphs);
    hidden->OnClick.AddHandler(this, &YMetersTimeGraphSettings::OnProcessHidden);
    AddCaptionButton(hidden);

    // The listed graphs and their groups, sorted without regard to case.
    for (YTimeGraph* graph : Set.GetTimeGraphs())
    {
        // Hidden graphs are left out, so every index below refers to this filtered list, which
        // never changes while the window exists.
        if (!graph->IsVisible())
            continue;
        Graphs.push_back(graph);
        for (const YString& name : GroupNamesOf(*graph))
        {
            // A binary search with a case-blind order keeps Groups sorted. For example, with
            // {"Loudness", "Peaks"} and the name "peaks", the search lands on "Peaks", which is
            // equal without regard to case, so nothing is inserted and the first spelling met
            // stays.
            const auto at =
                std::lower_bound(Groups.begin(), Groups.end(), name,
                                 [](const YString& a, const YString& b) { return YString::CompareNoCase(a, b) < 0; });
            if (at == Groups.end() || !at->EqualsNoCase(name))
                Groups.insert(at, name);
        }
    }

    auto* lower = new YContainer(this, "Lists");
    (new YLayoutTop(this))->AddControl(lower);
    YLayout* panels = new YLayoutTop(lower);
    // The groups panel exists only when at least one listed graph names a group.
    if (!Groups.empty())
    {
        auto* groups = new YPanel(lower, "Groups");
        groups->SetText(YTranslateMessage("Groups"), int(YCaptionType::Small));
        groups->SetLayoutRatio({0, groups->GetLayoutRatio().y});
        groups->SetHelp(YTranslateMessage("<name>Groups panel</name> lets you show or hide multiple graphs at once "
                                          "using provided groups."));
        panels->AddControl(groups);
        // Each group row has three cells: the name, Solo and Show/Hide.
        YLayout* grid = new YLayoutGrid(groups, 3, 0);
        for (size_t g = 0; g < Groups.size(); ++g)
        {
            grid->AddControl(new YStatic(groups, Groups[g], YGraphTextContent(Groups[g], 24)));
            auto* solo = new YButton(groups, "Solo", SettingsText("Solo"));
            auto* show = new YButton(groups, "Show", SettingsText("Show/Hide"));
            for (YButton* button : {solo, show})
            {
                // Both buttons map to the same group index, which OnSolo and OnShowHide look up by
                // sender.
                GroupOfButton[button] = int(g);
                grid->AddControl(button);
            }
            SoloButtons[solo] = true;
            solo->ClickEvent.AddHandler(this, &YMetersTimeGraphSettings::OnSolo);
            show->ClickEvent.AddHandler(this, &YMetersTimeGraphSettings::OnShowHide);
        }
    }
    auto* graphs = new YPanel(lower, "Graphs");
    graphs->SetText(YTranslateMessage("Graphs"), int(YCaptionType::Small));
    graphs->SetHelp(YTranslateMessage("<name>Graphs panel</name> contains all available graphs and lets you show or "
                                      "hide each of them, and change visual properties."));
    panels->AddControl(graphs);
    BuildGraphRows(graphs);
}

YMetersTimeGraphSettings::~YMetersTimeGraphSettings()
{
    // Stops the timer so that OnTimer cannot run on a window being destroyed.
    StopTimer();
}

void YMetersTimeGraphSettings::BuildGraphRows(YControl* graphsPanel)
{
    // Graphs before the first categorised one, or all of them when none has a category, go into
    // this container.
    auto* global = new YContainer(graphsPanel, "GlobalGraphs");
    (new YLayoutTop(graphsPanel))->AddControl(global);
    YLayout* grid = new YLayoutGrid(global, 3, 0);
    YControl* parent = global;
    YLayout* categories = nullptr;
    YString previous;
    // One byte per listed graph. The check boxes link to the addresses of these bytes, so the
    // array must not be reallocated while they exist.
    Checks = std::make_unique<uint8_t[]>(Graphs.size());
    for (size_t i = 0; i < Graphs.size(); ++i)
    {
        YTimeGraph* graph = Graphs[i];
        const YString& category = graph->GetCategory();
        // A panel opens when the category is non-empty and differs, ignoring case, from the
        // previous graph's. With categories "A", "", "A", the second graph stays in panel A.
        // Because previous has then become empty, the third graph opens a second panel "A".
        if (!category.IsEmpty() && !category.EqualsNoCase(previous))
        {
            // The holder and its two-column grid are created only with the first category.
            if (!categories)
            {
                auto* holder = new YContainer(graphsPanel, "Categories");
                (new YLayoutTop(graphsPanel))->AddControl(holder);
                categories = new YLayoutGrid(holder, 2, 0);
                parent = holder;
            }
            auto* panel = new YPanel(categories->GetOwner(), category);
            panel->SetText(category, int(YCaptionType::Small));
            YContent caption;
            // The swatch takes the colour of the category's first graph, made fully opaque.
            YColor swatch = graph->Color;
            swatch.A = 255;
            // The caption shows a 12 by 12 rectangle in a 16-wide cell, followed by the category
            // name.
            caption.Edit().SetSTMLText("<tr><td width=16 valign=center><rectangle color=" + swatch.ToText() +
                                       " width=12 height=12 /></td><td>" + category + "</td>");
            panel->SetCaptionContent(caption);
            panel->SetFlag(YFlagCollapsable);
            // Category panels can collapse and start collapsed.
            panel->SetCollapsed(true);
            categories->AddControl(panel);
            grid = new YLayoutGrid(panel, 3, 0);
            parent = panel;
        }
        previous = category;

        Checks[i] = graph->IsActive() ? 1 : 0;
        auto* check = new YCheckBox(parent, graph->GetName(), YGraphTextContent(graph->GetName(), 24),
                                    YLinkedValue<uint8_t>(&Checks[i]));
        check->SetLayoutRatio({0, check->GetLayoutRatio().y});
        check->OnChange.AddHandler(this, &YMetersTimeGraphSettings::OnGraphCheck);
        // OnGraphCheck uses this index to find both the graph and its byte in Checks.
        GraphOfControl[check] = int(i);
        grid->AddControl(check);

        // The colour as a swatch; a graph without a colour of its own shows white.
        auto* color = new YColorBox(parent, graph->GetName() + "Color");
        // An alpha of zero means the graph has no colour of its own, so the swatch shows white.
        color->ExplicitColor = graph->Color.A != 0 ? graph->Color : YColor(255, 255, 255, 255);
        color->SetMinimalClientSize({16, 12});
        color->SetLayoutRatio({0, color->GetLayoutRatio().y});
        grid->AddControl(color);

        // Opacity is written straight into the graph as a fraction from 0 to 1 and shown in
        // percent.
        auto* value = new YValuePercentsF(YLinkedValue<float>(&graph->Opacity), 0.0f, 1.0f);
        value->SetDefaultValue(YTimeGraph::DefaultOpacity);
        auto* opacity = new YValueButton(parent, "Opacity", value, true);
        opacity->SetControlType(int(YControlType::Edit));
        opacity->OnChange.AddHandler(this, &YMetersTimeGraphSettings::OnOpacity);
        GraphOfControl[opacity] = int(i);
        grid->AddControl(opacity);
    }
}

void YMetersTimeGraphSettings::OnTimer()
{
    // Does nothing while detection is off or the resolution control was not created.
    if (!Set.DetectSecondsPerPixel || !Resolution)
        return;
    // Copies the detected value into the field the control is linked to, then refreshes the
    // control from it.
    Set.SecondsPerPixel = Set.GetModel().GetSecondsPerPixel();
    Resolution->Actualise();
}

bool YMetersTimeGraphSettings::IsInGroup(const YTimeGraph& graph, const YString& group)
{
    // The groups text is split again on every call.
    for (const YString& name : GroupNamesOf(graph))
        if (name.EqualsNoCase(group))
            return true;
    return false;
}

void YMetersTimeGraphSettings::ActualiseChecks()
{
    // Needed after the group actions, which change many active flags behind the check boxes.
    for (size_t i = 0; i < Graphs.size(); ++i)
        Checks[i] = Graphs[i]->IsActive() ? 1 : 0;
    Invalidate();
}

void YMetersTimeGraphSettings::AfterVisibilityChange(YTimeGraph* graph)
{
    // When hidden graphs are not processed, the changed graph's history is reset under the
    // processing lock, and the histories are then realigned outside it. Group actions pass null,
    // so nothing is reset but the histories are still realigned.
    if (!Set.ProcessHiddenGraphs)
    {
        {
            YLockGuard processing(Set.GetProcessingLock());
            if (graph)
                graph->Reset();
        }
        Set.RealignHistories();
    }
    Set.Actualise();
    if (Set.GetTimeGraphEditor())
        Set.GetTimeGraphEditor()->Invalidate();
}

void YMetersTimeGraphSettings::Solo(int group)
{
    // An index outside Groups is ignored.
    if (group < 0 || group >= int(Groups.size()))
        return;
    // Each listed graph becomes active exactly when it belongs to the group; graphs that are not
    // listed keep their state.
    for (YTimeGraph* graph : Graphs)
        graph->SetActive(IsInGroup(*graph, Groups[size_t(group)]));
    AfterVisibilityChange(nullptr);
    ActualiseChecks();
}

void YMetersTimeGraphSettings::ShowHide(int group)
{
    if (group < 0 || group >= int(Groups.size()))
        return;
    const YString& name = Groups[size_t(group)];
    const auto first = std::find_if(Graphs.begin(), Graphs.end(), [&](YTimeGraph* g) { return IsInGroup(*g, name); });
    if (first == Graphs.end())
        return;
    // The first member decides. If it is active and visible, show is false and the whole group is
    // hidden. Otherwise all members are shown, for example when the first is inactive even though
    // the second is active.
    const bool show = !((*first)->IsActive() && (*first)->IsVisible());
    for (YTimeGraph* graph : Graphs)
        if (IsInGroup(*graph, name))
            graph->SetActive(show);
    AfterVisibilityChange(nullptr);
    ActualiseChecks();
}

void YMetersTimeGraphSettings::OnGraphCheck(YOnNotifyParams* params)
{
    // Null params or a sender that is not a graph check box are ignored.
    const auto found = GraphOfControl.find(params ? params->sender : nullptr);
    if (found == GraphOfControl.end())
        return;
    YTimeGraph* graph = Graphs[size_t(found->second)];
    // The check box has already written its byte; this copies it into the graph's active flag.
    graph->SetActive(Checks[size_t(found->second)] != 0);
    AfterVisibilityChange(graph);
}

void YMetersTimeGraphSettings::OnOpacity(YOnNotifyParams*)
{
    // The opacity is already in the graph through its link, so only a redraw is needed.
    Set.Actualise();
    if (Set.GetTimeGraphEditor())
        Set.GetTimeGraphEditor()->Invalidate();
}

void YMetersTimeGraphSettings::OnSolo(YOnClickParams* params)
{
    const auto found = GroupOfButton.find(params ? params->sender : nullptr);
    if (found != GroupOfButton.end())
        Solo(found->second);
}

void YMetersTimeGraphSettings::OnShowHide(YOnClickParams* params)
{
    const auto found = GroupOfButton.find(params ? params->sender : nullptr);
    if (found != GroupOfButton.end())
        ShowHide(found->second);
}

void YMetersTimeGraphSettings::OnResolution(YOnNotifyParams*)
{
    // The control has already written Set.SecondsPerPixel; this applies the new value.
    Set.ApplySecondsPerPixel();
}

void YMetersTimeGraphSettings::OnAxis(YOnNotifyParams*)
{
    // The handler does not know which switcher changed, so both renderers are refreshed.
    Set.GetAxisRenderer(0).Actualise();
    Set.GetAxisRenderer(1).Actualise();
    Set.ActualiseAxes();
}

void YMetersTimeGraphSettings::OnStaticMode(YOnClickParams*)
{
    // The switches are pushed to the set before the graphs are cleared.
    Set.PushSwitches();
    Set.ClearTimeGraphs();
}

void YMetersTimeGraphSettings::OnProcessHidden(YOnClickParams*)
{
    Set.PushSwitches();
    // Turning the option off needs nothing more. Turning it on sets every source's history
    // position under the lock: the static write position in static mode, otherwise -1.
    if (!Set.ProcessHiddenGraphs)
        return;
    YLockGuard processing(Set.GetProcessingLock());
    YMeters& model = Set.GetModel();
    const int position = Set.TimeGraphStatic ? model.GetStaticWritePosition() : -1;
    for (int i = 0; i < model.GetSourceCount(); ++i)
        model.GetSource(i)->SetHistoryPosition(position);
}

void YMetersTimeGraphSettings::OnClose(YOnClickParams*)
{
    // Closes the window through the close button at the bottom.
    Close();
}
