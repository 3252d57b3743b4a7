// The preset bars of the plug-in's editors over a manager of the product plug-in: the bars come
// in their caption order whatever is asked, and the editor hears every load through its handler.
#include "../../core/YCoreTestSupport.h"
#include "../../gui/YGuiTestSupport.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "editor/bars/YEditorPresetBars.h"
#include "gui/controls/YCaptionButton.h"

#include <string>
#include <vector>

namespace
{

// An editor that counts the loads it hears.
class YBarsTestEditor : public YRecordingControl
{
public:
    using YRecordingControl::YRecordingControl;
    void OnPresetChanged(YPresetNotifyParams*) { ++Loads; }
    int Loads = 0;
};

std::vector<std::string> CaptionNames(const YControl& control)
{
    std::vector<std::string> names;
    for (int i = 0; i < control.GetCaptionButtonCount(); ++i)
        names.push_back(control.GetCaptionButton(i)->GetName().ToStdString());
    return names;
}

} // namespace

TEST_F(YGuiTest, EditorPresetBarsComeInCaptionOrderAndTheEditorHearsEveryLoad)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    YPresetManagerBase& manager = plugin->GetModulatorSetPresetManager();
    struct Case
    {
        unsigned Bars;
        std::vector<std::string> Names;
    };
    const std::vector<std::string> presets = {"PresetsButton", "PresetPrevious", "PresetNext", "PresetRandom"};
    const Case cases[] = {
        {YEditorBarPresets, presets},
        {YEditorBarClipboard | YEditorBarPresets,
         {"PresetsButton", "PresetPrevious", "PresetNext", "PresetRandom", "Copy", "Paste"}},
        {YEditorBarClipboard | YEditorBarRandom, {"Random", "Copy", "Paste"}},
    };
    // The product's machine-wide data may hold a word list: save and create then follow random.
    for (const Case& c : cases)
    {
        YWindow window(nullptr, "w", "W");
        auto* editor = new YBarsTestEditor(&window, "editor");
        YPresetManagerCaptionButton* button =
            YAddEditorPresetBars(manager, editor, c.Bars, editor, &YBarsTestEditor::OnPresetChanged);
        std::vector<std::string> names = CaptionNames(*editor);
        std::erase_if(names, [](const std::string& name) { return name == "PresetSave" || name == "PresetCreate"; });
        EXPECT_EQ(names, c.Names) << c.Bars;
        EXPECT_EQ(button != nullptr, (c.Bars & YEditorBarPresets) != 0);
        if (button != nullptr)
        {
            EXPECT_EQ(manager.GetPresetsButton(), button);
            EXPECT_EQ(button->GetMinimalSize().x, 160);
        }
        // A paste of a copy is a load the editor hears.
        if ((c.Bars & YEditorBarClipboard) != 0)
        {
            static_cast<YPresetCommandButton*>(editor->GetCaptionButton(editor->GetCaptionButtonCount() - 2))
                ->Run(editor);
            static_cast<YPresetCommandButton*>(editor->GetCaptionButton(editor->GetCaptionButtonCount() - 1))
                ->Run(editor);
            EXPECT_EQ(editor->Loads, 1);
        }
    }
    // Every presets button went with its window.
    EXPECT_EQ(manager.GetPresetsButton(), nullptr);
}
