/*
 * Builds and runs the envelope graph's right-click menu window. The constructor records the listed
 * points by their index in the envelope and copies the envelope's settings and the points' flags
 * into byte fields that the check boxes edit. It builds the lower controls only when points are
 * listed. Every point action goes through ChangePoints, which takes the graph's Lock, turns the
 * stored indices back into points, runs the change and unlocks. ChangePoints then posts the
 * graph's change events and repaints the editor. Insert and Clear only end the menu with a result,
 * which OnMenuClose acts on after the window has closed.
 */
#include "gui/graphs/YEnvelopeGraphMenu.h"

#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/graphs/YEnvelopeGraph.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/graphs/YPointTypeIcons.h"
#include "gui/graphs/YStepSequencerEditor.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButtonWithInfo.h"
#include "gui/controls/YDocumentation.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YStatic.h"
#include "gui/standard/YOkCancelButtonBar.h"

#include <algorithm>

namespace
{
// The twelve type names, indexed by point type; the selector loop and TypeIcons[12] depend on
// there being exactly twelve.
const char* const EnvelopeTypeNames[] = {"Mode 1",   "Mode 2", "Mode 3", "Free 1", "Double 1",  "Smooth 1",
                                         "Smooth 2", "Stairs", "Pulses", "Saw",    "Triangles", "Sines"};

// The full-envelope test comes first, so one listed point of a one-point envelope gets the "all
// points" title. Three of five points gives "Properties of 3 points".
YString EnvelopeMenuTitle(const YEnvelope& envelope, size_t count)
{
    if (int(count) == envelope.GetCount())
        return YTranslateMessage("Properties of all points");
    if (count == 1)
        return YTranslateMessage("Point properties");
    YString title = YTranslateMessage("Properties of {0} points");
    title.ReplaceNoCase("{0}", YString::FromInteger(int64_t(count)));
    return title;
}
} // namespace

YEnvelopeGraphMenu::YEnvelopeGraphMenu(YGraphEditor& editor, YEnvelopeGraph& graph, const YSize& mouse,
                                       const std::vector<YEnvelopePoint*>& points, bool insertAllowed)
    : YWindow(nullptr, "EnvelopeMenu", EnvelopeMenuTitle(graph.GetEnvelope(), points.size())), Editor(editor),
      Graph(graph), Envelope(graph.GetEnvelope()), Mouse(mouse)
{
    // Each pointer is matched by address to its index. A pointer that is not in the envelope adds
    // nothing. Indices are kept, not pointers, so that later changes can be checked against the
    // envelope's current count.
    for (const YEnvelopePoint* point : points)
        for (int i = 0; i < Envelope.GetCount(); ++i)
            if (&Envelope[i] == point)
                Places.push_back(i);
    SetFlag(YFlagAutoSaveState, false);
    SetFlag(YFlagPopup);
    SetHelp(YTranslateMessage("<name>Envelope graph menu</name> adds editing features to the envelope graph. It "
                              "opens with the right mouse button in the graph; when points are selected, or a point "
                              "is clicked, it covers that set of points only."));
    DrawingMode = Envelope.DrawingMode;
    SnapX = Envelope.SnapToGridX;
    SnapY = Envelope.SnapToGridY;
    // std::all_of is true on an empty list, so with no listed points the Locked box starts
    // checked.
    Locked = uint8_t(std::all_of(points.begin(), points.end(),
                                 [](const YEnvelopePoint* p) { return (p->Flags & YEnvelopePoint::Locked) != 0; }));
    const YEnvelopePoint* first = points.empty() ? nullptr : points[0];
    // Lock sides, proportional and faster smoothing are read from the first listed point only.
    LockSides = uint8_t(first && (first->Flags & YEnvelopePoint::LockSides));
    Proportional = uint8_t(first && (first->Flags & YEnvelopePoint::Proportional));
    Faster = uint8_t(first && first->SmoothingType != 0);

    YOkCancelButtonBar bar;
    CreateOkCancelButtonBar(bar, this, false);
    // Each control gets its own top layout, so controls stack in the order they are added here.
    auto add = [this](YControl* control) { (new YLayoutTop(this))->AddControl(control); };

    // The whole envelope.
    auto* drawing = new YCheckBoxWithInfo(this, "DrawingMode", YTranslateMessage("Drawing mode"),
                                          YTranslateMessage("Drawing mode hides smoothing and curvatures and lets "
                                                            "you draw the shape."),
                                          YLinkedValue<uint8_t>(&DrawingMode));
    // Drawing mode is written to the envelope at once through OnGlobalChange, not through
    // ChangePoints.
    drawing->OnChange.AddHandler(this, &YEnvelopeGraphMenu::OnGlobalChange);
    add(drawing);
    auto* locked = new YCheckBoxWithInfo(this, "Locked", YTranslateMessage("Locked"),
                                         YTranslateMessage("Locked points cannot be moved or changed."),
                                         YLinkedValue<uint8_t>(&Locked));
    // The lock box goes through ChangePoints, so it changes only the listed points and does so
    // under the graph's lock.
    locked->OnChange.AddHandler(this, &YEnvelopeGraphMenu::OnLockChange);
    add(locked);
    const YString snapInfo = YTranslateMessage("In snap to grid mode most operations are moved to the nearest grid.");
    // Each snap box carries the button of its axis's grid units at its right side.
    const auto addSnap = [&](int axis, const char* name, const char* title, uint8_t* value)
    {
        // The units button sits at the right inside the snap box. It is recorded in
        // SnapUnitsButtons so GetSnapUnitsButton can reach it.
        auto* snap =
            new YCheckBoxWithInfo(this, name, YTranslateMessage(title), snapInfo, YLinkedValue<uint8_t>(value));
        snap->OnChange.AddHandler(this, &YEnvelopeGraphMenu::OnGlobalChange);
        YContent icon;
        icon.Edit().SetStdIcon(axis == 0 ? YStdIcon::SnapHorizontal : YStdIcon::SnapVertical);
        auto* units = new YButton(snap, axis == 0 ? "SnapX" : "SnapY", icon);
        units->ClickEvent.AddHandler(this,
                                     axis == 0 ? &YEnvelopeGraphMenu::OnSnapUnitsX : &YEnvelopeGraphMenu::OnSnapUnitsY);
        (new YLayoutRight(snap))->AddControl(units);
        SnapUnitsButtons[axis] = units;
        add(snap);
    };
    // A snap box exists only when the editor has a grid on that axis; otherwise its
    // SnapUnitsButtons entry stays null.
    if (!editor.GetGridX().empty())
        addSnap(0, "SnaptogridX", "Snap to grid X", &SnapX);
    if (!editor.GetGridY().empty())
        addSnap(1, "SnaptogridY", "Snap to grid Y", &SnapY);
    if (insertAllowed)
    {
        auto* insert =
            new YButtonWithInfo(this, "Insert", YTranslateMessage("Insert point"),
                                YTranslateMessage("Creates a point at mouse position."), int(YStdIcon::Pencil));
        insert->ClickEvent.AddHandler(this, &YEnvelopeGraphMenu::OnInsert);
        // Insert is enabled only while the envelope is below MaxPoints. Its click only ends the
        // menu; the insertion itself happens in OnMenuClose.
        insert->SetEnabled(Envelope.GetCount() < graph.MaxPoints);
        add(insert);
        Insert = insert;
    }
    auto* steps =
        new YButtonWithInfo(this, "StepSequencer", YTranslateMessage("Step sequencer"),
                            YTranslateMessage("Generates the envelope from step sequencer."), int(YStdIcon::Analyse));
    steps->ClickEvent.AddHandler(this, &YEnvelopeGraphMenu::OnStepSequencer);
    add(steps);
    // Without listed points the lower part is never built, so TypeSelector, Clear and the
    // smoothing boxes stay null. This return also keeps the dereference of first below from seeing
    // null.
    if (points.empty())
        return;

    // The listed points.
    if (points.size() >= 3)
    {
        // Distribute needs at least three points, because the first and last listed points stay
        // where they are.
        auto* distribute =
            new YButtonWithInfo(this, "Distribute", YTranslateMessage("Distribute points"),
                                YTranslateMessage("Makes all points equally spaced."), int(YStdIcon::Process));
        distribute->ClickEvent.AddHandler(this, &YEnvelopeGraphMenu::OnDistribute);
        add(distribute);
        DistributeButton = distribute;
    }
    auto* randomize =
        new YButtonWithInfo(this, "Randomize", YTranslateMessage("Randomize"),
                            YTranslateMessage("Modifies Y coordinates slightly."), int(YStdIcon::Randomize));
    randomize->ClickEvent.AddHandler(this, &YEnvelopeGraphMenu::OnRandomize);
    add(randomize);
    auto* clear = new YButtonWithInfo(this, "Clear", YTranslateMessage("Clear points"),
                                      YTranslateMessage("Deletes all points."), int(YStdIcon::Delete));
    clear->ClickEvent.AddHandler(this, &YEnvelopeGraphMenu::OnClear);
    // Clear is enabled only while the count is above MinPoints. Like Insert, its work is done in
    // OnMenuClose.
    clear->SetEnabled(Envelope.GetCount() > graph.MinPoints);
    add(clear);
    Clear = clear;

    auto* curvature = new YPanel(this, "Curvature");
    curvature->SetText(YTranslateMessage("Curvature"), int(YCaptionType::Small));
    add(curvature);
    TypeSelector = new YSelector(curvature, "Value");
    for (int type = 0; type < 12; ++type)
    {
        YPointTypeIcons::Draw(TypeIcons[type], type);
        // The item shows the type's name beside the alpha mask drawn from the same type number.
        YContent item = YGraphTextContent(YTranslateMessage(EnvelopeTypeNames[type]), 24);
        item.Edit().SetAlphaMask(&TypeIcons[type]);
        TypeSelector->AddItem(item);
    }
    // Twelve items in four columns give three rows.
    TypeSelector->SetGrid(true, 4);
    // The selector starts at the first point's type. A change goes to SetType, which writes the
    // new type to every listed point.
    TypeSelector->BindSelected(YLinkedValue<int32_t>(first->Type), false);
    TypeSelector->OnChange.AddHandler(this, &YEnvelopeGraphMenu::OnTypeChange);
    (new YLayoutTop(curvature))->AddControl(TypeSelector);
    auto* clearCurvature = new YButtonWithInfo(curvature, "Clear", YTranslateMessage("Clear curvature"),
                                               YTranslateMessage("Makes the curvature default value, thus straight "
                                                                 "line."),
                                               int(YStdIcon::Reset));
    clearCurvature->ClickEvent.AddHandler(this, &YEnvelopeGraphMenu::OnClearCurvature);
    (new YLayoutTop(curvature))->AddControl(clearCurvature);

    auto* smoothing = new YPanel(this, "Smoothing");
    smoothing->SetText(YTranslateMessage("Smoothing"), int(YCaptionType::Small));
    add(smoothing);
    LockSidesCheck = new YCheckBoxWithInfo(smoothing, "LockSides", YTranslateMessage("Lock sides"),
                                           YTranslateMessage("If enabled smoothing factor will be equal on both "
                                                             "sides."),
                                           YLinkedValue<uint8_t>(&LockSides));
    ProportionalCheck = new YCheckBoxWithInfo(smoothing, "Proportional", YTranslateMessage("Proportional"),
                                              YTranslateMessage("If enabled the smoothing area size will be defined "
                                                                "by the smaller side."),
                                              YLinkedValue<uint8_t>(&Proportional));
    FasterCheck = new YCheckBoxWithInfo(smoothing, "FasterSmoothness", YTranslateMessage("Faster smoothing"),
                                        YTranslateMessage("Enables slightly faster algorithm, which can however "
                                                          "often cause unnecessary curving."),
                                        YLinkedValue<uint8_t>(&Faster));
    // All three boxes share one handler, which writes all three settings to every listed point
    // even when only one box changed.
    for (YCheckBox* box : {LockSidesCheck, ProportionalCheck, FasterCheck})
    {
        box->OnChange.AddHandler(this, &YEnvelopeGraphMenu::OnSmoothingChange);
        (new YLayoutTop(smoothing))->AddControl(box);
    }
    auto* clearSmoothing =
        new YButtonWithInfo(smoothing, "Clear", YTranslateMessage("Clear smoothing"),
                            YTranslateMessage("Makes the smoothing length zero, thus disabled."), int(YStdIcon::Reset));
    clearSmoothing->ClickEvent.AddHandler(this, &YEnvelopeGraphMenu::OnClearSmoothing);
    (new YLayoutTop(smoothing))->AddControl(clearSmoothing);
}

// The menu is placed at the pointer's screen position when the window system can supply it.
// Otherwise it falls back to Mouse, the click's position in the editor. The close handler is
// attached only here, so OnMenuClose runs only for menus shown this way. A YException is swallowed
// and the menu is simply not shown.
void YEnvelopeGraphMenu::ExecuteMenu()
{
    try
    {
        // At the pointer on the screen (the click's position is the graph editor's).
        YWindows* windows = YWindows::Get();
        YWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
        MoveInsideScreen(system != nullptr ? system->GetMousePosition() : Mouse);
        OnClose.AddHandler(this, &YEnvelopeGraphMenu::OnMenuClose);
        Show(Editor.GetWindow());
    }
    catch (const YException&)
    {
    }
}

YEnvelopeGraphMenu::~YEnvelopeGraphMenu()
{
    // The owned grid-units menu and step sequencer are destroyed with the menu, the grid-units
    // menu first.
    SnapUnits.reset();
    StepSequencer.reset();
}

// Acts on the closing button once the window is closed. Insert adds a point at the click's editor
// position with direction 0, and Clear removes the listed points. Any other result, including the
// step sequencer's Ok, does nothing here.
void YEnvelopeGraphMenu::OnMenuClose(YOnNotifyParams*)
{
    try
    {
        const int result = GetModalResult();
        if (result == InsertResult)
            Graph.InsertPointAt(Editor, Mouse.x, Mouse.y, 0);
        else if (result == ClearResult)
            ClearPoints();
    }
    catch (const YException&)
    {
    }
}

// A nonzero return from Lock throws, which skips the change. The events are still posted, as they
// are after any YException from the change. Any other exception unlocks and propagates without
// posting. Indices past the current count are dropped: indices {1, 4} on a three-point envelope
// change only point 1. Points is emptied afterwards, so no pointer outlives the lock.
template <class F>
void YEnvelopeGraphMenu::ChangePoints(F change)
{
    try
    {
        YSynchronizer* lock = Graph.Lock;
        if (lock != nullptr && lock->Lock(-1) != 0)
            throw YException("Could not acquire lock.");
        try
        {
            // The listed places the envelope still has.
            Points.clear();
            for (int place : Places)
                if (place < Envelope.GetCount())
                    Points.push_back(&Envelope[place]);
            change();
            Points.clear();
        }
        catch (...)
        {
            Points.clear();
            if (lock != nullptr)
                lock->Unlock();
            throw;
        }
        if (lock != nullptr)
            lock->Unlock();
    }
    catch (const YException&)
    {
    }
    PostOnChange();
}

// The events are posted to the global processor rather than run here, and their sender is the
// graph. A handler may therefore run after this menu is gone.
void YEnvelopeGraphMenu::PostOnChange()
{
    YOnNotifyParams params;
    params.sender = &Graph;
    Graph.OnChange.Post(&YEventProcessor::GetGlobal(), params);
    Graph.OnEdit.Post(&YEventProcessor::GetGlobal(), params);
    Editor.Invalidate();
}

// The listed ends are the first and last as listed, not as sorted by x. Inner points are spaced
// evenly between them. With x0 = 0, x1 = 6 and four points, the inner two go to 2 and 4. The n < 3
// check repeats because listed indices may have vanished.
void YEnvelopeGraphMenu::Distribute()
{
    ChangePoints(
        [this]
        {
            const size_t n = Points.size();
            if (n < 3)
                return;
            const double x0 = Points.front()->x, x1 = Points.back()->x;
            for (size_t k = 1; k + 1 < n; ++k)
                Points[k]->x = x0 + (x1 - x0) / double(n - 1) * double(k);
            // Points left out of the list may lie between the moved ones: the order is restored.
            Envelope.Validate();
        });
}

void YEnvelopeGraphMenu::Randomize()
{
    ChangePoints(
        [this]
        {
            const double amp = (Envelope.MaxY - Envelope.MinY) * 0.1;
            for (YEnvelopePoint* p : Points)
            {
                // Takes 15 bits of the random value, giving -16383 .. 16384. Scaled by 1/16384,
                // that is about -1 .. 1 times amp, or at most a tenth of the Y range. On a 0 .. 1
                // range each point moves by up to 0.1.
                const int r = int((YRandomState::Next() >> 16) & 0x7FFF) - 16383;
                p->y += r * (1.0 / 16384) * amp;
            }
            Envelope.Validate();
        });
}

// Points with FixedX or FixedY are kept. Each other point is found by address at removal time, and
// one that is no longer found removes nothing. Places is emptied at the end, so later changes from
// this menu touch no points.
void YEnvelopeGraphMenu::ClearPoints()
{
    ChangePoints(
        [this]
        {
            for (YEnvelopePoint* p : Points)
            {
                if (p->Flags & (YEnvelopePoint::FixedX | YEnvelopePoint::FixedY))
                    continue;
                for (int i = 0; i < Envelope.GetCount(); ++i)
                    if (&Envelope[i] == p)
                    {
                        Envelope.RemovePoint(i);
                        break;
                    }
            }
            Points.clear();
            Places.clear();
        });
}

// The type number is written whatever the points' flags are.
void YEnvelopeGraphMenu::SetType(int type)
{
    ChangePoints(
        [this, type]
        {
            for (YEnvelopePoint* p : Points)
                p->Type = type;
        });
}

// Any of the three boxes writes all three settings back to the envelope. This only repaints; no
// change events are posted.
void YEnvelopeGraphMenu::OnGlobalChange(YOnNotifyParams*)
{
    Envelope.DrawingMode = DrawingMode;
    Envelope.SnapToGridX = SnapX;
    Envelope.SnapToGridY = SnapY;
    Editor.Invalidate();
}

// The box's state is set or cleared on every listed point and other flag bits are kept. The cast
// is needed because the bitwise operators yield int.
void YEnvelopeGraphMenu::OnLockChange(YOnNotifyParams*)
{
    ChangePoints(
        [this]
        {
            for (YEnvelopePoint* p : Points)
                p->Flags = uint8_t(Locked ? p->Flags | YEnvelopePoint::Locked : p->Flags & ~YEnvelopePoint::Locked);
        });
}

void YEnvelopeGraphMenu::OnTypeChange(YOnNotifyParams*)
{
    SetType(TypeSelector->GetSelected());
}

void YEnvelopeGraphMenu::OnSmoothingChange(YOnNotifyParams*)
{
    ChangePoints(
        [this]
        {
            for (YEnvelopePoint* p : Points)
            {
                // Both smoothing bits are cleared, then set again from the boxes. SmoothingType
                // becomes 1 for faster smoothing, else 0.
                uint8_t flags = p->Flags & uint8_t(~(YEnvelopePoint::LockSides | YEnvelopePoint::Proportional));
                if (LockSides)
                    flags |= YEnvelopePoint::LockSides;
                if (Proportional)
                    flags |= YEnvelopePoint::Proportional;
                p->Flags = flags;
                p->SmoothingType = Faster ? 1 : 0;
            }
        });
}

void YEnvelopeGraphMenu::OnDistribute(YOnClickParams*)
{
    Distribute();
}

void YEnvelopeGraphMenu::OnRandomize(YOnClickParams*)
{
    Randomize();
}

void YEnvelopeGraphMenu::OnClearCurvature(YOnClickParams*)
{
    ChangePoints(
        [this]
        {
            // Curvature c and cx both go to zero, which the menu calls a straight line.
            for (YEnvelopePoint* p : Points)
                p->c = p->cx = 0;
        });
}

void YEnvelopeGraphMenu::OnClearSmoothing(YOnClickParams*)
{
    ChangePoints(
        [this]
        {
            // Both smoothing lengths go to zero.
            for (YEnvelopePoint* p : Points)
                p->SmoothX1 = p->SmoothX2 = 0;
        });
}

// On first use the graph's steps become 8 steps, with all 32 values at Baseline. The graph keeps
// them for later menus. The editor works directly on the graph's StepCount and StepValues, and its
// value range follows the envelope's Y range. Any earlier editor is destroyed before the new one
// is made.
void YEnvelopeGraphMenu::RunStepSequencer()
{
    try
    {
        if (Graph.StepCount < 0)
        {
            Graph.StepCount = 8;
            std::fill(Graph.StepValues, Graph.StepValues + 32, float(Graph.Baseline));
        }
        StepSequencer.reset();
        StepSequencer = std::make_unique<YStepSequencerEditor>("EnvelopeStepSequencerEditor",
                                                               YTranslateMessage("Step sequencer"), &Graph.StepCount,
                                                               Graph.StepValues, int(YWindows::EditorMode), nullptr);
        StepSequencer->GetGraph().Minimum = Envelope.MinY;
        StepSequencer->GetGraph().Maximum = Envelope.MaxY;
        StepSequencer->GetGraph().DefaultValue = Graph.Baseline;
        // Without a modal loop: its Ok comes with its close.
        StepSequencer->OnClose.AddHandler(this, &YEnvelopeGraphMenu::OnStepSequencerClose);
        StepSequencer->Show(this);
    }
    catch (const YException&)
    {
    }
}

void YEnvelopeGraphMenu::OnStepSequencerClose(YOnNotifyParams*)
{
    try
    {
        // Only an Ok close changes the envelope. FillEnvelope gets the graph's lock, and the menu
        // then closes with Ok, which OnMenuClose ignores.
        if (!StepSequencer || StepSequencer->GetModalResult() != int(YModalValue::Ok))
            return;
        YStepSequencerEditor::FillEnvelope(Envelope, Graph.Lock, Graph.StepCount, Graph.StepValues);
        PostOnChange();
        EndModal(int(YModalValue::Ok));
    }
    catch (const YException&)
    {
    }
}

// A closed editor is kept until it is replaced or the menu goes, but it is not returned here.
YControl* YEnvelopeGraphMenu::GetStepSequencer() const
{
    return StepSequencer && StepSequencer->GetFlag(YFlagOpen) ? StepSequencer.get() : nullptr;
}

YMenu* YEnvelopeGraphMenu::GetSnapUnitsMenu() const
{
    return SnapUnits && SnapUnits->GetFlag(YFlagOpen) ? SnapUnits.get() : nullptr;
}

void YEnvelopeGraphMenu::OnStepSequencer(YOnClickParams*)
{
    RunStepSequencer();
}

// Item ids are the unit counts, with 0 for "Disable", and the item equal to the current override
// is checked. A current override of 0 checks "Disable"; an override outside 3 .. 16 checks
// nothing.
void YEnvelopeGraphMenu::ChooseSnapUnits(int axis)
{
    const int current = axis == 0 ? Envelope.OverrideUnitsX : Envelope.OverrideUnitsY;
    SnapUnits.reset();
    SnapUnits = std::make_unique<YMenu>(nullptr, "SnapUnits");
    YMenu& units = *SnapUnits;
    units.SetText(YTranslateMessage("Grid units"), units.GetCaptionType());
    units.SetItemChecks(true);
    const auto add = [&units, current](const YString& text, int id)
    {
        auto item = std::make_unique<YMenuItem>(text, -1, id);
        item->CheckState = id == current ? 1 : 0;
        units.AddItem(std::move(item));
    };
    add(YTranslateMessage("Disable"), 0);
    for (int n = 3; n <= 16; ++n)
        add(YString::FromInteger(n), n);
    // Without a modal loop: the choice comes with its close.
    SnapUnitsAxis = axis;
    units.OnClose.AddHandler(this, &YEnvelopeGraphMenu::OnSnapUnitsClose);
    units.Show(this);
}

// Ownership moves to a local, so the closed menu is destroyed when this handler returns. A
// negative result means no choice was made.
void YEnvelopeGraphMenu::OnSnapUnitsClose(YOnNotifyParams*)
{
    // The closed menu goes now (its close event survives its sender).
    std::unique_ptr<YMenu> units = std::move(SnapUnits);
    if (units && units->GetResult() >= 0)
        SetSnapUnits(SnapUnitsAxis, int(units->GetResult()));
}

void YEnvelopeGraphMenu::SetSnapUnits(int axis, int units)
{
    (axis == 0 ? Envelope.OverrideUnitsX : Envelope.OverrideUnitsY) = units < 3 ? 0 : units;
    Graph.UpdateGridOverrides(Editor);
    Editor.Invalidate();
}

void YEnvelopeGraphMenu::OnSnapUnitsX(YOnClickParams*)
{
    ChooseSnapUnits(0);
}

void YEnvelopeGraphMenu::OnSnapUnitsY(YOnClickParams*)
{
    ChooseSnapUnits(1);
}

// The menu is shown at Mouse inside the editor's window so it can be laid out for the page. It is
// hidden again even when generation throws.
void YEnvelopeGraphMenu::WriteDocumentation(YDocumentationContext& context)
{
    try
    {
        MoveWindow(Mouse.x, Mouse.y);
        Show(Editor.GetWindow());
        YDocumentation::GenerateDocumentation(this, context, YString(), -1);
    }
    catch (const YException&)
    {
    }
    HideWindow();
}

// Only ends the menu; OnMenuClose performs the insertion after the window has closed.
void YEnvelopeGraphMenu::OnInsert(YOnClickParams*)
{
    EndModal(InsertResult);
}

void YEnvelopeGraphMenu::OnClear(YOnClickParams*)
{
    EndModal(ClearResult);
}
