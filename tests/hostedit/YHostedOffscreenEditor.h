// The product's editor over the offscreen window system, with the style, fonts and style settings
// the plug-in paints with in a host's window: the hosted tests measure on it where the controls
// are. It owns the window system and the plug-in; its destructor closes the editor and takes back
// what the constructor registered, so that the next copy starts afresh.
#pragma once

#include "../core/YCoreTestSupport.h"

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "editor/YPluginEditor.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindows.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "gui/standard/YKnob.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <memory>

// The style settings a host's editor starts from when the user has stored none: the plug-in's own
// defaults.
inline void SetProductStyleDefaults(YXmlItem& settings)
{
    YQuorvaneAudioEffectPlugin defaults;
    for (const YAttribute* attribute : defaults.GetDefaultStyleConfiguration()->GetAttributes())
        settings.SetAttribute(attribute->Name, attribute->Value);
}

class YHostedOffscreenEditor
{
public:
    // Opens the editor of a new plug-in at the sample rate; Editor stays null when it did not open.
    explicit YHostedOffscreenEditor(double sampleRate)
    {
        auto system = std::make_unique<YWindowSystemOffscreen>();
        Offscreen = system.get();
        Windows = std::make_unique<YWindows>(std::move(system));
        auto style = std::make_unique<YTexturedStyle>();
        style->SetStylesFolder(YString(YK_DATA_DIRS "/Quorvane/YTexturedStyles"));
        YXmlItem settings("StyleConfiguration");
        SetProductStyleDefaults(settings);
        style->LoadSettings(settings);
        style->LoadStyleDefinition(Windows.get());
        Windows->SetDefaultStyle(std::move(style));
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(sampleRate);
        if (Plugin && Plugin->OpenEditor(nullptr))
            Editor = static_cast<YPluginEditor*>(Plugin->GetEditor());
    }
    ~YHostedOffscreenEditor()
    {
        if (Editor != nullptr)
            Plugin->CloseEditor();
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
    }
    YHostedOffscreenEditor(const YHostedOffscreenEditor&) = delete;
    YHostedOffscreenEditor& operator=(const YHostedOffscreenEditor&) = delete;

    // The editor's window, null when the editor did not open.
    YControl* GetTop() const { return Editor != nullptr ? Editor->GetControl() : nullptr; }
    void Pump() { Offscreen->Pump(); }
    // The editor at a host view's size, laid out and painted; false when the editor did not open.
    bool SetSize(const YSize& size)
    {
        if (Editor == nullptr)
            return false;
        Editor->SetSize(size.x, size.y);
        Pump();
        return true;
    }
    // A click of the left button at the centre of a rectangle of the window, then the pump.
    void Click(YControl* window, const YRect& rect)
    {
        const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
        Offscreen->InjectMouse(window, YMsgLeftDown, x, y);
        Offscreen->InjectMouse(window, YMsgLeftUp, x, y);
        Offscreen->Pump();
    }
    // Unfolds the right panel with a click on its fold button, as the product opens with it
    // folded: the button's rectangle before the click, empty without one. The editor then takes
    // at most the screen's width, as on a screen narrower than the unfolded editor.
    YRect UnfoldRightPanel(int screenWidth)
    {
        YControl* top = GetTop();
        YControl* right = top != nullptr ? top->FindControl("RightPanel") : nullptr;
        YControl* fold = right != nullptr ? right->FindControl("Collapse") : nullptr;
        if (fold == nullptr)
            return {};
        const YRect rect = fold->GetRectInWindow();
        Click(top, rect);
        if (screenWidth > 0 && top->GetSize().x > screenWidth)
        {
            Editor->SetSize(screenWidth, top->GetSize().y);
            Pump();
        }
        return rect;
    }
    // Where a drag on a value control takes it: left of a knob's centre, else left of the value's
    // text, where every editor mode drags.
    static YSize Grip(YControl* control)
    {
        const YRect rect = control->GetRectInWindow();
        const int x = dynamic_cast<YKnob*>(control) != nullptr ? rect.x1 + 4 : rect.x1 + (rect.x2 - rect.x1) / 5;
        return {x, (rect.y1 + rect.y2) / 2};
    }
    // A caption slot of a control in window coordinates; empty (right edge left of the left one)
    // where the control has no such slot.
    static YRect CaptionSlot(YControl* control, int slot)
    {
        const YRect rect = control->GetStyle()->GetCaptionSlotRect(control, slot);
        if (rect.x2 <= rect.x1)
            return {0, 0, -1, -1};
        const YSize offset = control->GetWindowOffset();
        return {rect.x1 + offset.x, rect.y1 + offset.y, rect.x2 + offset.x, rect.y2 + offset.y};
    }

    std::unique_ptr<YWindows> Windows;
    YWindowSystemOffscreen* Offscreen = nullptr;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
    YPluginEditor* Editor = nullptr;
};
