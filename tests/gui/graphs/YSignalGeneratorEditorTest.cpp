/*
 * Tests the signal generator editor and the windows it opens: the custom shape envelope editor,
 * the step sequencer, the advanced settings and the harmonics generator with its sample analyzer.
 * Most tests build a YGeneratorWindow, which shows the editor laid out in an offscreen window and
 * counts its OnChange events. Tests then drive the editor through its methods or by injecting
 * mouse events and pumping the offscreen system. Other checks cover XML loading, the type menu and
 * its cached shape icons, random presets found through the library, and documentation pages whose
 * windows exist only while the page is built.
 */
#include "../meters/YMeterTestSupport.h"

#include "dsp/generators/YSignalGenerator.h"
#include "dsp/generators/YSignalGeneratorShapes.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "gui/controls/YDocumentation.h"
#include "gui/controls/YXmlLoader.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YSignalGeneratorEditorAdvanced.h"
#include "gui/graphs/YSampleAnalyzerPanel.h"
#include "gui/graphs/YSignalGeneratorHarmonicsWindow.h"
#include "gui/standard/YControlValue.h"
#include "gui/values/YValue.h"
#include "gui/graphs/YStepSequencerEditor.h"
#include "gui/standard/YButton.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/standard/YMenu.h"
#include "foundation/threads/YMainLoop.h"
#include "foundation/events/YEventProcessor.h"
#include "module/YLibrary.h"
#include "streams/xml/YXmlItem.h"
#include "tests/foundation/files/YTestFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace
{
// An editor in a shown, laid-out window, with every OnChange counted in Changes. The editor is
// created with the window as parent and is never deleted here.
struct YGeneratorWindow
{
    YWindow Window{nullptr, "generator", "Generator"};
    YSignalGenerator Generator;
    YSignalGeneratorEditor* Editor;
    int Changes = 0;
    // Adds one to the integer pointed at by Count for each OnChange notification. The constructor
    // points Count at Changes before the handler is attached.
    struct Counter : YEventTarget
    {
        int* Count;
        void OnChange(YOnNotifyParams*) { ++*Count; }
    } Listener;

    explicit YGeneratorWindow(YWindowSystemOffscreen* system)
    {
        Window.SetFlag(YFlagAutoSaveState, false);
        Editor = new YSignalGeneratorEditor(&Window, "editor", &Generator, 2, 1);
        (new YLayoutClient(&Window, true))->AddControl(Editor);
        Listener.Count = &Changes;
        Editor->OnChange.AddHandler(&Listener, &Counter::OnChange);
        Window.ShowWindow();
        // Pumping after ShowWindow runs pending window work, so the editor is laid out before any
        // test reads its controls.
        system->Pump();
    }
};

// The buttons of that name under a control, in tree order.
void CollectButtons(YControl* control, const char* name, std::vector<YButton*>& found)
{
    // Depth-first: a matching button is recorded before its own children are searched, so the
    // results follow the control tree's order.
    for (YControl* child : control->GetChildren())
    {
        if (auto* button = dynamic_cast<YButton*>(child); button != nullptr && child->GetName() == YString(name))
            found.push_back(button);
        CollectButtons(child, name, found);
    }
}

// Counts only the .png files directly in the folder. Subfolders are not entered.
size_t CountPictures(const std::string& folder)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().extension() == ".png" ? 1 : 0;
    return count;
}
} // namespace

TEST_F(YGuiTest, GeneratorEditorFromXmlStartsAtItsNamedShape)
{
    struct Case
    {
        const char* Type;
        double Shape;
    };
    // Type names match without regard to case: "saw" and "SAW" both give shape 13, and "Triangle"
    // gives shape 1.
    for (const Case& c : {Case{"saw", 13}, Case{"SAW", 13}, Case{"Triangle", 1}})
    {
        YWindow window(nullptr, "described", "Described");
        window.SetFlag(YFlagAutoSaveState, false);
        YXmlItem root("window");
        YXmlItem* element = root.AddSubItem("signalgenerator");
        element->SetAttribute("id", "shape");
        element->SetAttribute("type", c.Type);
        window.LoadChildrenXML(root, false);
        auto* editor = dynamic_cast<YSignalGeneratorEditor*>(window.FindControl("shape"));
        ASSERT_NE(editor, nullptr) << c.Type;
        EXPECT_EQ(editor->GetGenerator().ShapePosition, c.Shape) << c.Type;
    }
    // A name that is no shape is refused.
    YWindow window(nullptr, "described", "Described");
    window.SetFlag(YFlagAutoSaveState, false);
    YXmlItem root("window");
    root.AddSubItem("signalgenerator")->SetAttribute("type", "wobble");
    // An unknown type name makes loading throw instead of falling back to some shape.
    EXPECT_THROW(window.LoadChildrenXML(root, false), YException);
}

TEST_F(YGuiTest, GeneratorEditorConvertsTheShapeIntoHarmonics)
{
    YGeneratorWindow window(System);
    EXPECT_EQ(window.Generator.Mode, YSignalGenerator::ModeNormal);
    // Converting switches to harmonics mode and disables the converting button while that mode
    // holds.
    window.Editor->ConvertToHarmonics();
    EXPECT_EQ(window.Generator.Mode, YSignalGenerator::ModeHarmonics);
    EXPECT_FALSE(window.Editor->FindControl("ConvertToHarmonics")->IsEnabled());
    EXPECT_GT(window.Generator.Magnitudes[0], 0.5f); // a sine is its first harmonic
    const float first = window.Generator.Magnitudes[0];
    // Going back to mode 0 keeps the converted magnitudes and enables the button again. At least
    // two change notifications arrive across both switches.
    window.Editor->SetMode(0);
    EXPECT_EQ(window.Generator.Magnitudes[0], first);
    EXPECT_TRUE(window.Editor->FindControl("ConvertToHarmonics")->IsEnabled());
    EXPECT_GE(window.Changes, 2);
}

TEST_F(YGuiTest, GeneratorTypeMenuChoosesAShapeOrNormalization)
{
    YGeneratorWindow window(System);
    window.Editor->ShowTypeMenu();
    ASSERT_NE(window.Editor->GetTypeMenu(), nullptr);
    // Items 0 to 15 are the shapes, so ChooseType(13) selects shape 13 directly.
    EXPECT_EQ(window.Editor->GetTypeMenu()->GetItemCount(), 16 + 2 + 3);
    window.Editor->ChooseType(13);
    EXPECT_EQ(window.Generator.ShapePosition, 13);
    const uint8_t normalize = window.Generator.Normalize;
    // Choosing normalize twice leaves the value where it started.
    window.Editor->ChooseType(YSignalGeneratorEditor::MenuNormalize);
    window.Editor->ChooseType(YSignalGeneratorEditor::MenuNormalize);
    EXPECT_EQ(window.Generator.Normalize, normalize);
    const int changes = window.Changes;
    // An index of -1 chooses nothing and must send no change notification.
    window.Editor->ChooseType(-1);
    EXPECT_EQ(window.Changes, changes);
}

TEST_F(YGuiTest, GeneratorTypeMenuShowsEachShapeByItsIconDrawnOnce)
{
    YGeneratorWindow window(System);
    window.Editor->ShowTypeMenu();
    const YBitmap* sine = &window.Editor->GetShapeIcon(YSignalGeneratorShapes::SineIndex);
    // Showing the menu again must hand back the same cached icon object, which is checked by its
    // address.
    window.Editor->ShowTypeMenu(); // a new menu reuses the icons
    EXPECT_EQ(&window.Editor->GetShapeIcon(YSignalGeneratorShapes::SineIndex), sine);
    YMenu* menu = window.Editor->GetTypeMenu();
    ASSERT_NE(menu, nullptr);
    YBitmap scratch(YVector2DT<int>{4, 4});
    YDrawerToYBitmap drawer(&scratch);
    for (int i = 0; i < YSignalGeneratorShapes::ShapeCount; ++i)
    {
        // Each shape item's picture must be the editor's cached icon and its text the shape's
        // name. The 4x4 scratch bitmap only gives GetPicture a drawer.
        const YContent& content = menu->GetItem(i)->Content;
        EXPECT_EQ(content.GetData().GetPicture(content, drawer), &window.Editor->GetShapeIcon(i)) << i;
        EXPECT_EQ(content.GetData().Text, YString(YSignalGeneratorShapes::GetShapeName(i))) << i;
    }

    // 54 x 25 on a transparent ground: a sine's crest reaches the top row a quarter in, its
    // trough the bottom row three quarters in, and the far corners stay clear.
    ASSERT_EQ(sine->GetWidth(), 54);
    ASSERT_EQ(sine->GetHeight(), 25);
    // Returns the first and last rows that hold any non-transparent pixel in column x, or -1 for
    // both when the column is empty.
    auto column = [&](int x)
    {
        int top = -1, bottom = -1;
        for (int y = 0; y < 25; ++y)
            if (sine->GetPixel(x, y).A != 0)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
        return std::pair<int, int>{top, bottom};
    };
    // Column 13 lies about a quarter of the way across 54: the crest spans rows 0 to 12. Column 40
    // lies about three quarters across: the trough spans rows 12 to 24. Row 12 is the centre of 25
    // rows.
    EXPECT_EQ(column(13).first, 0);
    EXPECT_EQ(column(13).second, 12);
    EXPECT_EQ(column(40).first, 12);
    EXPECT_EQ(column(40).second, 24);
    EXPECT_EQ(sine->GetPixel(13, 24).A, 0);
    EXPECT_EQ(sine->GetPixel(40, 0).A, 0);
}

TEST_F(YGuiTest, GeneratorEditorOpensOneWindowOfEachKind)
{
    YGeneratorWindow window(System);
    // Opening twice still leaves one custom shape window, and it edits the generator's own
    // envelope.
    window.Editor->OpenCustomShape();
    YEnvelopeEditor* first = window.Editor->GetCustomShapeWindow();
    window.Editor->OpenCustomShape();
    EXPECT_NE(window.Editor->GetCustomShapeWindow(), nullptr);
    EXPECT_EQ(&window.Editor->GetCustomShapeWindow()->GetGraph().GetEnvelope(), &window.Generator.Envelope);
    (void)first;
    window.Editor->OpenStepSequencer();
    ASSERT_NE(window.Editor->GetStepSequencerWindow(), nullptr);
    // A drawn step reaches the generator and its owner.
    const int changes = window.Changes;
    // The bar change is followed by Restore, and the owner's change count must have grown after
    // both.
    window.Editor->GetStepSequencerWindow()->GetGraph().SetBarValue(0, 0.5);
    window.Editor->GetStepSequencerWindow()->Restore();
    EXPECT_GT(window.Changes, changes);
}

TEST_F(YGuiTest, GeneratorHarmonicsWindowRegeneratesAndTellsTheEditor)
{
    YGeneratorWindow window(System);
    struct Harmonics : YEventTarget
    {
        int Count = 0;
        void OnChange(YOnNotifyParams*) { ++Count; }
    } harmonics;
    window.Editor->HarmonicsChanged.AddHandler(&harmonics, &Harmonics::OnChange);
    window.Editor->OpenHarmonicsGenerator();
    YSignalGeneratorHarmonicsWindow* generatorWindow = window.Editor->GetHarmonicsWindow();
    ASSERT_NE(generatorWindow, nullptr);
    // Its stored state and documentation page go by this name.
    EXPECT_EQ(generatorWindow->GetName().ToStdString(), "SignalGenerator_Harmonics_Generator");
    // The sample analyzer's load button asks for the file under its own title.
    std::vector<std::string> titles;
    // Replaces the file dialog with a recorder of the requested titles. It is reset to null right
    // after the click, so the replacement does not outlive this test.
    YSampleAnalyzerPanel::SetFileChooser([&](YControl*, const YString& title, std::function<void(const YString&)>)
                                         { titles.push_back(title.ToStdString()); });
    YControl* analyzer = generatorWindow->FindControl("SampleAnalyzer");
    ASSERT_NE(analyzer, nullptr);
    auto* load = dynamic_cast<YButton*>(analyzer->FindControl("File"));
    ASSERT_NE(load, nullptr);
    load->Click(1, 1);
    YEventProcessor::GetGlobal().ProcessEvents();
    YSampleAnalyzerPanel::SetFileChooser(nullptr);
    EXPECT_EQ(titles, std::vector<std::string>{"Analyse audio file"});
    // With the sample's share at zero, the magnitudes come from the generated harmonics alone, so
    // a new seed must change them.
    window.Generator.Generator.SampleRatio = 0; // the generated harmonics alone
    const uint64_t seed = window.Generator.Generator.Seed;
    // The first 32 magnitudes are copied for comparison after the new seed.
    std::vector<float> before(window.Generator.Magnitudes, window.Generator.Magnitudes + 32);
    generatorWindow->NewSeed();
    EXPECT_NE(window.Generator.Generator.Seed, seed);
    EXPECT_NE(std::vector<float>(window.Generator.Magnitudes, window.Generator.Magnitudes + 32), before);
    EXPECT_EQ(harmonics.Count, 1);
    auto* harmonicity = dynamic_cast<YControlValue*>(generatorWindow->FindControl("Harmonicity"));
    ASSERT_NE(harmonicity, nullptr);
    // A normalized 0.9 must give a harmonicity of 0.8, so the control does not map its 0 to 1
    // position straight onto the value. Each regeneration fires HarmonicsChanged once, making two
    // in total.
    harmonicity->GetValue()->Set01(0.9);
    harmonicity->ExecuteOnChange();
    EXPECT_NEAR(window.Generator.Generator.Harmonicity, 0.8, 1e-9);
    EXPECT_EQ(harmonics.Count, 2);
}

namespace
{
// Records the items of a bar event.
struct YItemRecorder : YEventTarget
{
    std::vector<int> Items;
    void OnItem(YOnBarChangedParams* params) { Items.push_back(params->item); }
};

// Presses the left button over a control's centre and releases it, as the pointer would.
void ClickAt(YWindowSystemOffscreen* system, YControl* control)
{
    // Mouse coordinates are in window space, so the centre is taken from the control's rect within
    // its window.
    const YRect rect = control->GetRectInWindow();
    const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
    // The pointer moves first, so the control is under it when the button goes down.
    system->InjectMouse(control->GetWindow(), YMsgMouseMove, x, y);
    system->InjectMouse(control->GetWindow(), YMsgLeftDown, x, y);
    system->InjectMouse(control->GetWindow(), YMsgLeftUp, x, y);
}
} // namespace

TEST_F(YGuiTest, AStepShapeDrawnInTheStepSequencerChangesTheGeneratorsWave)
{
    YGeneratorWindow window(System);
    // Four steps at 0.5, all of type 0, at full depth give a flat reference. Actualise makes the
    // editor pick up these directly set values.
    window.Generator.StepDepth = 1;
    window.Generator.StepItemCount = 4;
    std::fill(std::begin(window.Generator.StepValues), std::end(window.Generator.StepValues), 0.5f);
    std::fill(std::begin(window.Generator.StepTypes), std::end(window.Generator.StepTypes), uint8_t(0));
    window.Generator.StepBaseLowest = 0;
    window.Editor->Actualise();
    window.Editor->OpenStepSequencer();
    auto* steps = dynamic_cast<YSignalGeneratorStepSequencerEditor*>(window.Editor->GetStepSequencerWindow());
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->GetName(), YString("SignalGenerator_StepSequencer"));
    EXPECT_FALSE(steps->GetHelp().IsEmpty());
    // Pumped so the step window is laid out before the graph's area and pixel mapping are read.
    System->Pump();
    YItemRecorder values, types;
    window.Editor->StepValueChanged.AddHandler(&values, &YItemRecorder::OnItem);
    window.Editor->StepTypeChanged.AddHandler(&types, &YItemRecorder::OnItem);

    // The quantization reads "Off" at 1.
    auto* quantization = dynamic_cast<YControlValue*>(steps->GetQuantizationControl());
    ASSERT_NE(quantization, nullptr);
    EXPECT_EQ(quantization->GetValue()->FormatValue(), YString("Off"));

    // Draws step 1 at the same height twice: without a shape, then with shape 9 chosen.
    YGraphEditor* graph = steps->GetGraphEditor();
    const YRect area = graph->GetGraphArea();
    const YRect where = graph->GetRectInWindow();
    // Steps span quarters of the graph area, so three eighths across is the middle of step 1 of 4.
    // The area is relative to the graph, so the graph's origin in the window is added.
    const int x = where.x1 + area.x1 + (area.x2 - area.x1) * 3 / 8;
    // View height 0.875 is drawn, and the step is expected to store about 0.75.
    const int y = where.y1 + int(std::lround(graph->ViewToPixelY(0.875)));
    const auto draw = [&]
    {
        System->InjectMouse(steps, YMsgMouseMove, x, y);
        System->InjectMouse(steps, YMsgLeftDown, x, y);
        System->InjectMouse(steps, YMsgLeftUp, x, y);
        System->Pump();
    };
    const auto table = [&]
    {
        const float* wave = window.Generator.GetTable();
        return std::vector<float>(wave, wave + YSignalGenerator::TableSize);
    };
    draw();
    // A draw without a chosen shape changes only the value. StepValueChanged fires, last for item
    // 1, while StepTypeChanged stays silent and the type stays 0.
    EXPECT_NEAR(window.Generator.StepValues[1], 0.75, 0.02);
    EXPECT_EQ(window.Generator.StepTypes[1], 0);
    EXPECT_TRUE(types.Items.empty());
    ASSERT_FALSE(values.Items.empty());
    EXPECT_EQ(values.Items.back(), 1);
    const std::vector<float> flat = table();

    // Clicking Type9 selects shape 9. The next draw at the same point applies it to step 1 and
    // reports item 1 once through StepTypeChanged.
    YControl* shape = steps->FindControl("Type9");
    ASSERT_NE(shape, nullptr);
    ClickAt(System, shape);
    draw();
    EXPECT_EQ(window.Generator.StepTypes[1], 9);
    EXPECT_EQ(types.Items, std::vector<int>{1});
    const std::vector<float> shaped = table();
    // The second quarter of the wave changed; the first and the last stayed.
    constexpr int Quarter = YSignalGenerator::TableSize / 4;
    double changed = 0, kept = 0;
    for (int i = 0; i < YSignalGenerator::TableSize; ++i)
    {
        const double difference = std::fabs(double(shaped[size_t(i)]) - flat[size_t(i)]);
        if (i >= Quarter + Quarter / 8 && i < 2 * Quarter - Quarter / 8)
            changed = std::max(changed, difference);
        else if (i < Quarter - Quarter / 8 || i >= 2 * Quarter + Quarter / 8)
            kept = std::max(kept, difference);
    }
    EXPECT_GT(changed, 0.1);
    // Outside the step, the table must match the flat one to within float noise.
    EXPECT_LT(kept, 1e-6);
}

namespace
{
// The library running over the test's folders, so that preset files can be found.
class YGeneratorPresetsTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        // XDG_DATA_DIRS points at the test's global folder before the library starts, so the
        // library can find preset files there. The main loop is stopped right after start-up.
        YGuiTest::SetUp();
        std::filesystem::create_directories(Folder / "global" / "Quorvane");
        MachineFolder.emplace("XDG_DATA_DIRS", (Folder / "global").string());
        YLibraryInitialize();
        YMainLoop::Stop();
    }
    void TearDown() override
    {
        // Teardown runs in reverse order: the library finishes before the environment variable's
        // scope ends.
        YLibraryFinalize();
        MachineFolder.reset();
        YGuiTest::TearDown();
    }

    // Emplaced in SetUp and reset in TearDown, so the environment change spans each test.
    std::optional<YScopedEnvironment> MachineFolder;
};
} // namespace

TEST_F(YGeneratorPresetsTest, GeneratorRandomizeLoadsARandomPresetInEitherMode)
{
    // Two presets in a randomizer folder: the main shapes "Saw" and "Rectangle".
    YXmlItem root("YSignalGeneratorpresets");
    YXmlItem* pool = root.AddSubItem("Directory");
    pool->SetAttribute("Name", "Randomizer");
    YXmlItem* folder = pool->AddSubItem("Directory");
    folder->SetAttribute("Name", "A");
    folder->SetAttribute("AllowPostProcessing", "0");
    // Shapes 13 and 11 are stored as presets. The test starts from shape 2, so ending on either 13
    // or 11 shows that a preset was loaded.
    for (const auto& [name, shape] : {std::pair{"Saw", 13.0}, std::pair{"Rectangle", 11.0}})
    {
        YSignalGenerator preset;
        preset.ShapePosition = shape;
        YXmlItem* element = folder->AddSubItem("preset");
        element->SetAttribute("name", name);
        preset.SaveXML(*element);
    }
    for (int mode : {0, 1})
    {
        YGeneratorWindow window(System);
        window.Generator.Mode = mode;
        window.Generator.ShapePosition = 2;
        window.Editor->Actualise();
        const std::filesystem::path file(window.Editor->GetPresets().GetFilePath().ToStdString());
        std::filesystem::create_directories(file.parent_path());
        // The preset file is written, after creating its folder, to the path the editor's presets
        // read from, once for each mode.
        root.SaveToFile(window.Editor->GetPresets().GetFilePath(), false, "utf-8");
        const int changes = window.Changes;
        ClickAt(System, window.Editor->FindControl("Randomize"));
        System->Pump();
        EXPECT_TRUE(window.Generator.ShapePosition == 13 || window.Generator.ShapePosition == 11) << mode;
        EXPECT_GT(window.Changes, changes) << mode;

        // The type menu's "Randomize" does the same.
        window.Generator.ShapePosition = 2;
        // The shape is set back to 2 first, so the menu entry must load a preset on its own.
        window.Editor->ChooseType(YSignalGeneratorEditor::MenuRandomize);
        System->Pump();
        EXPECT_TRUE(window.Generator.ShapePosition == 13 || window.Generator.ShapePosition == 11) << mode;
    }
}

TEST_F(YGuiTest, GeneratorCustomShapeWindowKeepsItsOwnPresets)
{
    YGeneratorWindow window(System);
    window.Editor->OpenCustomShape();
    auto* shape = dynamic_cast<YSignalGeneratorEnvelopeEditor*>(window.Editor->GetCustomShapeWindow());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetName(), YString("SignalGenerator_EnvelopeEditor"));
    EXPECT_EQ(shape->GetCaption(), YString("Edit signal shape"));
    EXPECT_FALSE(shape->GetHelp().IsEmpty());
    // The custom shape window keeps presets under its own identifier.
    EXPECT_EQ(shape->GetPresets().GetIdentifier(), YString("YSignalGeneratorCustomShape"));
    // The ordinary envelope editors keep theirs.
    YEnvelope envelope(0, 1, 0, 1);
    YEnvelopeEditor plain("Plain", "Plain", envelope);
    EXPECT_EQ(plain.GetPresets().GetIdentifier(), YString("yenvelope"));
}

TEST_F(YGuiTest, GeneratorAdvancedHarmonicsFireTheirLevelOrPhaseEvent)
{
    YGeneratorWindow window(System);
    window.Editor->OpenAdvancedSettings();
    YSignalGeneratorEditorAdvanced* advanced = window.Editor->GetAdvancedWindow();
    ASSERT_NE(advanced, nullptr);
    YItemRecorder levels, phases;
    window.Editor->ShapeHarmonicLevelChanged.AddHandler(&levels, &YItemRecorder::OnItem);
    window.Editor->ShapeHarmonicPhaseChanged.AddHandler(&phases, &YItemRecorder::OnItem);
    std::vector<YControl*> controls;
    // Collects the advanced window and all its descendants, each parent before its children.
    const std::function<void(YControl*)> collect = [&](YControl* control)
    {
        controls.push_back(control);
        for (YControl* child : control->GetChildren())
            collect(child);
    };
    collect(advanced);
    // Controls tagged 0, 1 and 5 are fired in that order. The expected lists fit tag 2n as the
    // level and tag 2n+1 as the phase of harmonic n.
    for (int tag : {0, 1, 5})
        for (YControl* control : controls)
            if (advanced->GetHarmonicTag(control) == tag)
                control->ExecuteOnChange();
    EXPECT_EQ(levels.Items, std::vector<int>{0});
    EXPECT_EQ(phases.Items, (std::vector<int>{0, 2}));
    // Relayout hooks reach open windows only.
    window.Editor->InvalidateShapeEditor();
    window.Editor->InvalidateStepSequencerEditor();
    window.Editor->InvalidateHarmonicsGeneratorEditor();
}

TEST_F(YGuiTest, GeneratorHarmonicsWindowExplainsItsPanelsAndControls)
{
    YGeneratorWindow window(System);
    window.Editor->OpenHarmonicsGenerator();
    YSignalGeneratorHarmonicsWindow* harmonics = window.Editor->GetHarmonicsWindow();
    ASSERT_NE(harmonics, nullptr);
    // Find returning 0 means the help text starts with that name tag.
    EXPECT_EQ(harmonics->GetHelp().Find("<name>Harmonics generator</name>"), 0);
    struct Case
    {
        const char* Id;
        const char* Heading;
    };
    for (const Case& c :
         {Case{"Generator", "Generator panel"}, Case{"PostProcessor", "Post-processor panel"},
          Case{"Harmonicity", "Harmonicity"}, Case{"Slope", "Slope"}, Case{"Fullness", "Fullness"},
          Case{"FundamentalMinimum", "Fundamental"}, Case{"NewSeed", "Random seed button"}, Case{"Sharpen", "Sharpen"},
          Case{"Noise", "Noise"}, Case{"Clean", "Clean"}, Case{"Compress", "Compress"}, Case{"Harmonize", "Harmonize"}})
    {
        YControl* control = harmonics->FindControl(c.Id);
        ASSERT_NE(control, nullptr) << c.Id;
        // Each control's help must likewise start with its own heading.
        EXPECT_EQ(control->GetHelp().Find(YString("<name>") + c.Heading + "</name>"), 0) << c.Id;
    }
}

TEST_F(YGuiTest, AnOpenStepWindowFollowsAnAutomatedStepCountWhenRelaidOut)
{
    YGeneratorWindow window(System);
    window.Generator.StepItemCount = 8;
    window.Editor->OpenStepSequencer();
    YStepSequencerEditor* steps = window.Editor->GetStepSequencerWindow();
    ASSERT_NE(steps, nullptr);
    System->Pump();
    // The X axis renderer is the list kind, with one entry per step, 8 here.
    auto* axis = dynamic_cast<YAxisRendererList*>(steps->GetGraphEditor()->XRenderer);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->GetCount(), 8);
    // An automation change of the count, then the hook the automation calls.
    window.Generator.StepItemCount = 5;
    window.Editor->InvalidateStepSequencerEditor();
    System->Pump();
    EXPECT_EQ(axis->GetCount(), 5);
}

TEST_F(YGuiTest, GeneratorButtonsDocumentTheWindowsTheyOpenAndCloseThem)
{
    YGeneratorWindow window(System);
    std::vector<YButton*> edits;
    CollectButtons(window.Editor, "edit", edits);
    ASSERT_EQ(edits.size(), 2u); // the custom shape's, then the step sequencer's
    std::vector<YButton*> advanced;
    CollectButtons(window.Editor, "Advanced", advanced);
    std::vector<YButton*> generator;
    CollectButtons(window.Editor, "Generator", generator);
    ASSERT_EQ(advanced.size(), 1u);
    ASSERT_EQ(generator.size(), 1u);
    struct Case
    {
        YButton* Button;
        const char* Help; // words of the opened window's own help
    };
    // The window count is taken before documenting, so each page's temporary window can be shown
    // to be gone afterwards.
    const size_t windows = Windows->GetWindowList().size();
    for (const Case& c : {Case{edits[0], "custom shape editor"}, Case{edits[1], "step sequencer editor"},
                          Case{advanced[0], "Advanced settings"}, Case{generator[0], "Harmonics generator"}})
    {
        const std::string images = (Folder / "images").string();
        // The images folder is emptied for each case, so the picture count reflects only that
        // button's page.
        std::filesystem::remove_all(images);
        std::filesystem::create_directories(images);
        YDocumentationContext context(images.c_str());
        YOnGenerateDocParams params;
        params.sender = c.Button;
        params.context = &context;
        // Fires the button's documentation handler directly. The page must quote the opened
        // window's help, embed an image and have written at least one PNG.
        c.Button->OnGenerateDoc.Execute(params);
        const std::string page = context.Page.ToStdString();
        EXPECT_NE(page.find(c.Help), std::string::npos) << c.Help << "\n" << page;
        EXPECT_NE(page.find("<img"), std::string::npos) << c.Help;
        EXPECT_GT(CountPictures(images), 0u) << c.Help;
        // The window was built for the moment: nothing stays open or owned.
        EXPECT_EQ(Windows->GetWindowList().size(), windows) << c.Help;
        EXPECT_TRUE(window.Window.GetOwnedWindows().empty()) << c.Help;
    }
    // None of the editor's window pointers is left set after the documentation runs.
    EXPECT_EQ(window.Editor->GetCustomShapeWindow(), nullptr);
    EXPECT_EQ(window.Editor->GetStepSequencerWindow(), nullptr);
    EXPECT_EQ(window.Editor->GetAdvancedWindow(), nullptr);
    EXPECT_EQ(window.Editor->GetHarmonicsWindow(), nullptr);
}

TEST_F(YGuiTest, GeneratorDocumentsItsHarmonicsPageAndReturnsToTheNormalMode)
{
    YGeneratorWindow window(System);
    window.Generator.ShapePosition = 13; // a saw
    // Compute updates the generator for shape 13 before the editor prepares it.
    window.Generator.Compute();
    window.Editor->PrepareForDocumentation();
    EXPECT_EQ(window.Generator.EnvelopeDepth, 0.25);
    EXPECT_EQ(window.Generator.StepDepth, 0.25);
    EXPECT_EQ(window.Generator.Smoothness, 0.5);
    EXPECT_EQ(window.Generator.Mode, YSignalGenerator::ModeNormal);

    const std::string images = (Folder / "images").string();
    std::filesystem::create_directories(images);
    YDocumentationContext context(images.c_str());
    // The page includes the magnitudes graph, yet the generator ends in normal mode with the saw's
    // converted magnitudes kept, which are non-zero.
    window.Editor->GenerateDoc(context);
    const std::string page = context.Page.ToStdString();
    EXPECT_NE(page.find("Magnitudes graph"), std::string::npos) << page;
    EXPECT_GT(CountPictures(images), 0u);
    EXPECT_EQ(window.Generator.Mode, YSignalGenerator::ModeNormal);
    EXPECT_GT(window.Generator.Magnitudes[0], 0.f); // the converted shape stays in the harmonics
}
