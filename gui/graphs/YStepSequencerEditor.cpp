/*
 * Edits a sequence of 2 to MaxSteps steps, drawn as bars, directly in the owner's count and value
 * arrays, and in signal generator use also edits each step's shape. The constructor takes copies
 * of the count, the values and the shapes for Cancel. It then wires the bar graph, the presets,
 * the Ok/Cancel bar, the count control and, with a generator, the shape buttons, the quantization
 * control and the randomisers. Bulk edits such as restore, random values and random shapes go
 * through ChangeSteps, which compares the arrays before and after and reports each changed step to
 * the generator editor inside one edit gesture. ActualiseAxis derives the axes, the default value
 * and the quantization step from the current count and generator settings, and runs after each
 * setting change.
 */
#include "gui/graphs/YStepSequencerEditor.h"

#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/threads/YSynchronizer.h"
#include "dsp/generators/YSignalGenerator.h"
#include "dsp/generators/YSignalGeneratorShapes.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "graphics/drawing/YPen.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YEditGesture.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YButtonWithInfo.h"
#include "gui/standard/YOkCancelButtonBar.h"
#include "gui/values/YValueIntegers.h"
#include "gui/values/YValueNumber.h"

#include <algorithm>
#include <cmath>
#include <functional>

// In generator use, drawing a bar also stamps the selected shape on that step and reports it
// through StepTypeChanged before the base class stores the value. With no shape selected (-1) or
// no generator, only the value is stored.
void YStepSequencerGraphBase::SetBarValue(int index, double value)
{
    // The index is checked against MaximalCount before StepTypes is indexed.
    if (Generator != nullptr && SelectedType >= 0 && index >= 0 && index < MaximalCount)
    {
        Generator->StepTypes[index] = uint8_t(SelectedType);
        if (GeneratorEditor != nullptr)
        {
            YOnBarChangedParams params;
            params.sender = this;
            params.item = index;
            GeneratorEditor->StepTypeChanged.Execute(params);
        }
    }
    YBarGraphArrayWithCountBase<float, 32>::SetBarValue(index, value);
}

YStepSequencerEditor::YStepSequencerEditor(const YString& name, const YString& caption, int32_t* count, float* values,
                                           int kind, YSignalGenerator* generator,
                                           YSignalGeneratorEditor* generatorEditor)
    : YWindow(nullptr, name, caption), Graph(*this), Count(count), Values(values), Generator(generator),
      Edited(*this, generator)
{
    SetFlag(YFlagAutoSaveState, false);
    SetFlag(YFlagSaveSubControlState, false);
    // All MaxSteps entries are copied, not just the current count, so steps hidden by lowering the
    // count come back on Restore. values must therefore hold at least MaxSteps floats.
    SavedCount = *count;
    std::copy(values, values + MaxSteps, SavedValues);
    if (generator != nullptr)
        std::copy(generator->StepTypes, generator->StepTypes + MaxSteps, SavedTypes);

    Graph.Values = values;
    Graph.Count = count;
    Graph.Generator = generator;
    // The generator editor is kept only together with a generator, so code that finds
    // GeneratorEditor non-null can index Generator, as ChangeSteps does.
    Graph.GeneratorEditor = generator != nullptr ? generatorEditor : nullptr;
    // The bars span -1..1 around 0. ActualiseAxis later moves DefaultValue to -1 when the
    // generator's lowest base is on.
    Graph.Minimum = -1;
    Graph.Maximum = 1;
    Graph.DefaultValue = 0;
    // Every drawn bar executes OnChange. In generator use it is also forwarded to the generator
    // editor as a value change.
    Graph.BarChanged.AddHandler(this, &YStepSequencerEditor::OnBarChanged);
    if (Graph.GeneratorEditor != nullptr)
        Graph.BarChanged.AddHandler(Graph.GeneratorEditor, &YSignalGeneratorEditor::ForwardStepValueChanged);

    if (generator != nullptr)
    {
        auto* base = new YCaptionButton("StepBaseLowest", YGraphTextContent(YTranslateMessage("Base on 0%"), 24));
        // The switchable button writes this bool, not the generator; OnBaseChange copies it into
        // StepBaseLowest.
        BaseLowest = generator->StepBaseLowest != 0;
        base->SetSwitchable(true, &BaseLowest);
        base->OnClick.AddHandler(this, &YStepSequencerEditor::OnBaseChange);
        AddCaptionButton(base);
    }

    Presets.Attach(&Edited, YStepSequencePresetBase::PresetManagerName);
    YPresetButtons::AddPresetButtons(Presets, this, 1);

    YOkCancelButtonBar bar;
    CreateOkCancelButtonBar(bar, this, true);
    MakeOkCancelButtonBarOutermost(bar, this);
    // Cancel puts the copies taken above back through Restore.
    bar.Cancel->ClickEvent.AddHandler(this, &YStepSequencerEditor::OnCancel);

    auto* settings = new YContainer(this, "settings");
    (new YLayoutBottom(this))->AddControl(settings);
    Editor = new YGraphEditor(this, "graph");
    Editor->AddGraph(&Graph, false);
    Editor->SetMinimalClientSize({300, 200});
    Editor->SetGraphFlag(YGraphEditor::FlagXZoom, false);
    Editor->SetGraphFlag(YGraphEditor::FlagYZoom, false);
    Editor->XRenderer = &StepAxis;
    Editor->YRenderer = &LevelAxis;
    // The types container's left layout is created before the client layout, so it takes its side
    // of the area before the graph editor fills what remains.
    if (generator != nullptr)
        BuildTypes();
    (new YLayoutClient(this, true))->AddControl(Editor);

    new YLayoutGrid(settings, generator != nullptr ? 4 : 2, 0);
    // The count is linked to the owner's int32_t and limited to 2..MaxSteps.
    auto* countValue = new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(count), 2, MaxSteps);
    countValue->SetFormat("{0}");
    CountControl = settings->CreateValueControl(kind, YGraphTextContent(YTranslateMessage("Number of steps"), 24),
                                                "Count", countValue, true);
    // CreateValueControl can return null, so the handler is attached only when a control exists.
    if (CountControl != nullptr)
        CountControl->OnChange.AddHandler(this, &YStepSequencerEditor::OnCountChange);
    if (generator != nullptr)
    {
        // 1 reads "Off": the steps are continuous.
        auto* quantization = new YValueIntWithSpecialValue0(YLinkedValue<int>(&generator->StepQuantization), 1, 100, 1,
                                                            YTranslateMessage("Off"));
        QuantizationControl = settings->CreateValueControl(
            kind, YGraphTextContent(YTranslateMessage("Quantization"), 24), "Quantization", quantization, true);
        if (QuantizationControl != nullptr)
            QuantizationControl->OnChange.AddHandler(this, &YStepSequencerEditor::OnQuantizationChange);
        auto* values = new YButtonWithInfo(settings, "RandomValues", YTranslateMessage("Random values"), YString(),
                                           int(YStdIcon::Randomize));
        values->SetHelp(YTranslateMessage("<name><img icon=randomize> Random values button</name> generates random "
                                          "sequence of values, but keeps the shape of each step."));
        values->ClickEvent.AddHandler(this, &YStepSequencerEditor::OnRandomValues);
        auto* shapes = new YButtonWithInfo(settings, "RandomShapes", YTranslateMessage("Random shapes"), YString(),
                                           int(YStdIcon::Randomize));
        shapes->SetHelp(YTranslateMessage("<name><img icon=randomize> Random shapes button</name> generates random "
                                          "sequence of shapes, but keeps the values of each step."));
        shapes->ClickEvent.AddHandler(this, &YStepSequencerEditor::OnRandomShapes);
        // Empty labels keep the two buttons in the grid's label/control columns.
        settings->AddLabeledControl(YGraphTextContent("", 24), values);
        settings->AddLabeledControl(YGraphTextContent("", 24), shapes);
    }
    // Editor is set by now, so this call also invalidates the graph.
    ActualiseAxis();
}

YStepSequencerEditor::~YStepSequencerEditor()
{
    // Unregisters the graph before the members it refers to are destroyed.
    Graph.Unregister();
}

// Creates one switchable button per shape, each bound to Graph.SelectedType: pressing one sets
// that index and releasing it gives -1, which stops SetBarValue from stamping shapes. Shape 0 sits
// alone on top and the rest go in a four-column grid.
void YStepSequencerEditor::BuildTypes()
{
    auto* types = new YContainer(this, "Types");
    (new YLayoutLeft(this))->AddControl(types);
    auto* first = new YLayoutTop(types);
    auto* grid = new YLayoutGrid(types, 4, 0);
    for (int i = 0; i < TypeCount; ++i)
    {
        MakeTypePicture(i);
        YContent picture;
        picture.Edit().SetBitmap(TypePictures[i].get());
        auto* button = new YButton(types, "Type" + YString::FromInteger(i), picture);
        button->SetSwitchable(true);
        button->SetSwitchedValue(i);
        button->SetUnswitchedValue(-1);
        button->BindGroupValue(&Graph.SelectedType);
        button->ClickEvent.AddHandler(this, &YStepSequencerEditor::OnTypeClick);
        (i == 0 ? static_cast<YLayout*>(first) : grid)->AddControl(button);
    }
}

void YStepSequencerEditor::MakeTypePicture(int type)
{
    constexpr int Size = 32;
    std::unique_ptr<YBitmap>& picture = TypePictures[type];
    // Pictures are built once and then reused, so a later style change does not redraw them.
    if (picture != nullptr)
        return;
    YColor line = GetStyle() != nullptr ? GetStyle()->GetColor(this, YStdColor::Shape, 0) : YColor(0, 0, 0);
    YColor fill = line;
    fill.MakeContrasting();
    picture = std::make_unique<YBitmap>(YVector2DT<int>{Size, Size});
    // The ground is the line colour at alpha 0, which is fully transparent; the line's own alpha
    // is then forced to 255.
    picture->Fill(YColor(line.R, line.G, line.B, 0));
    line.A = 255;
    YDrawerToYBitmap drawer(picture.get());
    const float* shape = YSignalGeneratorShapes::GetStepShape(type);
    YPointFArray points;
    // The outline starts and ends at the bottom corners, so the shape closes along the baseline.
    points.Append({0.0, double(Size - 1)});
    for (int j = 0; j < Size; ++j)
    {
        // Samples the shape at Size evenly spaced positions; if StepShapeSize were 256, column j
        // would read sample j*8. Shape values of 0..1 become 0..31 pixels, flipped so 1 reaches
        // row 0.
        const double v = shape[j * YSignalGeneratorShapes::StepShapeSize / Size] * (Size - 1);
        drawer.FillRectangle({j, Size - 1 - int(v), j, Size - 1}, fill, YColorOp::Overlay);
        points.Append({double(j), Size - 1 - v});
    }
    points.Append({double(Size - 1), double(Size - 1)});
    drawer.PolyLineF(points, YPen{line, YColorOp::Overlay, 1}, YPoint(0, 0));
}

const YBitmap* YStepSequencerEditor::GetTypePicture(int type) const
{
    // Out-of-range types give null, as do types whose picture was never built because there is no
    // generator.
    return type >= 0 && type < TypeCount ? TypePictures[type].get() : nullptr;
}

void YStepSequencerEditor::PaintGraph(YGraphEditor& editor, YDrawer& drawer)
{
    if (Generator == nullptr)
    {
        // The qualified call reaches the bar graph's own painting; StepBars::Paint would call back
        // into this method.
        Graph.YBarGraph<YStepSequencerGraphBase>::Paint(editor, drawer);
        return;
    }
    // The wave of the steps at their full amount: per column the highest sample since the
    // column before.
    constexpr int N = YSignalGenerator::TableSize;
    Wave.resize(N);
    // Builds the whole step sequence at amount 1.0 into Wave; the buffer is resized above and
    // reused between paints.
    Generator->BuildStepSequence(Wave.data(), 1.0);
    YDrawerClipScope clip(drawer);
    const YRect& area = editor.GetGraphArea();
    clip.Set(area, true);
    // Nothing is drawn when the graph area is clipped away entirely or has no width.
    if (clip.IsEmpty())
        return;
    const int width = area.x2 - area.x1;
    if (width <= 0)
        return;
    WavePoints.SetCount(0);
    int previous = -1;
    for (int column = area.x1; column <= area.x2; ++column)
    {
        // Maps a column to a table index. The int64_t product avoids overflow, and the min keeps
        // the last column (offset == width) inside the table; with N = 1000 and width 200, offset
        // 1 gives 5 and offset 200 gives 999.
        const int index = std::min(int(int64_t(column - area.x1) * N / width), N - 1);
        double value = 0;
        // The first column takes its own sample. Each later column whose index advanced takes the
        // highest sample after the previous index up to its own, so narrow peaks survive when
        // there are more samples than columns.
        if (previous < 0)
            value = Wave[size_t(index)];
        else if (index > previous)
            value = *std::max_element(Wave.begin() + previous + 1, Wave.begin() + index + 1);
        previous = index;
        // The value is clamped to -1..1 and mapped to the 0..1 view range, so -1 is the bottom and
        // 1 the top.
        value = std::clamp(value, -1.0, 1.0);
        WavePoints.Append({double(column), editor.ViewToPixelY((value + 1) / 2)});
    }
    const double span = Graph.Maximum - Graph.Minimum;
    // The baseline pixel is the default value's place in the range: with -1..1 and a default of 0
    // it is (0+1)/2 = 0.5, the middle; with a default of -1 it is the bottom.
    const int base = int(std::lround(editor.ViewToPixelY(span != 0 ? (Graph.DefaultValue - Graph.Minimum) / span : 0)));
    const YColor color = Graph.GetColor(editor, drawer);
    // The fill's alpha is about 100/256 of the line's: alpha 255 gives (256*100)>>8 = 100.
    const YColor fill(color.R, color.G, color.B, uint8_t(((color.A + 1) * 100) >> 8));
    drawer.PaintHorizontalGraph(WavePoints, base, fill, YColorOp::Alphablend, YPoint(0, 0));
    drawer.PaintHorizontalPolyLine(WavePoints, YPen{color, YColorOp::Alphablend, 1}, YPoint(0, 0));
}

void YStepSequencerEditor::ComputeRects()
{
    YWindow::ComputeRects();
    // Each relayout re-reads the generator's lowest-base flag and quantization, which may have
    // changed outside this window.
    if (Generator != nullptr)
        ActualiseAxis();
}

void YStepSequencerEditor::OnTypeClick(YOnClickParams*)
{
    Invalidate();
}

void YStepSequencerEditor::ActualiseAxis()
{
    // Labels use the count clamped to 2..MaxSteps and sit at the centres of the steps: with 4
    // steps at 0.125, 0.375, 0.625 and 0.875.
    const int count = std::clamp(int(*Count), 2, MaxSteps);
    StepAxis.Clear();
    for (int i = 0; i < count; ++i)
        StepAxis.AddItem(YGraphTextContent(YString::FromInteger(i + 1), 24), (i + 0.5) / count);
    LevelAxis.Clear();
    // With a generator the level axis reads -100%..100% every 50%, otherwise 0%..100% every 20%.
    LevelAxis.AddPercentItems(Generator != nullptr ? -100 : 0, 100, Generator != nullptr ? 50 : 20);
    Graph.DefaultValue = Generator != nullptr && Generator->StepBaseLowest ? -1 : 0;
    // In envelope use the step size is 1.
    Graph.StepCount = Generator != nullptr ? Generator->StepQuantization : 1;
    if (Editor != nullptr)
        Editor->Invalidate();
}

void YStepSequencerEditor::Restore()
{
    // Goes through ChangeSteps so that a generator editor hears each restored value and shape.
    ChangeSteps(
        [this]
        {
            *Count = SavedCount;
            std::copy(SavedValues, SavedValues + MaxSteps, Values);
            if (Generator != nullptr)
                std::copy(SavedTypes, SavedTypes + MaxSteps, Generator->StepTypes);
            ActualiseAxis();
        });
}

void YStepSequencerEditor::RandomValues()
{
    ChangeSteps(
        [this]
        {
            const int q = Generator != nullptr ? Generator->StepQuantization : 1;
            // Only the first Count steps (at most MaxSteps) get new values.
            for (int i = 0; i < *Count && i < MaxSteps; ++i)
            {
                // Takes 15 random bits, 0..32767.
                const int r15 = int((YRandomState::Next() >> 16) & 0x7FFF);
                if (q >= 2)
                {
                    // Rounds to one of q evenly spaced levels: with q = 3, r15 = 16384 gives k =
                    // floor(0.5*2 + 0.5) = 1 and the value 0, r15 = 0 gives -1, and 32767 gives 1.
                    const int k = int(std::floor(r15 / 32767.0 * (q - 1) + 0.5));
                    Values[i] = float(2.0 * k / (q - 1) - 1);
                }
                else
                    Values[i] = float((r15 - 16383) * (1.0 / 16384));
            }
            Editor->Invalidate();
        });
}

void YStepSequencerEditor::RandomShapes()
{
    if (Generator == nullptr)
        return;
    ChangeSteps(
        [this]
        {
            for (int i = 0; i < *Count && i < MaxSteps; ++i)
                Generator->StepTypes[i] = uint8_t((YRandomState::Next() >> 16) % 37);
            Editor->Invalidate();
        });
}

void YStepSequencerEditor::ChangeSteps(const std::function<void()>& change)
{
    // A non-null GeneratorEditor implies a generator (see the constructor), so Generator is used
    // below without a check.
    YSignalGeneratorEditor* listener = Graph.GeneratorEditor;
    // Without a generator editor there is nothing to report step by step, so the change runs
    // outside an edit gesture.
    if (listener == nullptr)
    {
        change();
        ExecuteOnChange();
        return;
    }
    // Copies of all MaxSteps entries, taken before the change, so that steps beyond the count are
    // compared too.
    float values[MaxSteps];
    uint8_t types[MaxSteps];
    std::copy(Values, Values + MaxSteps, values);
    std::copy(Generator->StepTypes, Generator->StepTypes + MaxSteps, types);
    // Every step the change touched, and the wave, reach the listeners as one edit gesture.
    YEditGesture::Begin(Editor);
    change();
    // Each step is reported at most once per kind, and only when the change actually altered it.
    for (int i = 0; i < MaxSteps; ++i)
    {
        YOnBarChangedParams params;
        params.sender = &Graph;
        params.item = i;
        if (values[i] != Values[i])
            listener->StepValueChanged.Execute(params);
        if (types[i] != Generator->StepTypes[i])
            listener->StepTypeChanged.Execute(params);
    }
    // OnChange runs before the gesture ends, so its listeners' work belongs to the same edit.
    ExecuteOnChange();
    YEditGesture::End(Editor);
}

void YStepSequencerEditor::FillEnvelope(YEnvelope& envelope, YSynchronizer* lock, int count, const float* values)
{
    // A failed lock throws before the envelope is touched; Lock(-1) is expected to return 0 on
    // success.
    if (lock != nullptr && lock->Lock(-1) != 0)
        throw YException("Could not acquire lock.");
    envelope.Clear();
    for (int i = 0; i < count; ++i)
    {
        // Points are spaced evenly from MinX: 4 values over 0..1 sit at 0, 0.25, 0.5 and 0.75. A
        // count of 0 leaves the envelope empty without dividing.
        YEnvelopePoint point(double(i) / count * (envelope.MaxX - envelope.MinX) + envelope.MinX, values[i],
                             YEnvelopePoint::LockSides | YEnvelopePoint::Proportional, YPointStairs);
        envelope.AppendPoint(point);
    }
    if (lock != nullptr)
        lock->Unlock();
}

void YStepSequencerEditor::OnCancel(YOnClickParams*)
{
    Restore();
}

void YStepSequencerEditor::OnBaseChange(YOnClickParams*)
{
    // The switchable button has already written BaseLowest by the time this click handler runs.
    Generator->StepBaseLowest = BaseLowest ? 1 : 0;
    ActualiseAxis();
    ExecuteOnChange();
}

void YStepSequencerEditor::OnCountChange(YOnNotifyParams*)
{
    ActualiseAxis();
    ExecuteOnChange();
}

void YStepSequencerEditor::OnQuantizationChange(YOnNotifyParams*)
{
    // A new quantization changes the graph's step size.
    ActualiseAxis();
}

void YStepSequencerEditor::OnBarChanged(YOnBarChangedParams*)
{
    ExecuteOnChange();
}

void YStepSequencerEditor::OnRandomValues(YOnClickParams*)
{
    RandomValues();
}

void YStepSequencerEditor::OnRandomShapes(YOnClickParams*)
{
    RandomShapes();
}

bool YStepSequencerEditor::StepPresets::SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet)
{
    // The editor's steps are the ones stored (the same as the generator's when it edits one).
    if (Editor.Count != &StepCount())
        StepCount() = *Editor.Count;
    if (Editor.Values != StepValues())
        std::copy(Editor.Values, Editor.Values + MaxSteps, StepValues());
    return YStepSequencePresetBase::SavePreset(preset, presetCount, parent, quiet);
}

void YStepSequencerEditor::StepPresets::OnPresetLoaded()
{
    // The loaded steps go back to the owner's arrays, then the axis and the count control are
    // brought up to date before OnChange.
    if (Editor.Count != &StepCount())
        *Editor.Count = StepCount();
    if (Editor.Values != StepValues())
        std::copy(StepValues(), StepValues() + MaxSteps, Editor.Values);
    Editor.ActualiseAxis();
    if (Editor.CountControl != nullptr)
        Editor.CountControl->Actualise();
    Editor.ExecuteOnChange();
}

YSignalGeneratorStepSequencerEditor::YSignalGeneratorStepSequencerEditor(YSignalGeneratorEditor& editor)
    : YStepSequencerEditor("SignalGenerator_StepSequencer", YTranslateMessage("Step sequencer"),
                           &editor.GetGenerator().StepItemCount, editor.GetGenerator().StepValues, editor.GetKind(),
                           &editor.GetGenerator(), &editor)
{
    SetHelp(YTranslateMessage(
        "<name>Signal generator step sequencer editor</name> controls the step sequencer shape. There can be many "
        "steps, each with its own value and its own shape. Rectangular steps sound rough when they modulate "
        "something; the <reference>Smoothness</reference> amount of the signal generator smooths them at a small cost "
        "of "
        "processing power, which is negligible unless the generator's parameters are modulated."));
}
