// The set-up of the preset-button tests: the GUI test with the library's data folders of its own
// (user and machine-wide), a small edited type with its manager, a window with a captioned panel
// that owns the buttons, recorded message boxes and recorded presets-window and menu openers.
#pragma once

#include "../YGuiTestSupport.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YStyle.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "module/YLibrary.h"
#include "presets/YPresetManagerT.h"
#include "tests/foundation/files/YTestFolder.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The edited type: one level, stored as an attribute.
class YBarTestTone
{
public:
    // Writes Level as the integer attribute "Level" and ignores the remaining parameters; it
    // always reports success, so a failed save in these tests cannot come from the edited type.
    bool SavePreset(YXmlItem& preset, int, YControl*, bool)
    {
        preset.SetAttributeInt("Level", Level);
        return true;
    }
    bool LoadPreset(YXmlItem& preset, YControl*)
    {
        // A preset without a "Level" attribute loads as level 0. Loads counts every call, so tests
        // can tell a click that loaded nothing (Loads unchanged) from one that loaded once.
        Level = static_cast<int>(preset.GetAttributeWithDefault("Level", "0").ToInteger());
        ++Loads;
        return true;
    }

    int Level = 0;
    int Loads = 0;
};

// The base style with a caption band of 20 pixels.
class YBarTestStyle : public YStyle
{
public:
    // A fixed band for every control, so caption buttons always get a non-empty place that
    // ClickStyleButton can aim at.
    int GetCaptionHeight(YControl*) override { return 20; }
};

class YPresetButtonsTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        // The library's user folder and the machine-wide folder. XDG_DATA_DIRS points at the
        // latter only while MachineFolder lives; TearDown resets it after the library is
        // finalized.
        std::filesystem::create_directories(Folder / "Quorvane");
        std::filesystem::create_directories(Folder / "global" / "Quorvane");
        MachineFolder.emplace("XDG_DATA_DIRS", (Folder / "global").string());
        // The module lives on; this thread stays the main thread that delivers the clicks.
        YLibraryInitialize();
        YMainLoop::Stop();
        // The manager edits Tone under the type name "YBarTone". The preset file and root element
        // written by WritePresets use this name followed by "presets".
        Manager = std::make_unique<YPresetManagerT<YBarTestTone>>();
        Manager->Attach(&Tone, "YBarTone");
        // Message boxes become entries "title: text", which the tests compare whole, for example
        // "Error: No preset is selected.".
        Windows->MessageViewer = [this](const YString& text, YControl*, const YString& title)
        { Messages.push_back(title.ToStdString() + ": " + text.ToStdString()); };
        // These counters are static, so without this reset a count from an earlier test would
        // carry into the next one.
        Opened = 0;
        MenuAnswer = 0;
        MenuShown = 0;
        // Both openers are captureless lambdas, so they can reach only the static counters. The
        // menu opener answers at once with MenuAnswer, so a click finishes before ClickButton
        // returns.
        YPresetButtons::SetWindowOpener([](YPresetManagerBase&, YControl*) { ++Opened; });
        YPresetButtons::SetMenuOpener(
            [](YPresetManagerBase&, YControl*, std::function<void(int)> then)
            {
                ++MenuShown;
                then(MenuAnswer);
            });
        // The window takes the 20-pixel caption style. Panel, 700 by 60 inside a top layout, is
        // the owner that the builders in the tests put their buttons on.
        Window = std::make_unique<YWindow>(nullptr, "w", "W");
        Window->SetFlag(YFlagAutoSaveState, false);
        Window->SetStyle(&Style);
        auto* layout = new YLayoutTop(Window.get());
        Panel = new YRecordingControl(Window.get(), "panel", {700, 60});
        Panel->SetText("Panel", 2);
        layout->AddControl(Panel);
    }
    void TearDown() override
    {
        // Clearing the openers keeps a later test from finding this fixture's lambdas. The window
        // goes before the manager, the library is finalized after both, and the environment is
        // restored last.
        YPresetButtons::SetWindowOpener(nullptr);
        YPresetButtons::SetMenuOpener(nullptr);
        if (Window)
            Window->SetStyle(nullptr);
        Window.reset();
        Manager.reset();
        YLibraryFinalize();
        MachineFolder.reset();
        YGuiTest::TearDown();
    }

    void WriteUserFile(const std::string& name, const std::string& text)
    {
        // Opened in binary mode so the text, "\n" included, lands byte for byte; each call
        // replaces the whole file.
        std::ofstream(Folder / "Quorvane" / name, std::ios::binary) << text;
    }
    void WritePresets(const std::string& body)
    {
        // Prepends the XML declaration, so callers pass only the root element.
        WriteUserFile("YBarTonepresets.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body);
    }
    // Five presets "P0" to "P4" with the levels 10 to 14.
    void WriteFivePresets()
    {
        WritePresets(R"(<YBarTonepresets><preset name="P0" Level="10"/><preset name="P1" Level="11"/>)"
                     R"(<preset name="P2" Level="12"/><preset name="P3" Level="13"/>)"
                     R"(<preset name="P4" Level="14"/></YBarTonepresets>)");
    }

    // The names come in caption order, the same order the builders added the buttons.
    std::vector<std::string> ButtonNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < Panel->GetCaptionButtonCount(); ++i)
            names.push_back(Panel->GetCaptionButton(i)->GetName().ToStdString());
        return names;
    }
    YCaptionButton* Button(const std::string& name) const
    {
        for (int i = 0; i < Panel->GetCaptionButtonCount(); ++i)
            if (Panel->GetCaptionButton(i)->GetName().ToStdString() == name)
                return Panel->GetCaptionButton(i);
        // Reached when no button has that name.
        return nullptr;
    }
    // A left click in the middle of the button's place in the owner's caption, delivered.
    void ClickButton(const std::string& name) { ClickStyleButton(*Window, Panel, name); }
    void ClickStyleButton(YControl& window, YControl* owner, const std::string& name)
    {
        YCaptionButton* button = nullptr;
        int index = 0;
        // The index is kept because the style looks up a button's place by its position, not by
        // its name.
        for (; index < owner->GetCaptionButtonCount(); ++index)
            if (owner->GetCaptionButton(index)->GetName().ToStdString() == name)
            {
                button = owner->GetCaptionButton(index);
                break;
            }
        ASSERT_NE(button, nullptr) << name;
        // Falls back to the global default style when the owner has none, the same lookup the
        // gallery tests use.
        YStyle* style = owner->GetStyle() != nullptr ? owner->GetStyle() : YWindows::GetGlobalDefaultStyle();
        const YRect rect = style->GetCaptionButtonRect(owner, index);
        ASSERT_FALSE(rect.IsEmpty()) << name;
        const YSize offset = owner->GetWindowOffset();
        // Converts to window coordinates. For example, an owner offset of (0, 30) and a rect from
        // x 600 to 619, y 0 to 19 gives the point (609, 39).
        const int x = offset.x + (rect.x1 + rect.x2) / 2;
        const int y = offset.y + (rect.y1 + rect.y2) / 2;
        // Press and release at the same point; ProcessEvents then delivers them, so the click's
        // effect is already visible when this returns.
        System->InjectMouse(&window, YMsgLeftDown, x, y);
        System->InjectMouse(&window, YMsgLeftUp, x, y);
        YEventProcessor::GetGlobal().ProcessEvents();
    }

    // Static because the captureless opener lambdas set in SetUp cannot reach members.
    static inline int Opened = 0;
    static inline int MenuShown = 0;
    static inline int MenuAnswer = 0;

    // Optional, so TearDown can end the XDG_DATA_DIRS override at a chosen point instead of at
    // destruction.
    std::optional<YScopedEnvironment> MachineFolder;
    YBarTestTone Tone;
    std::unique_ptr<YPresetManagerT<YBarTestTone>> Manager;
    YBarTestStyle Style;
    std::unique_ptr<YWindow> Window;
    YRecordingControl* Panel = nullptr;
    std::vector<std::string> Messages;
};
