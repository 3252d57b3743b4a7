// The product's editor over the offscreen window system: its control tree, rebuilt the same way,
// the generic parameter panel's controls with their help and range, edits that reach the host and
// host automation that moves the controls, pictures of the whole editor in both styles, the
// presets bar of the plug-in's presets and the sizes of the active presets pages.
#include "YEditorWindowsTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/meters/YPluginMetersArea.h"
#include "editor/modulators/YModulationPanel.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "gui/meters/YMeterSetControls.h"
#include "gui/meters/YTimeGraph.h"
#include "editor/parameters/YMultiParameterPanel.h"
#include "editor/parameters/YPluginParameters.h"
#include "editor/settings/YActivePresetsEditor.h"
#include "modulation/multi/YMultiParameter.h"
#include "gui/standard/YStatic.h"
#include "editor/shell/YPluginContactMenu.h"
#include "editor/shell/YPluginStyleMenu.h"
#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YScrollBar.h"
#include "foundation/threads/YMainLoop.h"
#include "graphics/bitmaps/YBitmap.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "module/YModuleHelpers.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/config/YAudioPluginConfiguration.h"
#include "gui/controls/YCaptionBar.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/standard/YControlValue.h"
#include "gui/styles/YTexturedStyle.h"
#include "gui/values/YValue.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "plugin/interface/YPluginParameter.h"
#include "presets/YPresetManagerEditor.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

// The names of a control and its descendants, one a line, indented by depth; caption buttons
// after a control's name.
void DumpTree(YControl* control, int depth, std::string& out)
{
    out += std::string(size_t(depth) * 2, ' ') + control->GetName().ToStdString();
    for (int i = 0; i < control->GetCaptionButtonCount(); ++i)
        out += " [" + control->GetCaptionButton(i)->GetName().ToStdString() + "]";
    out += "\n";
    for (YControl* child : control->GetChildren())
        DumpTree(child, depth + 1, out);
}

std::string DumpTree(YControl* control)
{
    std::string out;
    DumpTree(control, 0, out);
    return out;
}

class YPluginEditorTest : public YProductEditorTest
{
protected:
    YPluginParameter& Definition(const char* id)
    {
        YAudioEffectPlugin* effect = Plugin->GetEffect();
        for (int i = 0; i < effect->GetParameterCount(); ++i)
            if (effect->GetParameters()[i].Id == YString(id))
                return effect->GetParameters()[i];
        throw YException(YString("No such parameter."));
    }
    int DefinitionIndex(const char* id) { return int(&Definition(id) - Plugin->GetEffect()->GetParameters()); }
};

} // namespace

TEST_F(YPluginEditorTest, TheTreeHoldsTheProductsLayoutAndIsTheSameAfterTwoRebuilds)
{
    // The caption buttons in their order and the panels in their places, without active presets
    // (no list file, as shipped), with the predefined ones, with the user's files, and with
    // the presets bar switched off.
    struct Case
    {
        const char* Name;
        bool Enabled;
        int Predefined; // -1: the user's files
        const char* Caption;
        std::vector<const char*> Tree;
    };
    // The parameters scroll in a view of their own, the effect's pictures below them; the right
    // panel's contents fold away behind its button.
    const std::vector<const char*> panels = {"\n  LeftRightSplitter\n",  "\n    LeftPanel\n",
                                             "\n      ParametersView\n", "\n          MainPluginParameters\n",
                                             "\n      EffectPictures\n", "\n    RightPanel\n",
                                             "\n      Container\n",      "\n        UserControls\n",
                                             "\n        Meters\n",       "\n        MultiLFOContainer\n",
                                             "\n      Collapse\n"};
    const std::vector<const char*> paged = {
        "\n  ActivePresets\n",        "\n  ActivePresetsEditor\n",  "\n    LeftRightSplitter\n",
        "\n      LeftPanel\n",        "\n        ParametersView\n", "\n            MainPluginParameters\n",
        "\n        EffectPictures\n", "\n      RightPanel\n",       "\n        Container\n",
        "\n          UserControls\n", "\n          Meters\n",       "\n          MultiLFOContainer\n",
        "\n        Collapse\n"};
    const Case cases[] = {
        {"no active presets", true, 0,
         "YKestrane [random] [PresetsButton] [PresetPrevious] [PresetNext] [PresetRandom] [Bypass] [Panic] "
         "[settings] [style] [settingsinfo]",
         panels},
        {"predefined active presets", true, 2,
         "YKestrane [random] [PresetsButton] [PresetPrevious] [PresetNext] [PresetRandom] [EditButton] [Bypass] "
         "[Panic] [settings] [style] [settingsinfo]",
         paged},
        {"the user's active presets", true, -1,
         "YKestrane [random] [PresetsButton] [PresetPrevious] [PresetNext] [PresetRandom] [SaveActivePreset] "
         "[EditButton] [Bypass] [Panic] [settings] [style] [settingsinfo]",
         paged},
        {"no presets bar", false, 2, "YKestrane [random] [Bypass] [Panic] [settings] [style] [settingsinfo]", panels},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Plugin->DestroyEditor();
        Plugin->ActivePresetsEnabled = c.Enabled;
        Plugin->ActivePresetsAvailable = c.Predefined != 0;
        Plugin->ActivePresetsFromFile = c.Predefined >= 0;
        Plugin->ActivePresets.Clear();
        for (int i = 0; i < c.Predefined; ++i)
            Plugin->ActivePresets.Append(YStringPair{YString("Active ") + YString::FromInteger(i), YString()});
        Plugin->EditMode = true;
        ASSERT_TRUE(Plugin->CreateEditor());
        YControl* top = Editor().GetControl();
        const std::string first = DumpTree(top);
        EXPECT_EQ(first.substr(0, first.find('\n')), c.Caption);
        size_t at = 0;
        for (const char* name : c.Tree)
        {
            const size_t found = first.find(name, at);
            ASSERT_NE(found, std::string::npos) << name << first;
            at = found;
        }
        EXPECT_FALSE(top->FindControl("UserControls")->GetFlag(YFlagVisible));
        // A control per parameter the effect shows.
        for (const char* id :
             {"Model", "Gain", "Width", "Fast", "Quality", "RateSlow", "EqBass", "AmpType", "AmpDrive"})
            EXPECT_NE(Editor().GetParameters()->GetControl(DefinitionIndex(id)), nullptr) << id;

        ASSERT_TRUE(Plugin->RecreateEditor());
        ASSERT_TRUE(Plugin->RecreateEditor());
        EXPECT_EQ(Editor().GetControl(), top);
        EXPECT_EQ(DumpTree(top), first);
    }
}

TEST_F(YPluginEditorTest, TheRangeHelpFormatsFromACopyOfTheDefinition)
{
    struct Case
    {
        const char* help;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"<name>Depth</name>", "", "<name>Depth</name><p><range>Range: 0.000000 to 1.000000, default 0.500000</range>"},
        {"", "", ""},
        {"Depth", "{0.2} dB", "Depth<p><range>Range: 0.00 dB to 1.00 dB, default 0.50 dB</range>"},
    };
    for (const Case& c : cases)
    {
        YPluginParameter definition;
        definition.InitFloat("Depth", "Depth", c.help, c.format, nullptr, 0.0, 1.0, 0.5);
        definition.AsFloat.Value = 0.25;
        EXPECT_EQ(YPluginParameters::MakeHelp(definition).ToStdString(), c.expected);
        EXPECT_EQ(definition.AsFloat.Value, 0.25);
    }

    // A value text is called with a copy, never with the live definition.
    static const YPluginParameter* Live = nullptr;
    static int LiveCalls = 0;
    YPluginParameter definition;
    definition.InitFloat(
        "Rate", "Rate", "Rate", "",
        [](YString& result, YPluginParameter& record, const YString&) -> YString&
        {
            LiveCalls += &record == Live ? 1 : 0;
            result = YString::FromDouble(record.AsFloat.Value, 1) + " Hz";
            return result;
        },
        0.5, 8.0, 1.0);
    definition.AsFloat.Value = 3.0;
    Live = &definition;
    EXPECT_EQ(YPluginParameters::MakeHelp(definition).ToStdString(),
              "Rate<p><range>Range: 0.5 Hz to 8.0 Hz, default 1.0 Hz</range>");
    EXPECT_EQ(LiveCalls, 0);
    EXPECT_EQ(definition.AsFloat.Value, 3.0);
}

TEST_F(YPluginEditorTest, AnEditReachesTheHostAndHostAutomationMovesTheControl)
{
    ASSERT_TRUE(Plugin->CreateEditor());
    YPluginParameters& panel = *Editor().GetParameters();
    const int width = DefinitionIndex("Width");
    auto* control = dynamic_cast<YControlValue*>(panel.GetControl(width));
    ASSERT_NE(control, nullptr);
    const int host = FindParameter(*Plugin, "Width");
    ASSERT_GE(host, 0);

    // The user turns the control: the effect's value and the host follow.
    Host.Sent.clear();
    control->SetPosition(false, 0.25);
    ASSERT_FALSE(Host.Sent.empty());
    EXPECT_EQ(Host.Sent.back().first, host);
    EXPECT_NEAR(Host.Sent.back().second, 0.25, 1e-6);
    EXPECT_NEAR(Plugin->GetParameter(host), 0.25, 1e-6);

    // The host moves it: the next plug-in tick shows the new value.
    Plugin->SetParameter(host, false, 0.75);
    Plugin->OnTimer();
    EXPECT_NEAR(control->GetValue()->Get01(), 0.75, 1e-6);
    Host.Sent.clear();
    Plugin->OnTimer();
    EXPECT_TRUE(Host.Sent.empty());
}

TEST_F(YPluginEditorTest, EveryParametersTypedTextLandsAsTypedOrIsRefusedWithAMessageInEveryEditorMode)
{
    // What the value control's "Enter new value" prompt hands over, for every parameter of the
    // effect, in each kind of control: a text in the parameter's unit lands as typed, with or
    // without its unit; nonsense changes nothing, tells the user and sends nothing to the host.
    std::vector<std::string> messages;
    Windows->MessageViewer = [&](const YString& text, YControl*, const YString&)
    { messages.push_back(text.ToStdString()); };
    struct Typed
    {
        const char* Id;
        const char* Text;
        const char* Shown; // what the control and the host show then
    };
    const Typed typed[] = {
        {"Gain", "-3", "-3.00 dB"},
        {"Gain", "-3 dB", "-3.00 dB"},
        {"Gain", "  +4.5dB ", "+4.50 dB"},
        {"Gain", "100", "+24.00 dB"},
        {"Gain", "-2,5", "-2.50 dB"},
        {"EqBass", "-3", "-3.00 dB"},
        {"EqMids", "6 dB", "+6.00 dB"},
        {"EqTreble", "-12", "-12.00 dB"},
        {"Width", "50", "50.0%"},
        {"Width", "150 %", "150.0%"},
        {"Balance", "-25%", "-25.0%"},
        {"Dynamics", "0", "0.00%"},
        {"Absorption", "30", "30.0%"},
        {"EqColor", "75", "75.0%"},
        {"AmpDrive", "40%", "40.0%"},
        {"AmpCharacter", "10", "10.0%"},
        {"RateSlow", "2 Hz", "2.00 Hz"},
        {"RateSlow", "0.5", "0.5000 Hz"},
        {"RateFast", "6.5", "6.50 Hz"},
        {"RateSlowBass", "1.5x", "1.50x"},
        {"RateFastBass", "2", "2.00x"},
        {"AccelerationBass", "0.5", "0.50x"},
        {"Acceleration", "2500", "2500 ms"},
        {"Acceleration", "2500 ms", "2500 ms"},
        {"Acceleration", "2.5 s", "2500 ms"},
        {"Model", "Walnut Tower", "Walnut Tower"},
        {"Quality", "high", "High"},
        {"AmpType", "Modern", "Modern"},
        {"SyncSlow", "1/4", "1/4"},
    };
    const char* const nonsense[] = {"abc", "dB", "--3", "-", ".", "1e999", "nan", "inf", "x2"};
    // Texts some units refuse: no frequency or multiplier at or below 0.
    const Typed refused[] = {
        {"RateSlow", "0", ""},      {"RateFast", "-2 Hz", ""}, {"RateSlowBass", "0x", ""}, {"RateFastBass", "-1", ""},
        {"Quality", "Highest", ""}, {"Model", "3", ""},        {"AmpType", "Vintage", ""},
    };

    for (YEditorMode mode : {YEditorMode::Buttons, YEditorMode::Sliders, YEditorMode::Knobs})
    {
        SCOPED_TRACE(YWindows::GetEditorModeName(mode));
        YWindows::EditorMode = mode;
        Plugin->DestroyEditor();
        ASSERT_TRUE(Plugin->CreateEditor());
        YPluginParameters& panel = *Editor().GetParameters();
        YAudioEffectPlugin* effect = Plugin->GetEffect();
        for (int index = 0; index < effect->GetParameterCount(); ++index)
        {
            YPluginParameter& definition = effect->GetParameters()[index];
            SCOPED_TRACE(definition.Id.ToStdString());
            if (definition.Type == YPluginParameter::TypeGroup || definition.Type == YPluginParameter::TypeSection)
                continue;
            YControl* control = panel.GetControl(index);
            if (definition.Type == YPluginParameter::TypeSwitch && panel.GetCaptionItem(index) != nullptr)
            {
                // A switch in a group's caption is a caption button there.
                EXPECT_EQ(control, nullptr);
                continue;
            }
            ASSERT_NE(control, nullptr);
            if (definition.Type == YPluginParameter::TypeSwitch)
            {
                // Switches are check boxes or buttons: a click, no text.
                EXPECT_EQ(dynamic_cast<YControlValue*>(control), nullptr);
                continue;
            }
            auto* valueControl = dynamic_cast<YControlValue*>(control);
            ASSERT_NE(valueControl, nullptr);
            YAudioPlugin::AutomationAdapter* adapter = Plugin->FindEffectParameterAdapter(index);
            const auto hostText = [&]
            { return adapter ? Plugin->GetParameterValueName(adapter->FirstIndex).ToStdString() : std::string(); };
            // A value shown by the control, typed back, shows the same and reaches the host.
            const std::string shown = valueControl->GetValue()->GetText().ToStdString();
            valueControl->OnValueText(YString(shown.c_str()));
            EXPECT_EQ(valueControl->GetValue()->GetText().ToStdString(), shown);
            for (const Typed& c : typed)
            {
                if (definition.Id != YString(c.Id))
                    continue;
                SCOPED_TRACE(c.Text);
                Host.Sent.clear();
                valueControl->OnValueText(YString(c.Text));
                EXPECT_EQ(valueControl->GetValue()->GetText().ToStdString(), c.Shown);
                if (adapter)
                {
                    EXPECT_EQ(hostText(), c.Shown);
                    ASSERT_FALSE(Host.Sent.empty());
                    EXPECT_EQ(Host.Sent.back().first, adapter->FirstIndex);
                }
            }
            // Refused texts: nothing changes, nothing reaches the host, the user reads why.
            const std::string before = valueControl->GetValue()->GetText().ToStdString();
            const std::string beforeHost = hostText();
            std::vector<const char*> bad(std::begin(nonsense), std::end(nonsense));
            for (const Typed& c : refused)
                if (definition.Id == YString(c.Id))
                    bad.push_back(c.Text);
            for (const char* text : bad)
            {
                SCOPED_TRACE(text);
                Host.Sent.clear();
                messages.clear();
                valueControl->OnValueText(YString(text));
                EXPECT_EQ(valueControl->GetValue()->GetText().ToStdString(), before);
                EXPECT_EQ(hostText(), beforeHost);
                EXPECT_TRUE(Host.Sent.empty());
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_EQ(messages[0],
                          "\"" + std::string(text) + "\" is not a value of " + definition.Name.ToStdString() + ".");
            }
            // An empty text changes nothing and says nothing.
            messages.clear();
            valueControl->OnValueText(YString());
            EXPECT_EQ(valueControl->GetValue()->GetText().ToStdString(), before);
            EXPECT_TRUE(messages.empty());
        }
    }
    YWindows::EditorMode = YEditorMode::Buttons;
}

TEST_F(YPluginEditorTest, EveryDragOnAParameterBarMovesItAcrossOrUpAndReachesTheHost)
{
    // The value bars of the default editor mode, dragged as a user drags them: five drags alike
    // up from the value's text, the second and fourth press of which the X server pairs into
    // double clicks with the one before, then across the bar both ways. The equalizer is on, so
    // that its group's bars take input.
    Plugin->SetParameter(Plugin->FindEffectParameterAdapter(DefinitionIndex("EqEnabled"))->FirstIndex, false, 1.0);
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    YControl* top = Editor().GetControl();
    System->Pump();
    for (const char* id : {"Gain", "EqBass", "Width"})
    {
        SCOPED_TRACE(id);
        auto* bar = dynamic_cast<YControlValue*>(Editor().GetParameters()->GetControl(DefinitionIndex(id)));
        ASSERT_NE(bar, nullptr);
        YValue& value = *bar->GetValue();
        const int host = Plugin->FindEffectParameterAdapter(DefinitionIndex(id))->FirstIndex;
        value.Set01(0.2);
        const YRect rect = bar->GetRectInWindow();
        const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
        double last = value.Get01();
        for (int drag = 0; drag < 5; ++drag)
        {
            SCOPED_TRACE(drag);
            Host.Sent.clear();
            System->InjectMouse(top, drag % 2 ? YMsgLeftDoubleClick : YMsgLeftDown, x, y);
            System->InjectMouse(top, YMsgMouseMove, x, y - 3, YModLeftButton);
            System->InjectMouse(top, YMsgLeftUp, x, y);
            EXPECT_GT(value.Get01(), last);
            last = value.Get01();
            ASSERT_FALSE(Host.Sent.empty());
            EXPECT_EQ(Host.Sent.back().first, host);
            EXPECT_NEAR(Plugin->GetParameter(host), last, 1e-6);
        }
        const int width = bar->GetClientRect().GetWidth();
        System->InjectMouse(top, YMsgLeftDown, x, y);
        System->InjectMouse(top, YMsgMouseMove, x + width / 4, y, YModLeftButton);
        EXPECT_NEAR(value.Get01(), last + 0.25, 1.5 / width);
        System->InjectMouse(top, YMsgMouseMove, x, y, YModLeftButton);
        EXPECT_NEAR(value.Get01(), last, 1.5 / width);
        System->InjectMouse(top, YMsgLeftUp, x, y);
        EXPECT_NEAR(Plugin->GetParameter(host), value.Get01(), 1e-6);
    }
    Plugin->CloseEditor();
}

namespace
{
struct YEditorLook
{
    const char* Style;
    YEditorMode Mode;
};
class YPluginEditorPictureTest : public YPluginEditorTest, public ::testing::WithParamInterface<YEditorLook>
{
protected:
    // The look's product style made the windows' default (they own it), and its editor mode.
    YTexturedStyle& UseLook()
    {
        auto owned = std::make_unique<YTexturedStyle>();
        YTexturedStyle& style = *owned;
        style.SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
        YXmlItem settings("StyleConfiguration");
        settings.SetAttribute("Style", GetParam().Style);
        style.LoadSettings(settings);
        style.LoadStyleDefinition(Windows.get());
        Windows->SetDefaultStyle(std::move(owned));
        YWindows::EditorMode = GetParam().Mode;
        return style;
    }
};
} // namespace

TEST_P(YPluginEditorPictureTest, TheEditorIsPaintedWholeInTheStyle)
{
    UseLook();

    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    YControl* top = Editor().GetControl();
    System->Pump();
    const YBitmap* picture = System->GetWindowBitmap(top);
    ASSERT_NE(picture, nullptr);
    // The window is as large as the editor, which fits its contents on a screen of 1280 x 1024;
    // with knobs on a full-HD screen.
    int width = 0, height = 0;
    Plugin->GetEditor()->GetSize(width, height);
    EXPECT_EQ(picture->GetWidth(), width);
    EXPECT_EQ(picture->GetHeight(), height);
    EXPECT_GE(width, YPluginEditor::DefaultWidth);
    const bool knobs = GetParam().Mode == YEditorMode::Knobs;
    EXPECT_LE(width, knobs ? 1920 - 32 : 1280);
    EXPECT_LE(height, knobs ? 1080 - 80 : 1000);
    const YSize minimal = top->GetMinimalSize();
    EXPECT_GE(width, minimal.x);
    EXPECT_GE(height, minimal.y);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_" + GetParam().Style + "_" +
                      YWindows::GetEditorModeName(GetParam().Mode) + ".png")
                         .c_str());
    Plugin->CloseEditor();
    YWindows::EditorMode = YEditorMode::Buttons;
}

TEST_P(YPluginEditorPictureTest, RepaintsFromTheKeptStretchedPicturesShowTheSamePixels)
{
    YTexturedStyle* style = &UseLook();
    YStretchedPictures& kept = style->GetStretchedPictures();

    // At each size: repaints with every picture stretched as it is painted, then three with the
    // pictures kept: the first meets their sizes, the second keeps them, the third blits them. A
    // repaint blends the window's round corners over the last paint's: those few pixels change
    // with every paint and are left out. A new size drops the pictures of the old one.
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    YControl* top = Editor().GetControl();
    System->Pump();
    auto repaint = [&]
    {
        top->Invalidate();
        System->Pump();
        return *System->GetWindowBitmap(top);
    };
    int defaultWidth = 0, defaultHeight = 0;
    Plugin->GetEditor()->GetSize(defaultWidth, defaultHeight);
    const YSize sizes[] = {{defaultWidth, defaultHeight}, {defaultWidth + 120, defaultHeight + 40}};
    for (const YSize size : sizes)
    {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        if (size != top->GetSize())
        {
            // The old size's pictures go at once; the new size's are kept only from their second
            // paint on (a resize may paint more than once).
            const std::int64_t oldSize = kept.GetPixelCount();
            EXPECT_GT(oldSize, 0);
            Plugin->GetEditor()->SetSize(size.x, size.y);
            System->Pump();
            ASSERT_EQ(top->GetSize(), size);
            EXPECT_LT(kept.GetPixelCount(), oldSize / 2);
        }
        kept.SetPixelLimit(0);
        const YBitmap before = repaint();
        const YBitmap direct = repaint();
        ASSERT_EQ(direct.GetWidth(), size.x);
        ASSERT_EQ(direct.GetHeight(), size.y);
        const int count = direct.GetWidth() * direct.GetHeight();
        std::vector<char> changing(size_t(count), 0);
        int changes = 0;
        for (int i = 0; i < count; ++i)
            if (before.GetPixels()[i] != direct.GetPixels()[i])
            {
                changing[size_t(i)] = 1;
                ++changes;
            }
        EXPECT_LE(changes, 16);
        kept.SetPixelLimit(YStretchedPictures::DefaultPixelLimit);
        std::int64_t made = 0;
        for (int time = 1; time <= 3; ++time)
        {
            const YBitmap again = repaint();
            ASSERT_EQ(again.GetWidth(), direct.GetWidth());
            ASSERT_EQ(again.GetHeight(), direct.GetHeight());
            int differing = 0;
            for (int i = 0; i < count; ++i)
                differing += changing[size_t(i)] == 0 && direct.GetPixels()[i] != again.GetPixels()[i];
            EXPECT_EQ(differing, 0) << "paint " << time;
            if (time == 2)
                made = kept.GetMadeCount();
            if (time == 3 && size == sizes[0])
                again.SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_" + GetParam().Style + "_" +
                               YWindows::GetEditorModeName(GetParam().Mode) + "_kept.png")
                                  .c_str());
        }
        // The third paint only blits what the second kept.
        EXPECT_EQ(kept.GetMadeCount(), made);
    }
    Plugin->CloseEditor();
    EXPECT_GT(kept.GetPixelCount(), 0);
    YWindows::EditorMode = YEditorMode::Buttons;
    // Reading the style again forgets them.
    style->LoadStyleDefinition(Windows.get());
    EXPECT_EQ(kept.GetCount(), 0);
}

TEST_P(YPluginEditorPictureTest, EveryCaptionButtonIsAsWideAsWhatItPaintsAndTheCaptionHoldsThemAll)
{
    UseLook();
    // The predefined active presets add their caption button too; the current preset's name
    // shows on the presets button.
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresets.Append(YStringPair{YString("Soft"), YString()});
    Plugin->EditMode = true;
    Plugin->PresetManager.GetCurrentPreset() = YCurrentPreset{"Leslie Slow Chorale", "Leslie Slow Chorale"};

    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    YControl* top = Editor().GetControl();
    System->Pump();
    YStyle* painting = top->GetStyle();
    const YRect band = painting->GetCaptionRect(top);
    if (band.IsEmpty())
    {
        // A style without a caption on an embedded editor places no buttons.
        Plugin->CloseEditor();
        YWindows::EditorMode = YEditorMode::Buttons;
        return;
    }
    ASSERT_NE(top->GetCaptionBar(), nullptr);
    int left = band.x2 + 1;
    for (int i = top->GetCaptionButtonCount() - 1; i >= 0; --i)
    {
        YCaptionButton* button = top->GetCaptionButton(i);
        if (!button->IsShown())
            continue;
        SCOPED_TRACE(button->GetName().ToStdString());
        // Placed in the band, right to left without overlap.
        const YRect rect = painting->GetCaptionButtonRect(top, i);
        ASSERT_FALSE(rect.IsEmpty());
        EXPECT_GE(rect.x1, band.x1);
        EXPECT_LT(rect.x2, left);
        left = rect.x1;
        // The control that paints the button has room for its whole content, 2 pixels each side.
        YControl* mirror = top->GetCaptionBar()->GetMirror(button);
        ASSERT_NE(mirror, nullptr);
        int painted = 0;
        YRenderer::Measure(mirror, [&](YDrawer& drawer) { painted = button->GetContent().GetWidth(drawer); });
        if (button->IsSizeFromContent())
        {
            EXPECT_GE(rect.GetWidth(), painted + 4);
        }
        // The preset's name shows as written; the rest follows the style's letter case.
        EXPECT_EQ(mirror->GetFlag(YFlagNoUpperCase), button->GetName() == YString("PresetsButton"));
    }
    // The title keeps room left of the buttons.
    EXPECT_GT(painting->GetCaptionTextRect(top).GetWidth(), 100);
    System->GetWindowBitmap(top)->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_" + GetParam().Style + "_" +
                                           YWindows::GetEditorModeName(GetParam().Mode) + "_caption.png")
                                              .c_str());
    Plugin->CloseEditor();
    YWindows::EditorMode = YEditorMode::Buttons;
}

namespace
{
// The visible controls below a control that leave the rectangle, by name; the scrolled contents
// of a scroller are left out.
void FindCutOff(YControl* control, const YRect& window, std::vector<std::string>& cut)
{
    for (YControl* child : control->GetChildren())
    {
        auto* scroller = dynamic_cast<YScroller*>(control);
        if (!child->IsVisible() || (scroller != nullptr && child == scroller->GetContainer()))
            continue;
        const YRect rect = child->GetRectInWindow();
        if (rect.x1 < window.x1 || rect.y1 < window.y1 || rect.x2 > window.x2 || rect.y2 > window.y2)
            cut.push_back(child->GetName().ToStdString());
        FindCutOff(child, window, cut);
    }
}
} // namespace

TEST_P(YPluginEditorPictureTest, OnASmallScreenTheEditorFitsAtItsDefaultAndItsSmallestSize)
{
    UseLook();
    if (GetParam().Mode == YEditorMode::Knobs)
        GTEST_SKIP() << "The knobs need a wider screen.";
    // A screen of 1366 x 768 with a panel of 40 pixels; the host's window adds its frame and a
    // bar of its own. With the right panel folded, as the product opens, and unfolded.
    System->SetDesktopRect({0, 40, 1365, 767});
    const int hostFrame = 60;
    for (const bool folded : {true, false})
    {
        SCOPED_TRACE(folded ? "folded" : "unfolded");
        Plugin->CollapsedRightPanel = folded;
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        YControl* top = Editor().GetControl();
        System->Pump();
        int width = 0, height = 0;
        Plugin->GetEditor()->GetMinimalSize(width, height);
        const YSize minimal{width, height};
        Plugin->GetEditor()->GetSize(width, height);
        const YSize opened{width, height};
        EXPECT_EQ(opened, (YSize{std::max(Editor().GetFullWidthSize().x, int(YPluginEditor::DefaultWidth)),
                                 YPluginEditor::DefaultHeight}));
        if (folded)
        {
            EXPECT_EQ(opened, (YSize{YPluginEditor::DefaultWidth, YPluginEditor::DefaultHeight}));
        }
        EXPECT_LE(opened.x, 1366);
        EXPECT_LE(opened.y + hostFrame, 768 - 40);
        EXPECT_LE(minimal.y, opened.y);

        for (const YSize size : {opened, minimal})
        {
            Plugin->GetEditor()->SetSize(size.x, size.y);
            System->Pump();
            Plugin->GetEditor()->GetSize(width, height);
            ASSERT_EQ((YSize{width, height}), size);
            const YBitmap* picture = System->GetWindowBitmap(top);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->GetWidth(), size.x);
            EXPECT_EQ(picture->GetHeight(), size.y);
            // Nothing is cut off at the window's edges; the parameters scroll beside the meters.
            std::vector<std::string> cut;
            FindCutOff(top, {0, 0, size.x - 1, size.y - 1}, cut);
            EXPECT_TRUE(cut.empty()) << size.x << " x " << size.y << ": "
                                     << (cut.empty() ? std::string() : cut.front());
            YControl* parameters = top->FindControl("ParametersView");
            YControl* meters = top->FindControl("Meters");
            ASSERT_NE(parameters, nullptr);
            ASSERT_NE(meters, nullptr);
            EXPECT_GE(parameters->GetRectInWindow().GetHeight(), YPluginEditor::ParametersHeight);
            EXPECT_EQ(meters->IsVisible(), !folded);
            if (!folded)
            {
                EXPECT_LT(parameters->GetRectInWindow().x2, meters->GetRectInWindow().x1);
                EXPECT_GE(meters->GetRectInWindow().GetHeight(), YPluginEditor::MetersHeight - 20);
            }
            picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_" + GetParam().Style + "_" +
                              YWindows::GetEditorModeName(GetParam().Mode) + (folded ? "_folded_" : "_") +
                              std::to_string(size.x) + "x" + std::to_string(size.y) + ".png")
                                 .c_str());
        }
        Plugin->CloseEditor();
        Plugin->DestroyEditor();
    }
    YWindows::EditorMode = YEditorMode::Buttons;
}

TEST_P(YPluginEditorPictureTest, TheRightPanelFoldedAndUnfoldedInTheSplitterAndInARow)
{
    // Pictures at the default size: the right panel folded and unfolded, in the splitter's two
    // columns and in a row. Unfolded, the meters stand upright at the right of the parameters,
    // the modulation panel below them; folded, the parameters take the width.
    UseLook();
    for (const bool splitter : {true, false})
        for (const bool folded : {true, false})
        {
            SCOPED_TRACE(std::string(splitter ? "splitter" : "row") + (folded ? " folded" : " unfolded"));
            Plugin->UseLeftRightSplitter = splitter;
            Plugin->CollapsedRightPanel = folded;
            ASSERT_TRUE(Plugin->OpenEditor(nullptr));
            YControl* top = Editor().GetControl();
            System->Pump();
            const YBitmap* picture = System->GetWindowBitmap(top);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->GetHeight(), YPluginEditor::DefaultHeight);
            std::vector<std::string> cut;
            FindCutOff(top, {0, 0, picture->GetWidth() - 1, picture->GetHeight() - 1}, cut);
            EXPECT_TRUE(cut.empty()) << (cut.empty() ? std::string() : cut.front());
            const YRect left = top->FindControl("LeftPanel")->GetRectInWindow();
            const YRect right = top->FindControl("RightPanel")->GetRectInWindow();
            EXPECT_LT(left.x2, right.x1);
            EXPECT_EQ(top->FindControl("Meters")->IsVisible(), !folded);
            if (!folded)
            {
                const YRect meters = top->FindControl("Meters")->GetRectInWindow();
                const YRect modulation = top->FindControl("MultiLFOContainer")->GetRectInWindow();
                EXPECT_LT(meters.y2, modulation.y1);
                EXPECT_GE(meters.GetHeight(), YPluginEditor::MetersHeight - 20);
            }
            picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_" + GetParam().Style + "_" +
                              YWindows::GetEditorModeName(GetParam().Mode) + (splitter ? "_splitter" : "_row") +
                              (folded ? "_folded" : "_unfolded") + ".png")
                                 .c_str());
            Plugin->CloseEditor();
            Plugin->DestroyEditor();
        }
    Plugin->UseLeftRightSplitter = true;
    YWindows::EditorMode = YEditorMode::Buttons;
}

INSTANTIATE_TEST_SUITE_P(Looks, YPluginEditorPictureTest,
                         ::testing::Values(YEditorLook{"Walnut", YEditorMode::Buttons},
                                           YEditorLook{"Base", YEditorMode::Buttons},
                                           YEditorLook{"Walnut", YEditorMode::Knobs},
                                           YEditorLook{"Walnut", YEditorMode::Sliders}));

TEST_F(YPluginEditorTest, TheContactMenuListsTheMakersServicesAndRunsThem)
{
    Plugin->SetVersion("8.10", 0x80A00);
    ASSERT_TRUE(Plugin->CreateEditor());
    YPluginContactMenu& contact = *Editor().GetContactMenu();
    std::vector<std::string> done;
    contact.OpenAddress = [&](const YString& address) { done.push_back("open " + address.ToStdString()); };
    contact.OpenMail = [&](const YString& address, const YString& subject)
    { done.push_back("mail " + address.ToStdString() + " " + subject.ToStdString()); };
    contact.ShowMessage = [&](const YString& text, bool error)
    { done.push_back((error ? "error " : "info ") + text.ToStdString()); };
    bool yes = true;
    contact.Ask = [&](const YString& question, std::function<void()> answerYes)
    {
        done.push_back("ask " + question.ToStdString());
        if (yes)
            answerYes();
    };

    // The rows: identifiers in order, separators after the update check and the mail.
    YMenu& menu = contact.BuildMenu();
    std::vector<int64_t> ids;
    for (int i = 0; i < menu.GetItemCount(); ++i)
        ids.push_back(menu.GetItem(i)->Id);
    ASSERT_EQ(ids.size(), 11u);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ((std::vector<int64_t>{ids[2], ids[3], ids[4], ids[5], ids[6]}),
              (std::vector<int64_t>{10, 14, 13, 11, 12}));
    EXPECT_EQ((std::vector<int64_t>{ids[8], ids[9], ids[10]}), (std::vector<int64_t>{16, 17, 18}));

    // The update check judges the reply's lines; a reply that ends early is no answer.
    struct Case
    {
        std::vector<const char*> Reply;
        bool Throws;
        std::string Expected;
    };
    const Case cases[] = {
        {{"ok", "8.10"}, false, "info No new updates have been found."},
        {{"Error page"}, false, "info No new updates have been found."},
        {{"OK"}, false, "error Couldn't connect to Quorvane server. Please check your internet connection."},
        {{}, true, "error Couldn't connect to Quorvane server. Please check your internet connection."},
        {{"OK", "8.2"},
         false,
         "ask There is a newer version 8.2 available. Would you like to proceed to the download page?"},
    };
    for (const Case& c : cases)
    {
        contact.RequestUpdate = [&](const YString& host, const YString& path, uint16_t port, const YString& product)
        {
            EXPECT_EQ(host.ToStdString() + path.ToStdString(), "www.quorvane.com/updatecheck.php");
            EXPECT_EQ(port, 80);
            EXPECT_EQ(product.ToStdString(), "YKestrane");
            if (c.Throws)
                throw YException(YString("No connection."));
            std::vector<YString> lines;
            for (const char* line : c.Reply)
                lines.push_back(line);
            return lines;
        };
        done.clear();
        contact.OnCommand(YPluginContactMenu::CheckForUpdates);
        ASSERT_FALSE(done.empty());
        EXPECT_EQ(done.front(), c.Expected);
    }
    // Yes to a newer version opens the download page.
    EXPECT_EQ(done.back(), "open http://www.quorvane.com/plugins/product.php?id=YKestrane");

    done.clear();
    for (int64_t id : {10, 14, 13, 16, 17, 18, 12, 99})
        contact.OnCommand(id);
    EXPECT_EQ(done, (std::vector<std::string>{
                        "open " + Plugin->GetProductPage().ToStdString(),
                        "open http://www.quorvane.com/plugins/documentationpdf.php?id=YKestrane",
                        "open https://www.quorvane.com/tutorials", "open https://www.facebook.com/quorvane",
                        "open https://twitter.com/quorvane", "open https://www.youtube.com/quorvane",
                        "mail support@quorvane.com YKestrane"}));
}

TEST_F(YPluginEditorTest, RandomStyleStepsTheEditorModeAndTheEditorIsRebuiltInIt)
{
    // The product style from the build's styles folder, so that there are styles to draw from.
    auto style = std::make_unique<YTexturedStyle>();
    style->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
    YXmlItem settings("StyleConfiguration");
    style->LoadSettings(settings);
    style->LoadStyleDefinition(Windows.get());
    Windows->SetDefaultStyle(std::move(style));
    EXPECT_EQ(YPluginStyleMenu::ListStyles().GetCount(), 2);
    YWindows::EditorMode = YEditorMode::Buttons;
    ASSERT_TRUE(Plugin->CreateEditor());
    YPluginStyleMenu& menu = Editor().GetStyleMenu();
    const int gain = DefinitionIndex("Gain");
    const YEditorMode cycle[] = {YEditorMode::Sliders, YEditorMode::Knobs, YEditorMode::Buttons};
    for (YEditorMode expected : cycle)
    {
        menu.OnCommand(YPluginStyleMenu::RandomStyle);
        EXPECT_EQ(YWindows::EditorMode, expected);
        // The rebuild comes from a posted event, after the command.
        YEventProcessor::GetGlobal().ProcessEvents();
        YControl* control = Editor().GetParameters()->GetControl(gain);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(dynamic_cast<YKnob*>(control) != nullptr, expected == YEditorMode::Knobs);
        YXmlItem written("x");
        ASSERT_TRUE(written.LoadFromFile(Windows->GetStyleSettingsPath(1)));
        EXPECT_EQ(written.GetAttributeWithDefault("EditorMode", "").ToStdString(),
                  YWindows::GetEditorModeName(expected));
        EXPECT_EQ(written.GetAttributeWithDefault("SetDefaultColors", "").ToStdString(), "1");
        const YString drawn = written.GetAttributeWithDefault("Style", "");
        EXPECT_TRUE(drawn == YString("Walnut") || drawn == YString("Base")) << drawn.ToStdString();
    }
    // A mode chosen from the menu is the one the rebuilt editor uses.
    menu.OnCommand(YPluginStyleMenu::Knobs);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_NE(dynamic_cast<YKnob*>(Editor().GetParameters()->GetControl(gain)), nullptr);
    YWindows::EditorMode = YEditorMode::Buttons;
}

TEST_F(YPluginEditorTest, WithEveryMeterTheTimeGraphsComeInTheirOrder)
{
    auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
    YPluginMeters::Options& options = plugin->MeterOptions;
    options.TruePeak = options.Loudness = options.LoudnessRange = options.Crest = options.MidSide = true;
    options.GainReduction = options.Gain = options.LevelDetector = options.Saturation = true;
    ASSERT_TRUE(plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane",
                                   &YKestraneAudioEffectPluginInterface, YVector2DT<int>(100, 100)));
    plugin->SetMaxBlockLength(512);
    plugin->SetSampleRate(44100.0);
    plugin->InitProcessing();
    ASSERT_TRUE(plugin->CreateEditor());
    const auto& graphs = static_cast<YPluginEditor*>(plugin->GetEditor())->GetMeters()->GetSet().GetTimeGraphs();
    std::vector<int> orders;
    for (const YTimeGraph* graph : graphs)
        if (orders.empty() || orders.back() != graph->GetDrawingOrder())
            orders.push_back(graph->GetDrawingOrder());
    EXPECT_EQ(orders, (std::vector<int>{-20, -15, -12, -10}));
}

TEST_F(YPluginEditorTest, AKeptSizeOpensAgainButNeverBelowWhatTheContentsNeed)
{
    // The kept size lives in the module's configuration file; this thread stays the main thread.
    YLibraryInitialize();
    YMainLoop::Stop();
    ASSERT_NE(YGetModule(), nullptr);
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    int width = 0, height = 0;
    Plugin->GetEditor()->GetMinimalSize(width, height);
    const YSize minimal{width, height};
    struct Case
    {
        YSize Kept, Opens;
    };
    const Case cases[] = {
        {{minimal.x + 120, minimal.y + 40}, {minimal.x + 120, minimal.y + 40}},
        {{minimal.x / 2, minimal.y / 2}, minimal},
    };
    for (const Case& c : cases)
    {
        Plugin->GetEditor()->SetSize(c.Kept.x, c.Kept.y);
        Plugin->StoreEditorSizeAsDefault();
        Plugin->DestroyEditor();
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
        Plugin->GetEditor()->GetSize(width, height);
        EXPECT_EQ((YSize{width, height}), c.Opens);
        EXPECT_EQ(Editor().GetControl()->GetSize(), c.Opens);
    }
    Plugin->DestroyEditor();
    YLibraryFinalize();
}

TEST_F(YPluginEditorTest, TheEditorGoesNarrowerThanTheParametersWhichThenScrollSideways)
{
    // The editor opens with the parameters at their whole width; its smallest size is what the
    // rest of the layout needs, and below the whole width the parameters scroll sideways.
    // In the splitter's columns and in a row.
    for (const YEditorMode mode : {YEditorMode::Buttons, YEditorMode::Knobs})
        for (const int kind : {0, 1, 2, 3})
        {
            const bool folded = kind % 2 == 0, splitter = kind < 2;
            SCOPED_TRACE(std::string(YWindows::GetEditorModeName(mode)) + (splitter ? " splitter" : " row") +
                         (folded ? " folded" : " unfolded"));
            YWindows::EditorMode = mode;
            Plugin->UseLeftRightSplitter = splitter;
            Plugin->CollapsedRightPanel = folded;
            ASSERT_TRUE(Plugin->OpenEditor(nullptr));
            System->Pump();
            auto* view = dynamic_cast<YScroller*>(Top()->FindControl("ParametersView"));
            ASSERT_NE(view, nullptr);
            YScrollBar* bar = view->GetHorizontalBar();
            ASSERT_NE(bar, nullptr);
            const int whole = Editor().GetParameters()->GetMinimalSize().x;
            int width = 0, height = 0;
            Plugin->GetEditor()->GetSize(width, height);
            const YSize opened{width, height};
            EXPECT_EQ(opened.x, std::max(int(YPluginEditor::DefaultWidth), Editor().GetFullWidthSize().x));
            EXPECT_GE(view->GetContainer()->GetRectInWindow().GetWidth(), whole);
            EXPECT_EQ(bar->GetPosition(), bar->GetMinimum());
            EXPECT_LE(bar->GetMaximum() - bar->GetPageSize(), bar->GetMinimum());

            Plugin->GetEditor()->GetMinimalSize(width, height);
            const YSize smallest{width, height};
            EXPECT_LT(smallest.x, opened.x - whole / 3);
            EXPECT_LE(smallest.y, opened.y);
            Plugin->GetEditor()->SetSize(smallest.x, smallest.y);
            System->Pump();
            Plugin->GetEditor()->GetSize(width, height);
            ASSERT_EQ((YSize{width, height}), smallest);
            // Nothing is cut off at the edges; the parameters' right end is reached by the bar.
            std::vector<std::string> cut;
            FindCutOff(Top(), {0, 0, smallest.x - 1, smallest.y - 1}, cut);
            EXPECT_TRUE(cut.empty()) << (cut.empty() ? std::string() : cut.front());
            const YRect shown = view->GetRectInWindow();
            EXPECT_LT(shown.GetWidth(), whole);
            EXPECT_GT(bar->GetMaximum() - bar->GetPageSize(), bar->GetMinimum());
            const int left = Editor().GetParameters()->GetRectInWindow().x1;
            bar->ScrollToMaximum(true);
            System->Pump();
            if (const YBitmap* picture = System->GetWindowBitmap(Top()))
                picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_smallest_" +
                                  YWindows::GetEditorModeName(mode) + (splitter ? "_splitter" : "_row") +
                                  (folded ? "_folded_" : "_") + std::to_string(smallest.x) + "x" +
                                  std::to_string(smallest.y) + ".png")
                                     .c_str());
            const YRect parameters = Editor().GetParameters()->GetRectInWindow();
            EXPECT_LT(parameters.x1, left);
            EXPECT_LE(parameters.x1 + whole - 1, shown.x2);

            // Back to the size it opened with: the whole width again.
            Plugin->GetEditor()->SetSize(opened.x, opened.y);
            System->Pump();
            EXPECT_GE(view->GetContainer()->GetRectInWindow().GetWidth(), whole);
            Plugin->CloseEditor();
            Plugin->DestroyEditor();
        }
    YWindows::EditorMode = YEditorMode::Buttons;
}

TEST_F(YPluginEditorTest, AProjectsEditorSizeComesBackWhenItsStateIsLoadedAndTheHostIsTold)
{
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    int width = 0, height = 0;
    Plugin->GetEditor()->GetMinimalSize(width, height);
    const YSize minimal{width, height}, kept{minimal.x + 90, minimal.y + 50};
    auto sizeOf = [](YAudioPlugin& plugin)
    {
        int w = 0, h = 0;
        plugin.GetEditor()->GetSize(w, h);
        return YSize{w, h};
    };

    // A store takes the open editor's size.
    Plugin->GetEditor()->SetSize(kept.x, kept.y);
    YXmlItem state("settings");
    YXMLStoreContext store{true, &state};
    Plugin->Store(store);
    EXPECT_EQ(state.GetAttributeWithDefault("EditorSize", ""),
              YString::FromInteger(kept.x) + "," + YString::FromInteger(kept.y));

    // A new instance that loads the state opens its editor at that size, without asking a host
    // that shows nothing yet.
    YRecordingHostAdapter otherHost;
    auto other = MakeProductPlugin(44100.0);
    ASSERT_NE(other, nullptr);
    other->SetHostAdapter(&otherHost);
    YXMLStoreContext load{false, &state};
    other->Store(load);
    ASSERT_TRUE(other->OpenEditor(nullptr));
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(sizeOf(*other), kept);
    EXPECT_TRUE(otherHost.Sizes.empty());

    // A load while the editor is open resizes it once the refresh runs, and the host is told the
    // new size; a load that brings the size the editor has asks nothing.
    struct Case
    {
        YSize Before;
        std::vector<std::pair<int, int>> Told;
    };
    const Case cases[] = {{minimal, {{kept.x, kept.y}}}, {kept, {}}};
    for (const Case& c : cases)
    {
        other->GetEditor()->SetSize(c.Before.x, c.Before.y);
        otherHost.Sizes.clear();
        YXMLStoreContext again{false, &state};
        other->Store(again);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(sizeOf(*other), kept) << c.Before.x;
        EXPECT_EQ(otherHost.Sizes, c.Told) << c.Before.x;
    }

    // A closed editor takes the loaded size too, for its next opening; no host is asked.
    other->CloseEditor();
    other->GetEditor()->SetSize(minimal.x, minimal.y);
    otherHost.Sizes.clear();
    YXMLStoreContext closed{false, &state};
    other->Store(closed);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(sizeOf(*other), kept);
    EXPECT_TRUE(otherHost.Sizes.empty());
    ASSERT_TRUE(other->OpenEditor(nullptr));

    // The loaded size is applied once: a later refresh leaves a size the user chose.
    other->GetEditor()->SetSize(minimal.x + 10, minimal.y + 10);
    other->ActualiseGUIAfterStore();
    EXPECT_EQ(sizeOf(*other), (YSize{minimal.x + 10, minimal.y + 10}));

    // A state of an editor that was never open (no size) leaves the editor's size.
    YXmlItem sizeless("settings");
    sizeless.SetAttribute("EditorSize", "0,0");
    YXMLStoreContext none{false, &sizeless};
    other->Store(none);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(sizeOf(*other), (YSize{minimal.x + 10, minimal.y + 10}));
    other.reset();
}

// When the editor's resources do not load, the user is told why and no editor opens.
TEST_F(YPluginEditorTest, MissingResourcesAreShownToTheUserAndRefuseTheEditor)
{
    static std::vector<std::string> shown;
    shown.clear();
    YSetSystemMessageHandler([](const YString& text) { shown.push_back(text.ToStdString()); });
    const char* message = "Could not load required resources. The software hasn't been installed correctly. Please "
                          "reinstall the software and contact our support if it won't help.";
    static const char* thrown = nullptr;
    thrown = message;
    YAudioPlugin::SetWindowSystemStarter([]() -> bool { throw YException(YString(thrown)); });
    EXPECT_FALSE(Plugin->OpenEditor(nullptr));
    EXPECT_EQ(Plugin->GetEditor(), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], message);
    YSetSystemMessageHandler(nullptr);
    YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
    EXPECT_TRUE(Plugin->OpenEditor(nullptr));
    Plugin->DestroyEditor();
}

TEST_F(YPluginEditorTest, TheStoredTabletModeIsReadWhenTheEditorIsMade)
{
    YLibraryInitialize();
    YMainLoop::Stop();
    ASSERT_NE(YGetModule(), nullptr);
    const YAudioPluginConfiguration configuration = YAudioPluginConfiguration::ForModule(*YGetModule());
    configuration.SetPluginInteger("TabletMode", 1);
    YAudioPluginConfiguration::SetTabletMode(false);
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    EXPECT_TRUE(YAudioPluginConfiguration::GetTabletMode());
    Plugin->DestroyEditor();
    configuration.SetPluginInteger("TabletMode", 0);
    YAudioPluginConfiguration::SetTabletMode(false);
    YLibraryFinalize();
}

namespace
{
// The editor with presets of the whole plug-in in the test's user folder; this thread stays the
// main thread and delivers the posted clicks itself.
class YPluginEditorPresetsTest : public YPluginEditorTest
{
protected:
    void SetUp() override
    {
        YPluginEditorTest::SetUp();
        YLibraryInitialize();
        YMainLoop::Stop();
        ASSERT_NE(YGetModule(), nullptr);
        // The test's presets alone: the user's library without the shipped ones.
        Plugin->PresetManager.ChangePresets(
            [](YXmlItem& root)
            {
                root.RemoveAllSubItems();
                return true;
            });
    }
    void TearDown() override
    {
        if (Plugin)
            Plugin->PresetManager.ClosePresetWindow();
        YPluginEditorTest::TearDown();
        YLibraryFinalize();
    }

    YCaptionButton* Caption(const char* name)
    {
        YControl* top = Editor().GetControl();
        for (int i = 0; i < top->GetCaptionButtonCount(); ++i)
            if (top->GetCaptionButton(i)->GetName() == YString(name))
                return top->GetCaptionButton(i);
        return nullptr;
    }
    // Clicks the caption button and delivers the click.
    void Click(const char* name)
    {
        YCaptionButton* button = Caption(name);
        ASSERT_NE(button, nullptr) << name;
        button->Click();
        YEventProcessor::GetGlobal().ProcessEvents();
    }
    std::string Shown() { return Caption("PresetsButton")->GetContent().GetText().ToStdString(); }
};
} // namespace

TEST_F(YPluginEditorPresetsTest, ThePresetsBarOpensThePresetsWindowStepsAndShowsTheCurrentPreset)
{
    const int width = FindParameter(*Plugin, "Width");
    ASSERT_GE(width, 0);
    auto& presets = Plugin->PresetManager;
    const std::pair<const char*, double> made[] = {{"One", 0.2}, {"Two", 0.5}, {"Three", 0.8}};
    for (const auto& [name, value] : made)
    {
        Plugin->SetParameter(width, false, value);
        ASSERT_TRUE(presets.AddPreset(name));
    }
    Plugin->SetParameter(width, false, 0.35);
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    EXPECT_EQ(Shown(), "Presets");
    YModule* module = YGetModule();
    EXPECT_EQ(Caption("PresetsButton")->GetHelp(), module->LoadDocumentation("F_Presets"));

    // Next and previous step through the presets, wrapping around; the button names each.
    struct Step
    {
        const char* Button;
        const char* Name;
        double Width;
    };
    const Step steps[] = {{"PresetNext", "One", 0.2},
                          {"PresetNext", "Two", 0.5},
                          {"PresetPrevious", "One", 0.2},
                          {"PresetPrevious", "Three", 0.8}};
    for (const Step& step : steps)
    {
        Click(step.Button);
        EXPECT_EQ(Shown(), step.Name) << step.Button;
        EXPECT_EQ(presets.GetCurrentPreset().Name.ToStdString(), step.Name);
        EXPECT_NEAR(Plugin->GetParameter(width), step.Width, 1e-6) << step.Name;
    }

    // A click opens the presets window over the editor.
    Click("PresetsButton");
    ASSERT_NE(presets.GetPresetWindow(), nullptr);
    auto* window = dynamic_cast<YControl*>(presets.GetPresetWindow());
    ASSERT_NE(window, nullptr);
    window->SetFlag(YFlagAutoSaveState, false);
    EXPECT_TRUE(System->IsVisible(window));
    presets.ClosePresetWindow();

    // With Ctrl held a click loads a random preset instead and opens nothing.
    presets.MakeCurrentPreset(YString(), YString());
    EXPECT_EQ(Shown(), "Presets");
    System->SetModifierState(0x10);
    Click("PresetsButton");
    System->SetModifierState(0);
    EXPECT_EQ(presets.GetPresetWindow(), nullptr);
    const std::string drawn = presets.GetCurrentPreset().Name.ToStdString();
    EXPECT_TRUE(drawn == "One" || drawn == "Two" || drawn == "Three") << drawn;
    EXPECT_EQ(Shown(), drawn);

    // The rebuilt editor's button shows the current preset and follows the next step; the old
    // one is gone from the manager.
    presets.MakeCurrentPreset("One", "One");
    ASSERT_TRUE(Plugin->RecreateEditor());
    EXPECT_EQ(Shown(), "One");
    Click("PresetNext");
    EXPECT_EQ(Shown(), "Two");
}

TEST_F(YPluginEditorPresetsTest, AfterASlotSwitchOrAStateLoadThePresetsButtonShowsTheLoadedCurrentPreset)
{
    auto& presets = Plugin->PresetManager;
    for (const char* name : {"One", "Two"})
        ASSERT_TRUE(presets.AddPreset(name));
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    Click("PresetNext");
    Click("PresetNext");
    ASSERT_EQ(Shown(), "Two");

    // Slot B holds the settings after initialisation, without a current preset; back in A the
    // preset of A shows again. The plug-in timer brings the button up to date.
    struct Case
    {
        int Slot;
        const char* Shown;
    };
    for (const Case c : {Case{1, "Presets"}, Case{0, "Two"}})
    {
        Plugin->ChangeAHPreset(c.Slot);
        ASSERT_EQ(Plugin->GetActiveSlot(), c.Slot);
        Plugin->OnTimer();
        EXPECT_EQ(Shown(), c.Shown) << c.Slot;
    }

    // A state from the host that names another current preset.
    YXmlItem state("settings");
    YXMLStoreContext store{true, &state};
    Plugin->StoreSettings(store);
    state.SetAttribute("CurrentPresetID", "Folder~Deep");
    state.RemoveAttribute("CurrentPresetName");
    YXMLStoreContext load{false, &state};
    Plugin->StoreSettings(load);
    Plugin->OnTimer();
    EXPECT_EQ(Shown(), "Deep");

    // Without an editor the manager has no button and no owner to lay out: steps still load.
    Plugin->DestroyEditor();
    EXPECT_EQ(presets.GetPresetsButton(), nullptr);
    EXPECT_TRUE(presets.LoadNextPreset(nullptr, 1));
}

namespace
{
// Whether a control lies inside another.
bool YPluginEditorInside(const YControl* outer, const YControl* control)
{
    for (; control != nullptr; control = control->GetParent())
        if (control == outer)
            return true;
    return false;
}
} // namespace

TEST_F(YPluginEditorPresetsTest, TheSelectorPageShowsTheNamedMultiparametersThePictureAndTheMeters)
{
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresetsFromFile = true;
    Plugin->ActivePresets.Clear();
    Plugin->ActivePresets.Append(YStringPair{YString("Soft"), YString()});
    Plugin->EditMode = true;
    // "Drive" has learned Width over 0.2 to 0.7; the second is a named switch, the third unnamed.
    const int width = FindParameter(*Plugin, "Width");
    ASSERT_GE(width, 0);
    YMultiParameter& drive = Plugin->GetMultiParameter(0);
    drive.Name = "Drive";
    drive.BeginLearn(false);
    Plugin->SendAutomation(width, 0.2);
    Plugin->SendAutomation(width, 0.7);
    drive.EndLearn();
    ASSERT_EQ(drive[0].index, width);
    YStoreValue(drive.Speed.AsFloat.Value, 0.0);
    Plugin->GetMultiParameter(1).Name = "Fast";
    YStoreValue(Plugin->GetMultiParameter(1).Mode, int32_t(MultiParameterSwitch));
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    YControl* top = Editor().GetControl();
    YActivePresetsEditor& pages = Editor().GetActivePresets();
    YMeterSetControls& meters = Editor().GetMeters()->GetSet();
    YControl* editorMeters = meters.GetHostControl();
    ASSERT_NE(editorMeters, nullptr);
    EXPECT_TRUE(YPluginEditorInside(pages.GetEditorPage(), editorMeters));

    // "EditButton" off: the selector page with a knob and a button, the model's picture and the meters.
    EXPECT_TRUE(Caption("EditButton")->IsShown());
    Click("EditButton");
    ASSERT_FALSE(Plugin->EditMode);
    // The page's "Edit" switch stands for the caption button there.
    EXPECT_FALSE(Caption("EditButton")->IsShown());
    ASSERT_NE(pages.GetEditSwitch(), nullptr);
    EXPECT_FALSE(pages.GetEditSwitch()->IsSwitched());
    YMultiParameterPanel* panel = pages.GetEditors();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(top->FindControl("Editors"), panel);
    EXPECT_TRUE(YPluginEditorInside(pages.GetSelectorPage(), panel));
    YKnob* knob = panel->GetKnob(0);
    ASSERT_NE(knob, nullptr);
    EXPECT_NE(panel->GetButton(1), nullptr);
    EXPECT_EQ(panel->GetKnob(2), nullptr);
    EXPECT_EQ(panel->GetButton(2), nullptr);
    EXPECT_EQ(panel->FindControl("NoEditor"), nullptr);
    EXPECT_EQ(meters.GetHostControl(), pages.GetPageMeters());
    EXPECT_TRUE(YPluginEditorInside(pages.GetSelectorPage(), meters.GetMetersPanel()));
    EXPECT_EQ(editorMeters->GetChildCount(), 0);
    ASSERT_NE(pages.GetImage(), nullptr);
    EXPECT_NE(pages.GetImage()->GetContent().GetData().OwnedPicture, nullptr);
    System->Pump();
    YBitmap* painted = System->GetWindowBitmap(top);
    ASSERT_NE(painted, nullptr);
    painted->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_active_presets.png").c_str());
    // The knob moves the multiparameter, its target and the host.
    Host.Sent.clear();
    knob->GetValue()->Set01(1.0);
    knob->ExecuteOnChange();
    // The next block applies it.
    const std::vector<float> silence(256, 0.0f);
    RenderStereo(*Plugin, silence, silence, 256);
    EXPECT_NEAR(Plugin->GetParameter(width), 0.7, 1e-6);
    bool sent = false;
    for (const auto& [index, value] : Host.Sent)
        sent = sent || index == drive.ValueAdapter->FirstIndex;
    EXPECT_TRUE(sent);

    // The switch's click presses its multiparameter and the captions follow: a learning
    // multiparameter's button in the modulation panel shows "REC" at once.
    YModulationPanel* modulation = Editor().GetModulationPanel();
    ASSERT_NE(modulation, nullptr);
    YButton* fast = panel->GetButton(1);
    ASSERT_NE(fast, nullptr);
    Plugin->GetMultiParameter(1).Learning = true;
    const bool before = fast->IsSwitched();
    fast->Click(1, 1);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_NE(fast->IsSwitched(), before);
    EXPECT_TRUE(Plugin->GetMultiParameter(1).Moving || Plugin->GetMultiParameter(1).Position >= 0.5);
    EXPECT_EQ(modulation->GetMultiParameterButton(1)->GetContent().GetText().ToStdString(), "REC");
    Plugin->GetMultiParameter(1).Learning = false;

    // Back in edit mode through the page's switch: the caption button shows again, the meters
    // are the editor's again; unnamed, the page says there is no editor.
    pages.GetEditSwitch()->Click(1, 1);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_TRUE(Plugin->EditMode);
    EXPECT_TRUE(Caption("EditButton")->IsShown());
    EXPECT_EQ(meters.GetHostControl(), editorMeters);
    EXPECT_TRUE(YPluginEditorInside(editorMeters, meters.GetMetersPanel()));
    EXPECT_EQ(pages.GetPageMeters()->GetChildCount(), 0);
    drive.Name = "*hidden";
    Plugin->GetMultiParameter(1).Name.Clear();
    Click("EditButton");
    EXPECT_NE(panel->FindControl("NoEditor"), nullptr);
    EXPECT_EQ(panel->GetKnob(0), nullptr);
}

// A text typed into any value control of the editor that takes one (the value bars and knobs of
// the full editor, the selector page's knobs, the modulation panel's multiparameter bars) is read
// as the control shows it, or refused with the same message; the host hears what landed.
TEST_F(YPluginEditorPresetsTest, EveryValueControlReadsTypedTextAsItShowsItOrRefusesIt)
{
    std::vector<std::string> messages;
    Windows->MessageViewer = [&](const YString& text, YControl*, const YString&)
    { messages.push_back(text.ToStdString()); };
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresetsFromFile = true;
    Plugin->ActivePresets.Clear();
    Plugin->ActivePresets.Append(YStringPair{YString("Soft"), YString()});
    Plugin->EditMode = false;
    // A knob of the page in percents, named as the parameter it drives between 50 % and 150 %.
    const int width = FindParameter(*Plugin, "Width");
    ASSERT_GE(width, 0);
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    multi.Name = "Width";
    multi.GUISize = false;
    multi[0].SetParameter(width, *Plugin);
    multi[0].ParameterEnabled = true;
    multi[0].FullRange = RangeInterval;
    YStoreValue(multi[0].Value.AsFloat.Value, Plugin->ReadParameterText(width, "50%"));
    YStoreValue(multi[0].MaxValue.AsFloat.Value, Plugin->ReadParameterText(width, "150%"));
    YStoreValue(multi.Speed.AsFloat.Value, 0.0);
    multi.Value.AsFloat.Value = 0.5;

    struct Kind
    {
        const char* Name;
        YEditorMode Mode;
        std::function<YControlValue*()> Control;
        // The value that landed, as the host reads it, and the host's value of one typed unit
        // (the parameter runs over 0 % to 200 %, the multiparameter over its own 0 % to 100 %).
        std::function<double()> Landed;
        double Scale;
    };
    const auto parameter = [&]
    { return dynamic_cast<YControlValue*>(Editor().GetParameters()->GetControl(DefinitionIndex("Width"))); };
    const auto widthValue = [&] { return Plugin->GetParameter(width); };
    const auto multiValue = [&] { return Plugin->GetParameter(multi.ValueAdapter->FirstIndex); };
    const Kind kinds[] = {
        {"value bar", YEditorMode::Buttons, parameter, widthValue, 0.5},
        {"knob", YEditorMode::Knobs, parameter, widthValue, 0.5},
        {"page knob", YEditorMode::Buttons,
         [&]() -> YControlValue* { return Editor().GetActivePresets().GetEditors()->GetKnob(0); }, multiValue, 1.0},
        {"multiparameter bar", YEditorMode::Buttons,
         [&]() -> YControlValue* { return Editor().GetModulationPanel()->GetMultiParameterValue(0); }, multiValue, 1.0},
    };
    struct Typed
    {
        const char* Text;
        const char* Shown; // null: refused
        double Landed;     // the fraction typed
    };
    const Typed typed[] = {
        {"75", "75.0%", 0.75}, {"25 %", "25.0%", 0.25}, {" 60% ", "60.0%", 0.6}, {"abc", nullptr, 0},
        {"3 dB", nullptr, 0},  {"1e999", nullptr, 0},   {"%", nullptr, 0},       {"x2", nullptr, 0},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.Name);
        YWindows::EditorMode = kind.Mode;
        Plugin->DestroyEditor();
        ASSERT_TRUE(Plugin->CreateEditor());
        YControlValue* control = kind.Control();
        ASSERT_NE(control, nullptr);
        for (const Typed& c : typed)
        {
            SCOPED_TRACE(c.Text);
            const std::string before = control->GetValue()->GetText().ToStdString();
            const double landedBefore = kind.Landed();
            Host.Sent.clear();
            messages.clear();
            control->OnValueText(YString(c.Text));
            if (c.Shown != nullptr)
            {
                EXPECT_EQ(control->GetValue()->GetText().ToStdString(), c.Shown);
                EXPECT_TRUE(messages.empty());
                EXPECT_FALSE(Host.Sent.empty());
                EXPECT_NEAR(kind.Landed(), c.Landed * kind.Scale, 1e-6);
                continue;
            }
            EXPECT_EQ(control->GetValue()->GetText().ToStdString(), before);
            EXPECT_NEAR(kind.Landed(), landedBefore, 1e-12);
            EXPECT_TRUE(Host.Sent.empty());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "\"" + std::string(c.Text) + "\" is not a value of Width.");
        }
    }
    YWindows::EditorMode = YEditorMode::Buttons;
}

// The product's active presets: choosing one on the selector shows its "Fast" button as the
// rotors run, fast for the "… fast" ones, also after the button switched the last one slow.
TEST_F(YPluginEditorPresetsTest, TheFastButtonOfAChosenActivePresetShowsTheRotorsSpeed)
{
    YXmlItem list;
    list.LoadFromFile(YString(YK_ACTIVE_PRESETS_FILE));
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresetsFromFile = true;
    Plugin->ActivePresets.Clear();
    for (int i = 0; i < list.GetSubItemCount(); ++i)
        Plugin->ActivePresets.Append(
            YStringPair{list.GetSubItemAt(i)->GetAttributeWithDefault("Name", ""), list.GetSubItemAt(i)->GetValue()});
    ASSERT_GE(Plugin->ActivePresets.GetCount(), 6);
    Plugin->EditMode = false;
    Plugin->CurrentActivePresetIndex = 0;
    Plugin->LoadActivePreset();
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    YActivePresetsEditor& pages = Editor().GetActivePresets();
    YSelector* selector = pages.GetSelector();
    ASSERT_NE(selector, nullptr);
    const int fast = FindParameter(*Plugin, "Slow/fast switch");
    ASSERT_GE(fast, 0);
    YControl* top = Editor().GetControl();
    const std::vector<float> silence(256, 0.0f);
    // Blocks, the plug-in's timer and the editor's paint, as a host runs them.
    const auto run = [&]
    {
        for (int block = 0; block < 4; ++block)
            RenderStereo(*Plugin, silence, silence, 256);
        Plugin->OnTimer();
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
    };
    const auto click = [&](const YRect& rect)
    {
        const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
        System->InjectMouse(top, YMsgLeftDown, x, y);
        System->InjectMouse(top, YMsgLeftUp, x, y);
        YEventProcessor::GetGlobal().ProcessEvents();
        run();
    };
    const auto fastButton = [&]
    {
        YButton* button = pages.GetEditors()->GetButton(0);
        EXPECT_NE(button, nullptr);
        EXPECT_EQ(button != nullptr ? button->GetName().ToStdString() : std::string(), "Fast");
        return button;
    };
    // Each preset by a click on its row: slow ones, fast ones, a fast one after a fast one whose
    // button the user switched slow, and a slow one after that.
    struct Step
    {
        int Preset;
        bool SwitchWithTheButton;
    };
    for (const Step step : {Step{1, false}, Step{0, false}, Step{3, false}, Step{2, false}, Step{1, true},
                            Step{5, false}, Step{3, true}, Step{4, false}})
    {
        const std::string name = Plugin->ActivePresets[step.Preset].Key.ToStdString();
        SCOPED_TRACE(name);
        const bool expected = name.size() > 5 && name.substr(name.size() - 5) == " fast";
        const YRect item = selector->GetItemRect(step.Preset);
        const YSize offset = selector->GetWindowOffset();
        click({item.x1 + offset.x, item.y1 + offset.y, item.x2 + offset.x, item.y2 + offset.y});
        ASSERT_EQ(Plugin->CurrentActivePresetIndex, step.Preset);
        EXPECT_EQ(Plugin->GetParameter(fast) >= 0.5, expected);
        YButton* button = fastButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->IsSwitched(), expected);
        if (step.Preset == 5)
        {
            YBitmap* painted = System->GetWindowBitmap(top);
            ASSERT_NE(painted, nullptr);
            painted->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_active_presets_fast.png").c_str());
        }
        if (step.SwitchWithTheButton)
        {
            click(button->GetRectInWindow());
            EXPECT_EQ(Plugin->GetParameter(fast) >= 0.5, !expected);
            ASSERT_NE(fastButton(), nullptr);
            EXPECT_EQ(fastButton()->IsSwitched(), !expected);
        }
    }

    // The host switches the multiparameter (its automation, or a value it sends back): the
    // button and the knob follow, and so do the rotors.
    YMultiParameter& first = Plugin->GetMultiParameter(0);
    YMultiParameter& second = Plugin->GetMultiParameter(1);
    ASSERT_NE(first.ValueAdapter, nullptr);
    ASSERT_NE(second.ValueAdapter, nullptr);
    for (const double value : {1.0, 0.0, 1.0})
    {
        SCOPED_TRACE(value);
        Plugin->SetParameter(first.ValueAdapter->FirstIndex, false, value);
        Plugin->SetParameter(second.ValueAdapter->FirstIndex, false, 0.25 + value / 2);
        run();
        EXPECT_EQ(Plugin->GetParameter(fast) >= 0.5, value >= 0.5);
        ASSERT_NE(fastButton(), nullptr);
        EXPECT_EQ(fastButton()->IsSwitched(), value >= 0.5);
        YKnob* knob = pages.GetEditors()->GetKnob(1);
        ASSERT_NE(knob, nullptr);
        EXPECT_NEAR(knob->GetValue()->Get01(), 0.25 + value / 2, 1e-9);
    }
    YBitmap* painted = System->GetWindowBitmap(top);
    ASSERT_NE(painted, nullptr);
    painted->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_active_presets_host.png").c_str());

    // The rotors switched by something else: the host's "Slow/fast switch", the modulation wheel
    // through the effect's own switch and the first controller slot, and through the effect's
    // switch alone. The button shows them, and its click turns them from there.
    struct Other
    {
        const char* Name;
        std::function<void(bool)> Switch;
    };
    const auto wheel = [&](bool on) {
        RenderStereo(*Plugin, silence, silence, 256, {{0, {0xB0, 1, uint8_t(on ? 127 : 0)}}});
    };
    const Other others[] = {
        {"host", [&](bool on) { Plugin->SetParameter(fast, false, on ? 1.0 : 0.0); }},
        {"modulation wheel", wheel},
        {"effect's wheel switch",
         [&](bool on)
         {
             Plugin->ControllersEnabled = false;
             wheel(on);
             Plugin->ControllersEnabled = true;
         }},
    };
    for (const Other& other : others)
    {
        SCOPED_TRACE(other.Name);
        for (const bool on : {false, true, false})
        {
            SCOPED_TRACE(on);
            other.Switch(on);
            run();
            EXPECT_EQ(Plugin->GetParameter(fast) >= 0.5, on);
            ASSERT_NE(fastButton(), nullptr);
            EXPECT_EQ(fastButton()->IsSwitched(), on);
            EXPECT_EQ(first.IsSwitchShownOn(), on);
        }
        // Fast now; a click on the button slows the rotors.
        other.Switch(true);
        run();
        click(fastButton()->GetRectInWindow());
        EXPECT_LT(Plugin->GetParameter(fast), 0.5);
        EXPECT_FALSE(fastButton()->IsSwitched());
    }
}

TEST_F(YPluginEditorPresetsTest, EachModeOfTheActivePresetsPagesKeepsItsOwnEditorSize)
{
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresetsFromFile = true;
    Plugin->ActivePresets.Clear();
    for (const char* name : {"Soft", "Hard"})
        Plugin->ActivePresets.Append(YStringPair{YString(name), YString()});
    Plugin->EditMode = true;
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    YControl* top = Editor().GetControl();
    YControl* editorPage = top->FindControl("ActivePresetsEditor");
    YControl* selectorPage = top->FindControl("ActivePresets");
    ASSERT_NE(editorPage, nullptr);
    ASSERT_NE(selectorPage, nullptr);
    EXPECT_TRUE(editorPage->GetFlag(YFlagVisible));
    EXPECT_FALSE(selectorPage->GetFlag(YFlagVisible));
    // The rest of the editor is on the editor page.
    EXPECT_EQ(editorPage->FindControl("MainPluginParameters"), Editor().GetParameters());

    int width = 0, height = 0;
    Plugin->GetEditor()->GetMinimalSize(width, height);
    const YSize minimal{width, height};
    const YSize edit{minimal.x + 100, minimal.y + 60};
    Plugin->GetEditor()->SetSize(edit.x, edit.y);

    // To the selector page: it keeps the editor's size until it has one of its own, though never
    // below what the page needs (with the meters beside the multiparameters).
    Click("EditButton");
    EXPECT_FALSE(Plugin->EditMode);
    EXPECT_TRUE(selectorPage->GetFlag(YFlagVisible));
    EXPECT_FALSE(editorPage->GetFlag(YFlagVisible));
    Plugin->GetEditor()->GetMinimalSize(width, height);
    EXPECT_EQ(top->GetSize(), (YSize{std::max(edit.x, width), std::max(edit.y, height)}));
    const YSize selector{width + 40, height + 20};
    Plugin->GetEditor()->SetSize(selector.x, selector.y);

    // Each mode comes back at its own size; the sizes are kept with the plug-in.
    for (const bool on : {true, false, true})
    {
        Click("EditButton");
        EXPECT_EQ(Plugin->EditMode, on);
        EXPECT_EQ(editorPage->GetFlag(YFlagVisible), on);
        EXPECT_EQ(top->GetSize(), on ? edit : selector);
        Plugin->GetEditor()->GetSize(width, height);
        EXPECT_EQ((YSize{width, height}), on ? edit : selector);
    }
    EXPECT_EQ(Plugin->EditorSize.x, edit.x);
    EXPECT_EQ(Plugin->EditorSizeEasy.y, selector.y);

    // A load that leaves the edit mode: the plug-in timer shows the selector page.
    Plugin->EditMode = false;
    Plugin->OnTimer();
    EXPECT_TRUE(selectorPage->GetFlag(YFlagVisible));
    EXPECT_EQ(top->GetSize(), selector);
    // Rebuilt, the editor shows the same page.
    ASSERT_TRUE(Plugin->RecreateEditor());
    EXPECT_TRUE(top->FindControl("ActivePresets")->GetFlag(YFlagVisible));
    EXPECT_FALSE(top->FindControl("ActivePresetsEditor")->GetFlag(YFlagVisible));
}

namespace
{
// The right panel of the editor's tree.
YCollapsableContainer* RightPanelOf(YControl* top)
{
    return dynamic_cast<YCollapsableContainer*>(top->FindControl("RightPanel"));
}

// A click on the right panel's fold button, as the user makes it; posted events delivered.
void ClickFoldButton(YWindowSystemOffscreen& system, YControl* top)
{
    YCollapsableContainer* right = RightPanelOf(top);
    ASSERT_NE(right, nullptr);
    const YRect rect = right->GetButton()->GetRectInWindow();
    ASSERT_FALSE(rect.IsEmpty());
    const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
    system.InjectMouse(top, YMsgLeftDown, x, y);
    system.InjectMouse(top, YMsgLeftUp, x, y);
    YEventProcessor::GetGlobal().ProcessEvents();
    system.Pump();
}

std::vector<char> SavedState(YAudioPlugin& plugin)
{
    YMemoryStream stream;
    plugin.SaveState(stream);
    const char* data = static_cast<const char*>(stream.GetBuffer().GetData());
    return std::vector<char>(data, data + stream.GetSize());
}
} // namespace

TEST_F(YPluginEditorTest, TheRightPanelFoldsBesideTheParametersAndItsStateTravelsWithTheStoredState)
{
    // In the splitter's two columns and in a row without it: the product opens with the right
    // panel folded; a click unfolds it beside the parameters and grows the window, another folds
    // it and gives the width back. The state stored meanwhile opens another instance's editor so.
    for (const bool splitter : {true, false})
    {
        SCOPED_TRACE(splitter ? "splitter" : "row");
        Plugin = MakeProductPlugin(44100.0);
        Plugin->SetHostAdapter(&Host);
        Plugin->UseLeftRightSplitter = splitter;
        EXPECT_TRUE(Plugin->CollapsedRightPanel);
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        YControl* top = Editor().GetControl();
        System->Pump();
        YCollapsableContainer* right = RightPanelOf(top);
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(top->FindControl("LeftRightSplitter") != nullptr, splitter);
        YControl* meters = top->FindControl("Meters");
        YControl* modulation = top->FindControl("MultiLFOContainer");
        ASSERT_NE(meters, nullptr);
        ASSERT_NE(modulation, nullptr);
        // Folded: the meters and the modulation hidden.
        EXPECT_TRUE(right->IsFolded());
        EXPECT_FALSE(meters->IsVisible());
        EXPECT_FALSE(modulation->IsVisible());
        const YSize folded = top->GetSize();
        EXPECT_EQ(folded, (YSize{std::max(top->GetMinimalSize().x, int(YPluginEditor::DefaultWidth)),
                                 YPluginEditor::DefaultHeight}));
        const std::vector<char> foldedState = SavedState(*Plugin);

        // Unfolded: beside the parameters, the meters upright; the host hears the new size.
        Host.Sizes.clear();
        ClickFoldButton(*System, top);
        EXPECT_FALSE(Plugin->CollapsedRightPanel);
        right = RightPanelOf(top);
        EXPECT_FALSE(right->IsFolded());
        ASSERT_TRUE(meters->IsVisible());
        EXPECT_TRUE(modulation->IsVisible());
        const YRect parameters = top->FindControl("ParametersView")->GetRectInWindow();
        EXPECT_LT(parameters.x2, meters->GetRectInWindow().x1);
        EXPECT_LT(parameters.x2, modulation->GetRectInWindow().x1);
        EXPECT_GE(meters->GetRectInWindow().GetHeight(), YPluginEditor::MetersHeight - 20);
        const YSize unfolded = top->GetSize();
        EXPECT_GE(unfolded.x, folded.x);
        EXPECT_EQ(unfolded.y, folded.y);
        EXPECT_GE(unfolded.x, top->GetMinimalSize().x);
        if (!(unfolded == folded))
        {
            ASSERT_FALSE(Host.Sizes.empty());
            EXPECT_EQ(Host.Sizes.back(), std::make_pair(unfolded.x, unfolded.y));
        }
        int width = 0, height = 0;
        Plugin->GetEditor()->GetSize(width, height);
        EXPECT_EQ((YSize{width, height}), unfolded);
        EXPECT_NE(StateText(*Plugin).find("CollapsedRightPanel=\"0\""), std::string::npos);
        const std::vector<char> unfoldedState = SavedState(*Plugin);
        // A rebuild keeps it unfolded.
        ASSERT_TRUE(Plugin->RecreateEditor());
        System->Pump();
        EXPECT_FALSE(RightPanelOf(top)->IsFolded());
        EXPECT_TRUE(top->FindControl("Meters")->IsVisible());

        // Folded again: the window gives back what it grew by; the state holds no attribute.
        Host.Sizes.clear();
        ClickFoldButton(*System, top);
        EXPECT_TRUE(Plugin->CollapsedRightPanel);
        EXPECT_TRUE(RightPanelOf(top)->IsFolded());
        EXPECT_FALSE(top->FindControl("Meters")->IsVisible());
        EXPECT_EQ(top->GetSize(), folded);
        EXPECT_EQ(StateText(*Plugin).find("CollapsedRightPanel"), std::string::npos);
        Plugin->CloseEditor();

        // The stored states open another instance's editor folded or unfolded.
        for (const auto& [state, wantFolded] :
             {std::pair<const std::vector<char>&, bool>{unfoldedState, false}, {foldedState, true}})
        {
            auto other = MakeProductPlugin(44100.0);
            other->UseLeftRightSplitter = splitter;
            other->CollapsedRightPanel = !wantFolded;
            ASSERT_TRUE(other->LoadState(state.data(), int64_t(state.size())));
            EXPECT_EQ(other->CollapsedRightPanel, wantFolded);
            ASSERT_TRUE(other->OpenEditor(nullptr));
            YControl* otherTop = static_cast<YPluginEditor*>(other->GetEditor())->GetControl();
            System->Pump();
            EXPECT_EQ(RightPanelOf(otherTop)->IsFolded(), wantFolded);
            EXPECT_EQ(otherTop->FindControl("Meters")->IsVisible(), !wantFolded);
            other->CloseEditor();
        }
        Plugin.reset();
    }
}

// F1 shows the help of the control under the pointer: a parameter's bar after a click on it
// (which gives it the keyboard), and one only pointed at, in every editor mode.
TEST_F(YPluginEditorTest, F1OverAParameterShowsThatParametersHelp)
{
    std::vector<std::string> shown;
    Windows->HelpViewer = [&](const YString& document, YControl*, const YString&)
    {
        shown.push_back(document.ToStdString());
        return false;
    };
    for (const YEditorMode mode : {YEditorMode::Sliders, YEditorMode::Knobs, YEditorMode::Buttons})
    {
        SCOPED_TRACE(int(mode));
        YWindows::EditorMode = mode;
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        ASSERT_TRUE(Plugin->RecreateEditor());
        YControl* top = Editor().GetControl();
        top->ShowWindow();
        System->Pump();
        for (const bool clicked : {true, false})
            for (const char* id : {"Gain", "Width"})
            {
                SCOPED_TRACE(std::string(id) + (clicked ? " clicked" : " pointed at"));
                YControl* control = Editor().GetParameters()->GetControl(DefinitionIndex(id));
                ASSERT_NE(control, nullptr);
                const YRect rect = control->GetRectInWindow();
                const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
                if (clicked)
                {
                    System->InjectMouse(top, YMsgLeftDown, x, y);
                    System->InjectMouse(top, YMsgLeftUp, x, y);
                }
                System->InjectMouse(top, YMsgMouseMove, x, y);
                shown.clear();
                System->InjectKey(top, YKeyF1);
                YEventProcessor::GetGlobal().ProcessEvents();
                ASSERT_EQ(shown.size(), 1u);
                const std::string name = Definition(id).Name.ToStdString();
                EXPECT_NE(shown[0].find("<name>" + name), std::string::npos) << shown[0].substr(0, 400);
            }
        Plugin->CloseEditor();
    }
    YWindows::EditorMode = YEditorMode::Buttons;
}
