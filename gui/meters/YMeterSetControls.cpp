/*
 * Connects a YMeters model to its controls inside a host: a toolbar, a bar meter panel, a
 * time-graph editor and a disabled panel, with a layout switch choosing among the last three. The
 * owner calls CreateControls, adds meters, graphs, axes and views, then calls FinishControls,
 * which loads the model's kept settings and marks the set initialised. DestroyControls undoes this
 * and deletes the meters and graphs. Toolbar switches are bound to fields here and pushed to the
 * model on click. OnTimer drives the periodic updates, and ProcessingLock guards the changes to
 * source histories and to the meter and graph lists.
 */
#include "gui/meters/YMeterSetControls.h"

#include "dsp/meters/YMeterSettings.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/controls/YControlWithForwardGenerateDocCallback.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/layouts/YLayoutSwitch.h"
#include "gui/meters/YMeterClassic.h"
#include "gui/meters/YMeterViews.h"
#include "gui/meters/YMetersTimeGraphSettings.h"
#include "gui/meters/YTimeGraph.h"
#include "gui/standard/YButton.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

YMeterSetControls::YMeterSetControls(YMeters& model) : Model(model)
{
    // The local switch fields start from the model, so buttons bound to them later show the
    // model's state.
    PullSwitches();
}

YMeterSetControls::~YMeterSetControls()
{
    DestroyControls();
}

YString YMeterSetControls::ElementName(char prefix, const YString& name)
{
    // The model's element name for the item, with its first character replaced by the prefix: 'M'
    // for meters and 'T' for time graphs.
    YString element = YMeters::MeterElementName(name);
    return YString::InitCopy(&prefix, 1) + element.Mid(1);
}

void YMeterSetControls::PushSwitches()
{
    Model.SetEnabled(Enabled);
    Model.SetFrozen(Frozen);
    Model.SetTimeGraphStatic(TimeGraphStatic);
    Model.SetProcessHiddenGraphs(ProcessHiddenGraphs);
    Model.SetDetectSecondsPerPixel(DetectSecondsPerPixel);
    // Views re-evaluate whether their meters are needed after every switch change.
    UpdateNeeds();
}

void YMeterSetControls::PullSwitches()
{
    Enabled = Model.IsEnabled();
    Frozen = Model.IsFrozen();
    TimeGraphStatic = Model.IsTimeGraphStatic();
    ProcessHiddenGraphs = Model.GetProcessHiddenGraphs();
    DetectSecondsPerPixel = Model.GetDetectSecondsPerPixel();
    SecondsPerPixel = Model.GetSecondsPerPixel();
}

void YMeterSetControls::ApplySecondsPerPixel()
{
    {
        YLockGuard processing(ProcessingLock);
        Model.SetSecondsPerPixel(SecondsPerPixel);
    }
    // Read back outside the lock, so the next OnTimeSpeed step starts from the value the model
    // holds.
    SecondsPerPixel = Model.GetSecondsPerPixel();
    InvalidateEditor();
}

// ---- Building ----

YButton* YMeterSetControls::AddToolbarButton(const YString& name, YStdIcon icon, const char* help)
{
    YContent content;
    content.Edit().SetStdIcon(icon);
    auto* button = new YButton(ControlsPanel, name, content);
    if (help)
        button->SetHelp(YTranslateMessage(help));
    // The toolbar keeps each button's natural length.
    const YSize ratio = button->GetLayoutRatio();
    // The layout ratio is zeroed along the toolbar: y for a column, x for a row.
    button->SetLayoutRatio(VerticalToolbar ? YSize{ratio.x, 0} : YSize{0, ratio.y});
    Toolbar->AddControl(button);
    return button;
}

void YMeterSetControls::CreateToolbar(bool vertical)
{
    // Set before any AddToolbarButton call, since that method reads it.
    VerticalToolbar = vertical;
    SwitchButton = AddToolbarButton(
        "TimeGraphSwitch", YStdIcon::Analyse,
        "<name><img icon=analyse> button</name> switches between metering view and time graphs. Metering view "
        "provides immediate view of current values including text representation. Time graphs provide the same "
        "information in time. Since different time graphs often need different units, only the most important "
        "units are provided.");
    SwitchButton->SetSwitchable(true);
    // The switched state lives in TimeGraphMode; OnSwitchMode then applies it.
    SwitchButton->BindSwitched(YLinkedValue<bool>(&TimeGraphMode));
    YContent switched;
    switched.Edit().SetStdIcon(YStdIcon::Signal);
    SwitchButton->SetSwitchedContent(switched);
    SwitchButton->ClickEvent.AddHandler(this, &YMeterSetControls::OnSwitchMode);
    // The speed, static-mode and settings buttons exist only with time graphs; TimeGraphButtons
    // collects them so ActualiseMode can enable them together.
    if (Buttons.TimeGraphs)
    {
        YButton* plus = AddToolbarButton("TimePlus", YStdIcon::Plus,
                                         "<name><img icon=plus> button</name> increases time-graph speed.");
        plus->ClickEvent.AddHandler(this, &YMeterSetControls::OnTimePlus);
        YButton* minus = AddToolbarButton("TimeMinus", YStdIcon::Minus,
                                          "<name><img icon=minus> button</name> decreases time-graph speed.");
        minus->ClickEvent.AddHandler(this, &YMeterSetControls::OnTimeMinus);
        TimeGraphButtons = {plus, minus};
        if (Buttons.StaticMode)
        {
            YButton* stat = AddToolbarButton(
                "StaticMode", YStdIcon::RewindRight,
                "<name><img icon=rewindright> button</name> enables or disables the time-graph static mode.");
            stat->SetSwitchable(true);
            stat->BindSwitched(YLinkedValue<bool>(&TimeGraphStatic));
            stat->ClickEvent.AddHandler(this, &YMeterSetControls::OnStaticMode);
            TimeGraphButtons.push_back(stat);
        }
        YButton* settings = AddToolbarButton(
            "TimeGraphSettings", YStdIcon::Menu,
            "<name><img icon=menu> button</name> displays time graph settings. In this window you can control which "
            "graphs are displayed, speed and other relevant parameters.");
        settings->ClickEvent.AddHandler(this, &YMeterSetControls::OnSettingsButton);
        // Documentation for this button comes from a temporary settings window built in
        // OnTimeGraphSettingsDoc.
        settings->OnGenerateDoc.AddHandler(this, &YMeterSetControls::OnTimeGraphSettingsDoc);
        TimeGraphButtons.push_back(settings);
    }
    if (Buttons.Freeze)
    {
        FreezeButton =
            AddToolbarButton("Freeze", YStdIcon::Pause, "<name><img icon=pause> button</name> pauses the processing.");
        FreezeButton->SetSwitchable(true);
        FreezeButton->BindSwitched(YLinkedValue<bool>(&Frozen));
        FreezeButton->ClickEvent.AddHandler(this, &YMeterSetControls::OnFreeze);
    }
    if (Buttons.Popup)
    {
        PopupButton = AddToolbarButton(
            "MetersPopup", YStdIcon::Maximize,
            "<name><img icon=maximize> button</name> shows a popup window and moves the whole metering system into "
            "it. This is especially useful in cases where you cannot enlarge the meters or such task is too "
            "complicated. The popup window can be arbitrarily resized. In metering mode it is useful for easier "
            "reading from distance for example. In time graph mode it is useful for getting higher accuracy and "
            "longer time perspective.");
        PopupButton->ClickEvent.AddHandler(this, &YMeterSetControls::OnPopupButton);
    }
    if (Buttons.Enable)
    {
        YButton* enable =
            AddToolbarButton("Enable", YStdIcon::Enable,
                             "<name><img icon=enable> button</name> enables or disables the metering system. You "
                             "can disable it to save system resources.");
        enable->SetSwitchable(true);
        enable->BindSwitched(YLinkedValue<bool>(&Enabled));
        enable->ClickEvent.AddHandler(this, &YMeterSetControls::OnEnable);
    }
    // Help is the one button every toolbar gets.
    YButton* help = AddToolbarButton("Help", YStdIcon::Help, nullptr);
    help->ClickEvent.AddHandler(this, &YMeterSetControls::OnHelp);
}

void YMeterSetControls::CreateControls(YControl* host, int side)
{
    // A null host builds nothing; the panel and editor pointers stay null and later methods check
    // them.
    if (!host)
        return;
    HostInvalidator.SetControl(host);
    Host = host;

    ControlsPanel = new YContainer(host, "Controls");
    (new YLayoutSide(host, std::clamp(side, 0, 3)))->AddControl(ControlsPanel);
    // A column of buttons beside the meters, or a row above or below them.
    Toolbar = new YLayoutClient(ControlsPanel, side < 2);
    // Example: side 2 gives a row; sides 0 and 1 give a column.
    CreateToolbar(side < 2);

    DisabledPanel = new YContainer(host, "Disabled");
    MetersPanel = new YContainer(host, "Meters");
    Editor = new YGraphEditor(host, "TimeGraphEditor");
    Editor->SetHelp(YTranslateMessage("<name>Time graph view</name> shows the measurements in time."));
    Editor->SetGraphFlag(YGraphEditor::FlagXZoom, false);
    Editor->SetControlType(static_cast<int>(YControlType::NoBackground));
    Editor->ActualiseStyleMetrics();
    Editor->OnRightClick.AddHandler(this, &YMeterSetControls::OnEditorRightClick);
    Editor->BeforePaint.AddHandler(this, &YMeterSetControls::OnEditorPaint);

    // Exactly one of the three pages starts visible, chosen by Enabled and TimeGraphMode.
    DisabledPanel->SetVisible(!Enabled);
    MetersPanel->SetVisible(Enabled && !TimeGraphMode);
    Editor->SetVisible(Enabled && TimeGraphMode);

    // The left axis starts in decibels, and ActualiseAxes applies both axes to the editor.
    LeftAxis.SetType(YAxisRendererLevelGeneralizedType::dB);
    ActualiseAxes();

    // ActualiseMode selects the page through this switch.
    ViewSwitch = new YLayoutSwitch(host);
    for (YControl* page : {static_cast<YControl*>(MetersPanel), static_cast<YControl*>(Editor), DisabledPanel})
        ViewSwitch->AddControl(page);
    // The flag is the same one the toolbar uses for a column, so lying bars stack their meters in
    // one.
    MetersLayout = new YLayoutClient(MetersPanel, LayoutOptions.HorizontalBars);
}

void YMeterSetControls::AddMeter(YMeterClassic* meter)
{
    if (!meter)
        return;
    // The set owns the meter from here on; DestroyControls deletes it.
    meter->SetMeterSet(this);
    MeterList.push_back(meter);
    meter->SetChannelCount(Model.GetShownChannelCount());
    // Without a meters panel the meter is only registered and no controls are built.
    if (!MetersPanel)
        return;
    if (YControl* control = meter->CreateControl(MetersPanel))
    {
        MetersLayout->AddControl(control);
        // A spacer follows each meter's container.
        MetersLayout->AddControl(new YSpacer(MetersPanel, "spacer"));
    }
}

int YMeterSetControls::AddTimeGraph(YTimeGraph* graph)
{
    if (!graph)
        return -1;
    graph->SetMeterSet(this);
    GraphList.push_back(graph);
    // The index is the graph's place at adding time; FinishControls may reorder the list by
    // drawing order.
    return int(GraphList.size()) - 1;
}

void YMeterSetControls::AddView(YMeterView* view)
{
    // A view added twice is kept once; views are detached, not deleted, in DestroyControls.
    if (view && std::find(Views.begin(), Views.end(), view) == Views.end())
        Views.push_back(view);
}

void YMeterSetControls::AddAxis(YControl* axis)
{
    // Axes join the layout after whatever meters were added before them.
    if (axis && MetersLayout)
        MetersLayout->AddControl(axis);
}

void YMeterSetControls::InitMeters()
{
    // Remembered so that OnTimer can detect a change of the shown channel count.
    ShownChannels = Model.GetShownChannelCount();
    for (YMeterClassic* meter : MeterList)
        meter->SetChannelCount(ShownChannels);
    for (YTimeGraph* graph : GraphList)
        graph->SetChannelCount(ShownChannels);
}

void YMeterSetControls::FinishControls()
{
    InitMeters();
    // Set before Actualise, which otherwise returns at once.
    Initialised = true;
    if (Editor)
    {
        // The marker joins the editor before the graphs.
        Editor->AddGraph(&Marker, true);
        // Graphs with a larger drawing order are painted later, on top.
        std::stable_sort(GraphList.begin(), GraphList.end(),
                         [](const YTimeGraph* a, const YTimeGraph* b)
                         { return a->GetDrawingOrder() < b->GetDrawingOrder(); });
        for (YTimeGraph* graph : GraphList)
            graph->AttachToEditor(*Editor);
    }
    // What the model kept while no area was attached (a load, an earlier editor).
    YXmlItem kept;
    kept.Assign(Model.GetKeptSettings());
    // Loading ends in PullSwitches and ActualiseAfterLoad, so the switches and the view follow the
    // loaded settings.
    StoreSettings(kept, false);
    // The model keeps this set as its settings part until DestroyControls clears it.
    Model.SetSettingsPart(this);
    Actualise();
    UpdateNeeds();
}

void YMeterSetControls::DestroyControls()
{
    // Runs from the destructor too; on a second call the lists are empty and the pointers already
    // null.
    HostInvalidator.SetControl(nullptr);
    if (Model.GetSettingsPart() == this)
        Model.SetSettingsPart(nullptr);
    // The settings window holds a reference to this set, so it goes before the meters and graphs.
    SettingsWindow.reset();
    {
        // Initialised is cleared and everything is deleted or detached under ProcessingLock.
        YLockGuard processing(ProcessingLock);
        Initialised = false;
        delete Popup;
        Popup = nullptr;
        PopupView = nullptr;
        for (YMeterView* view : Views)
            view->Detach();
        Views.clear();
        for (YMeterClassic* meter : MeterList)
            delete meter;
        for (YTimeGraph* graph : GraphList)
            delete graph;
        MeterList.clear();
        GraphList.clear();
        // The sources measure for other readers again.
        for (int i = 0; i < Model.GetSourceCount(); ++i)
            Model.GetSource(i)->SetHistoryLength(0);
    }
    Marker.Unregister();
    // The controls were created as children of the host; here only the pointers are dropped.
    Host = ControlsPanel = DisabledPanel = MetersPanel = nullptr;
    Toolbar = MetersLayout = nullptr;
    Editor = nullptr;
    ViewSwitch = nullptr;
    FreezeButton = SwitchButton = PopupButton = nullptr;
    TimeGraphButtons.clear();
}

// ---- Running ----

void YMeterSetControls::Reset()
{
    // The model is reset first, then the meters; their Update then shows the reset values at once
    // rather than on the next timer tick.
    Model.Reset();
    for (YMeterClassic* meter : MeterList)
        meter->Reset();
    for (YMeterClassic* meter : MeterList)
        meter->Update();
}

void YMeterSetControls::Actualise()
{
    if (!Initialised)
        return;
    for (YMeterClassic* meter : MeterList)
        meter->Actualise();
    for (YTimeGraph* graph : GraphList)
        graph->Actualise();
    // The relayout runs on the panel's parent, since meter sizes set by Actualise change the whole
    // area.
    if (MetersPanel && MetersPanel->GetParent())
        MetersPanel->GetParent()->Relayout();
    UpdateNeeds();
}

void YMeterSetControls::RealignHistories()
{
    // With hidden graphs processed, the histories run without a break and keep their positions.
    if (ProcessHiddenGraphs)
        return;
    YLockGuard processing(ProcessingLock);
    // -1 unless static mode is on, in which case the histories line up with the model's static
    // write position.
    const int position = TimeGraphStatic ? Model.GetStaticWritePosition() : -1;
    for (int i = 0; i < Model.GetSourceCount(); ++i)
        Model.GetSource(i)->SetHistoryPosition(position);
}

void YMeterSetControls::ActualiseMode()
{
    if (Host && ViewSwitch)
    {
        // Disabled wins over both modes, and time-graph mode wins over the meters.
        if (!Enabled)
            ViewSwitch->Select(DisabledPanel, false);
        else if (TimeGraphMode)
        {
            RealignHistories();
            ViewSwitch->Select(Editor, false);
        }
        else
            ViewSwitch->Select(MetersPanel, false);
    }
    // The detection runs only while the graphs are shown.
    if (!Enabled || !TimeGraphMode)
        Model.SetGraphWidth(0);
    if (SwitchButton)
        SwitchButton->SetEnabled(Enabled);
    if (FreezeButton)
        FreezeButton->SetEnabled(Enabled);
    // With no host, the time-graph buttons keep their state.
    if (Host)
        for (YButton* button : TimeGraphButtons)
            button->SetEnabled(Enabled && TimeGraphMode);
    if (MetersPanel && MetersPanel->GetParent())
        MetersPanel->GetParent()->Relayout();
    UpdateNeeds();
}

void YMeterSetControls::ActualiseAxes()
{
    if (!Editor)
        return;
    LeftAxis.ApplyTo(*Editor, 0);
    RightAxis.ApplyTo(*Editor, 1);
    // The time graphs' decibel scale follows a decibel axis on the left.
    double low = 0, high = 0;
    LeftAxis.GetRange(low, high);
    const auto type = LeftAxis.GetType();
    if (type == YAxisRendererLevelGeneralizedType::dB || type == YAxisRendererLevelGeneralizedType::Minus80dB ||
        type == YAxisRendererLevelGeneralizedType::Minus40dB)
        Model.SetGraphFloor(int(low));
    Editor->Relayout();
}

void YMeterSetControls::ActualiseAfterLoad()
{
    ActualiseMode();
    ActualiseAxes();
    // Taken from the model, which the load may have changed.
    SecondsPerPixel = Model.GetSecondsPerPixel();
    Actualise();
}

void YMeterSetControls::SetTimeGraphMode(bool on)
{
    TimeGraphMode = on;
    ActualiseMode();
}

bool YMeterSetControls::IsMeterNeeded(const YMeterBase& meter) const
{
    if (!Initialised || Frozen || !Enabled || !(Displayed || Popup))
        return false;
    // In a host's time-graph mode the meters are hidden; a set without host keeps meters and
    // graphs running.
    if (TimeGraphMode && Host)
        return false;
    return meter.IsVisible();
}

bool YMeterSetControls::IsTimeGraphNeeded(const YTimeGraph& graph) const
{
    if (!Initialised || Frozen || !Enabled || !(Displayed || Popup))
        return false;
    // Hidden or inactive graphs are needed as long as ProcessHiddenGraphs is on.
    if (ProcessHiddenGraphs)
        return true;
    return (TimeGraphMode || !Host) && graph.IsActive() && graph.IsVisible();
}

void YMeterSetControls::UpdateNeeds()
{
    for (YMeterView* view : Views)
        view->UpdateNeed();
}

void YMeterSetControls::InvalidateEditor()
{
    if (Editor && TimeGraphMode)
        Editor->Invalidate();
}

void YMeterSetControls::InvalidateTimeGraphs()
{
    if (!Editor)
        return;
    const YRect& area = Editor->GetGraphArea();
    // In static mode only the columns written since the last paint change, and the marker with
    // them; the sources write in step, so one shown graph's source tells where.
    const int last = Model.GetStaticWritePosition();
    // Taken from the first active, visible graph whose history is exactly as wide as the graph
    // area.
    int now = -1;
    for (YTimeGraph* graph : GraphList)
        if (graph->IsActive() && graph->IsVisible() && graph->GetSource() &&
            graph->GetSource()->GetHistoryLength() == GraphWidth)
        {
            now = graph->GetSource()->GetHistoryWriteIndex();
            break;
        }
    // A whole-frame repaint happens when the columns cannot be known, or when the model reports a
    // detected length.
    if (!TimeGraphStatic || !Marker.GetFlag(YGraph::Visible) || last < 0 || now < 0 || last >= GraphWidth ||
        Model.GetDetectedLength() > 0)
    {
        Editor->InvalidateRect(Editor->GetFrameRect());
        return;
    }
    // Wide enough for the marker's band, the thickest line and the largest dots.
    const int margin = 8;
    const auto columns = [&](int from, int to) {
        // Example: GraphWidth 500, last 490, now 10 repaints columns 490..499 and 0..10, each
        // widened by the margin and 2 pixels above and below.
        Editor->InvalidateRect({area.x1 + from - margin, area.y1 - 2, area.x1 + to + margin, area.y2 + 2});
    };
    if (now >= last)
        columns(last, now);
    else
    {
        columns(last, GraphWidth - 1);
        columns(0, now);
    }
}

void YMeterSetControls::OnTimer()
{
    // A change of the model's channel count re-inits and re-actualises every meter and graph.
    if (Initialised && Model.GetShownChannelCount() != ShownChannels)
    {
        InitMeters();
        Actualise();
    }
    // While the popup is open, Displayed stays as TogglePopup set it.
    if (Host && !Popup)
        Displayed = Host->IsVisible();
    // The detected speed is copied, so the speed buttons step from it.
    if (DetectSecondsPerPixel)
        SecondsPerPixel = Model.GetSecondsPerPixel();
    UpdateNeeds();
    if (!Initialised || Frozen || !Enabled || !(Displayed || Popup))
        return;
    // Time graphs update in time-graph mode or with no host; the meters update in every other
    // case, and without a host both run.
    if (TimeGraphMode || !Host)
    {
        for (YTimeGraph* graph : GraphList)
            graph->Update();
        InvalidateTimeGraphs();
    }
    if (!(Host && TimeGraphMode))
        for (YMeterClassic* meter : MeterList)
            meter->Update();
}

void YMeterSetControls::OnEditorPaint(YOnNotifyParams*)
{
    if (Editor)
    {
        const YRect& area = Editor->GetGraphArea();
        // The width counts both edge columns: x1 10 and x2 509 give 500.
        UpdateTimeGraphs(area.x2 - area.x1 + 1);
    }
}

void YMeterSetControls::UpdateTimeGraphs(int width)
{
    // The editor is painting, so the graphs are on screen.
    Displayed = true;
    GraphWidth = width;
    Model.SetGraphWidth(width);
    // Cleared before the graphs update; the marker shows only if the position is 0 or more
    // afterwards.
    Model.SetStaticWritePosition(-1);
    const int detected = Model.GetDetectedLength();
    for (YTimeGraph* graph : GraphList)
    {
        graph->Actualise();
        if (Enabled && (ProcessHiddenGraphs || graph->IsActive()) && graph->IsVisible())
            graph->UpdateHistory(detected >= 1 ? detected : std::max(width, 1));
    }
    const bool marker =
        Enabled && TimeGraphStatic && Model.GetStaticWritePosition() >= 0 && Model.GetSecondsPerPixel() >= 0.001;
    Marker.SetFlag(YGraph::Visible, marker);
    if (marker)
        Marker.Position = Model.GetStaticWritePosition();
}

void YMeterSetControls::OnTimeSpeed(int step)
{
    // Each step multiplies by 0.75: example: 0.01 with step 1 becomes 0.0075, with step -1 about
    // 0.0133, both within the model's limits.
    SecondsPerPixel =
        std::clamp(SecondsPerPixel * std::pow(0.75, step), YMeters::MinSecondsPerPixel, YMeters::MaxSecondsPerPixel);
    ApplySecondsPerPixel();
}

void YMeterSetControls::ClearTimeGraphs()
{
    {
        YLockGuard processing(ProcessingLock);
        // Every source's history position goes to 0 and the graphs reset under the same lock.
        for (int i = 0; i < Model.GetSourceCount(); ++i)
            Model.GetSource(i)->SetHistoryPosition(0);
        for (YTimeGraph* graph : GraphList)
            graph->Reset();
    }
    InvalidateEditor();
}

void YMeterSetControls::TogglePopup()
{
    if (Popup)
    {
        ClosePopup();
        return;
    }
    if (!Host)
        return;
    Popup = new YWindow(Host, "MetersPopup", YTranslateMessage("Meters"));
    Popup->SetFlag(YFlagAutoSaveState, false);
    Popup->SetMinimalClientSize({300, 300});
    PopupView = new YContainer(Popup, "GraphView");
    PopupView->SetMinimalClientSize({0, 300});
    Popup->SetClientControl(PopupView);
    // All the host's children, toolbar included, move into the popup view; ClosePopup moves them
    // back.
    Host->MoveChildrenTo(PopupView, false);
    // The popup shows the meters even when the host is hidden.
    Displayed = true;
    Popup->OnClose.AddHandler(this, &YMeterSetControls::OnPopupClose);
    Popup->ShowWindow();
    // From here, invalidations go to the popup.
    HostInvalidator.SetControl(Popup);
    Host->Relayout();
}

void YMeterSetControls::ClosePopup()
{
    YWindow* popup = Popup;
    if (!popup)
        return;
    // Popup is cleared and the close handler removed before CloseWindow, so closing does not reach
    // OnPopupClose.
    Popup = nullptr;
    HostInvalidator.SetControl(Host);
    popup->OnClose.RemoveHandlersOf(this);
    popup->CloseWindow();
    if (Host)
    {
        // The children move back before the popup, and the view inside it, are deleted.
        PopupView->MoveChildrenTo(Host, false);
        Host->Relayout();
    }
    delete popup;
    PopupView = nullptr;
}

void YMeterSetControls::SetHostControl(YControl* control)
{
    if (!Initialised || !control || control == Host)
        return;
    // With the popup open, the children stay in it; ClosePopup later moves them to the new host.
    if (!Popup && Host)
    {
        Host->MoveChildrenTo(control, false);
        HostInvalidator.SetControl(control);
    }
    Host = control;
}

void YMeterSetControls::ShowTimeGraphSettings()
{
    // Any window still open is destroyed before a new one takes its place.
    SettingsWindow.reset();
    YControl* owner = Host ? Host : Editor;
    SettingsWindow = std::make_unique<YMetersTimeGraphSettings>(owner, *this);
    SettingsWindow->ShowWindow();
}

// ---- Handlers ----

void YMeterSetControls::OnTimeGraphSettingsDoc(YOnGenerateDocParams* params)
{
    if (!params->context)
        return;
    YControl* owner = Host ? Host : Editor;
    // A short-lived window exists only to generate the documentation and is closed again.
    YMetersTimeGraphSettings window(owner, *this);
    YWindow::GenerateDocumentationAndClose(&window, *params->context, YString(), -1);
}

void YMeterSetControls::OnSwitchMode(YOnClickParams*)
{
    // The button's binding has already toggled TimeGraphMode.
    ActualiseMode();
    InvalidateEditor();
}

void YMeterSetControls::OnStaticMode(YOnClickParams*)
{
    // The model gets the new static flag before the histories and graphs are cleared.
    PushSwitches();
    ClearTimeGraphs();
}

void YMeterSetControls::OnEnable(YOnClickParams*)
{
    // The model is enabled or disabled first, then the page and the meters follow.
    PushSwitches();
    ActualiseMode();
    Actualise();
}

void YMeterSetControls::OnHelp(YOnClickParams*)
{
    // Falls back to the controls panel when there is no host.
    YControl* control = Host ? Host : ControlsPanel;
    if (control)
        control->ShowHelp(1, control);
}

// ---- Settings ----

void YMeterSetControls::StoreSettings(YXmlItem& element, bool storing)
{
    // The mode is stored only when a host exists and time graphs are offered.
    if (Host && Buttons.TimeGraphs)
        YMeterSettings::ExchangeFlag(element, storing, "Mode", TimeGraphMode, false);
    LeftAxis.StoreLoad(element, storing, "Axis1");
    RightAxis.StoreLoad(element, storing, "Axis2");
    for (YMeterClassic* meter : MeterList)
    {
        const YString name = ElementName('M', meter->GetName());
        // Storing creates the sub-element; loading skips meters that have none.
        if (YXmlItem* sub = storing ? element.GetOrAddSubItem(name) : element.FindSubItem(name))
            meter->StoreState(*sub, storing);
    }
    for (YTimeGraph* graph : GraphList)
    {
        const YString name = ElementName('T', graph->GetName());
        if (YXmlItem* sub = storing ? element.GetOrAddSubItem(name) : element.FindSubItem(name))
            graph->StoreState(*sub, storing);
    }
    // Only a load refreshes the switches and the view.
    if (!storing)
    {
        PullSwitches();
        ActualiseAfterLoad();
    }
}
