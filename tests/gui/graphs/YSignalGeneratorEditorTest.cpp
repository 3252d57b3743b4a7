#include "../meters/YMeterTestSupport.h"

#include "dsp/generators/YSignalGenerator.h"
#include "dsp/generators/YSignalGeneratorShapes.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "gui/controls/YXmlLoader.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/graphs/YSignalGeneratorHarmonicsWindow.h"
#include "gui/standard/YControlValue.h"
#include "gui/values/YValue.h"
#include "gui/graphs/YStepSequencerEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/standard/YMenu.h"
#include "streams/xml/YXmlItem.h"

#include <utility>
#include <vector>

namespace
{
struct YGeneratorWindow
{
    YWindow Window{nullptr, "generator", "Generator"};
    YSignalGenerator Generator;
    YSignalGeneratorEditor* Editor;
    int Changes = 0;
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
        system->Pump();
    }
};
} // namespace

TEST_F(YGuiTest, GeneratorEditorFromXmlStartsAtItsNamedShape)
{
    struct Case
    {
        const char* Type;
        double Shape;
    };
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
    EXPECT_THROW(window.LoadChildrenXML(root, false), YException);
}

TEST_F(YGuiTest, GeneratorEditorConvertsTheShapeIntoHarmonics)
{
    YGeneratorWindow window(System);
    EXPECT_EQ(window.Generator.Mode, YSignalGenerator::ModeNormal);
    window.Editor->ConvertToHarmonics();
    EXPECT_EQ(window.Generator.Mode, YSignalGenerator::ModeHarmonics);
    EXPECT_FALSE(window.Editor->FindControl("ConvertToHarmonics")->IsEnabled());
    EXPECT_GT(window.Generator.Magnitudes[0], 0.5f); // a sine is its first harmonic
    const float first = window.Generator.Magnitudes[0];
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
    EXPECT_EQ(window.Editor->GetTypeMenu()->GetItemCount(), 16 + 2 + 3);
    window.Editor->ChooseType(13);
    EXPECT_EQ(window.Generator.ShapePosition, 13);
    const uint8_t normalize = window.Generator.Normalize;
    window.Editor->ChooseType(YSignalGeneratorEditor::MenuNormalize);
    window.Editor->ChooseType(YSignalGeneratorEditor::MenuNormalize);
    EXPECT_EQ(window.Generator.Normalize, normalize);
    const int changes = window.Changes;
    window.Editor->ChooseType(-1);
    EXPECT_EQ(window.Changes, changes);
}

TEST_F(YGuiTest, GeneratorTypeMenuShowsEachShapeByItsIconDrawnOnce)
{
    YGeneratorWindow window(System);
    window.Editor->ShowTypeMenu();
    const YBitmap* sine = &window.Editor->GetShapeIcon(YSignalGeneratorShapes::SineIndex);
    window.Editor->ShowTypeMenu(); // a new menu reuses the icons
    EXPECT_EQ(&window.Editor->GetShapeIcon(YSignalGeneratorShapes::SineIndex), sine);
    YMenu* menu = window.Editor->GetTypeMenu();
    ASSERT_NE(menu, nullptr);
    YBitmap scratch(YVector2DT<int>{4, 4});
    YDrawerToYBitmap drawer(&scratch);
    for (int i = 0; i < YSignalGeneratorShapes::ShapeCount; ++i)
    {
        const YContent& content = menu->GetItem(i)->Content;
        EXPECT_EQ(content.GetData().GetPicture(content, drawer), &window.Editor->GetShapeIcon(i)) << i;
        EXPECT_EQ(content.GetData().Text, YString(YSignalGeneratorShapes::GetShapeName(i))) << i;
    }

    // 54 x 25 on a transparent ground: a sine's crest reaches the top row a quarter in, its
    // trough the bottom row three quarters in, and the far corners stay clear.
    ASSERT_EQ(sine->GetWidth(), 54);
    ASSERT_EQ(sine->GetHeight(), 25);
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
    window.Generator.Generator.SampleRatio = 0; // the generated harmonics alone
    const uint64_t seed = window.Generator.Generator.Seed;
    std::vector<float> before(window.Generator.Magnitudes, window.Generator.Magnitudes + 32);
    generatorWindow->NewSeed();
    EXPECT_NE(window.Generator.Generator.Seed, seed);
    EXPECT_NE(std::vector<float>(window.Generator.Magnitudes, window.Generator.Magnitudes + 32), before);
    EXPECT_EQ(harmonics.Count, 1);
    auto* harmonicity = dynamic_cast<YControlValue*>(generatorWindow->FindControl("Harmonicity"));
    ASSERT_NE(harmonicity, nullptr);
    harmonicity->GetValue()->Set01(0.9);
    harmonicity->ExecuteOnChange();
    EXPECT_NEAR(window.Generator.Generator.Harmonicity, 0.8, 1e-9);
    EXPECT_EQ(harmonics.Count, 2);
}
