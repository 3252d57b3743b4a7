/*
 * Offers the editor's look through a "style" caption button: clicking it builds a fresh menu, and
 * the chosen row arrives through the menu's close event rather than a modal loop. A chosen editor
 * mode is saved with the style configuration. "Random style" builds an XML document with a style
 * from the styles folder, a colour scheme and the next editor mode, writes it to the style
 * settings and applies it to the default style. Either command then posts RebuildEvent, whose
 * handler recreates the plug-in's editor once the click has been handled.
 */
#include "editor/shell/YPluginStyleMenu.h"

#include "foundation/core/YGuarded.h"
#include "foundation/events/YEventProcessor.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindows.h"
#include "gui/standard/YMenu.h"
#include "gui/styles/YBaseStyle.h"
#include "plugin/base/YAudioPlugin.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

YPluginStyleMenu::YPluginStyleMenu(YAudioPlugin& plugin) : Plugin(plugin)
{
    // The rebuild goes through this event so that OnCommand can post it instead of recreating the
    // editor, which owns this menu, from inside the menu's own close handler.
    RebuildEvent.AddHandler(this, &YPluginStyleMenu::OnRebuild);
}

YPluginStyleMenu::~YPluginStyleMenu()
{
    // Detaches the handlers this target registered before its members, the menu and the event, are
    // destroyed.
    RemoveAllHandlers();
}

void YPluginStyleMenu::Attach(YControl* control)
{
    Parent = control;
    YContent content;
    content.Edit().SetStdIcon(YStdIcon::Style);
    auto* button = new YCaptionButton("style", content,
                                      "<name>Style button</name> chooses how values are edited (sliders, knobs or "
                                      "buttons) or a random style.");
    button->OnClick.AddHandler(this, &YPluginStyleMenu::OnButtonClick);
    control->AddCaptionButton(button);
}

YMenu& YPluginStyleMenu::BuildMenu()
{
    // Assigning the new menu destroys the one from the previous click, so at most one menu exists
    // at a time.
    Menu = std::make_unique<YMenu>(Parent, "StyleMenu");
    Menu->AddItem(std::make_unique<YMenuItem>(YString("Random style"),
                                              YString("Selects a random style with random editor mode."),
                                              int(YStdIcon::Style), int64_t(RandomStyle)));
    Menu->AddSeparator();
    const YString hint = "Chooses how values are edited in every editor.";
    // One row per editor mode, 0 to 2, with ids Sliders + mode, so mode 1 gets id 31 (Knobs). Only
    // the row of the current YWindows::EditorMode gets the checked box.
    for (int mode = 0; mode < 3; ++mode)
    {
        const bool current = int(YWindows::EditorMode) == mode;
        Menu->AddItem(std::make_unique<YMenuItem>(YString(YWindows::GetEditorModeName(YEditorMode(mode))), hint,
                                                  int(current ? YStdIcon::CheckBoxOn : YStdIcon::CheckBoxOff),
                                                  int64_t(Sliders + mode)));
    }
    return *Menu;
}

void YPluginStyleMenu::OnButtonClick(YOnClickParams*)
{
    YGuarded("YPluginStyleMenu::Open",
             [&]
             {
                 // Without a modal loop: the command comes with the menu's close.
                 YMenu& menu = BuildMenu();
                 // The handler is added anew on each click because BuildMenu made a new menu whose
                 // OnClose has no handlers yet.
                 menu.OnClose.AddHandler(this, &YPluginStyleMenu::OnMenuClose);
                 menu.Show(Parent);
             });
}

void YPluginStyleMenu::OnMenuClose(YOnNotifyParams*)
{
    YGuarded("YPluginStyleMenu::Choose",
             [&]
             {
                 // Closing the menu without choosing a row runs no command.
                 if (Menu && Menu->GetChosenItem() != nullptr)
                     OnCommand(Menu->GetResult());
             });
}

YStringList YPluginStyleMenu::ListStyles()
{
    YStringList names;
    YWindows* windows = YWindows::Get();
    // No windows, or a default style that is not a YBaseStyle, gives an empty list.
    auto* style = windows != nullptr ? dynamic_cast<YBaseStyle*>(windows->GetDefaultStyle()) : nullptr;
    if (style == nullptr)
        return names;
    std::vector<std::string> found;
    std::error_code error;
    // The error_code form of the iterator turns a missing or unreadable folder into an empty loop
    // instead of an exception. Only files ending exactly in ".ystyle" count, named by their stem,
    // so "Dark.ystyle" lists as "Dark".
    for (const auto& entry : std::filesystem::directory_iterator(style->GetStylesFolder().ToStdString(), error))
        if (entry.path().extension() == ".ystyle")
            found.push_back(entry.path().stem().string());
    // Sorted by byte order, so upper-case names come before lower-case ones.
    std::sort(found.begin(), found.end());
    for (const std::string& name : found)
        names.Add(YString::InitCopy(name.c_str()));
    return names;
}

void YPluginStyleMenu::ApplyRandomStyle(YXmlItem& document)
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr)
        return;
    // The document is saved first, then its editor mode and settings are applied to the default
    // style, whose definition is loaded before the open windows of that style are updated.
    document.SaveToFile(windows->GetStyleSettingsPath(1), false, "utf-8");
    YWindows::EditorMode = YWindows::ReadEditorMode(document);
    windows->GetDefaultStyle()->LoadSettings(document);
    windows->GetDefaultStyle()->LoadStyleDefinition(windows);
    windows->ActualiseWindowsOfStyle(windows->GetDefaultStyle());
}

void YPluginStyleMenu::OnCommand(int64_t id)
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr)
        return;
    if (id == RandomStyle)
    {
        YXmlItem document("RandomStyle");
        const YStringList styles = ListStyles();
        if (styles.GetCount() > 0)
            document.SetAttribute("Style",
                                  styles[int((YAudioPlugin::NextRandomState() >> 16) & 0x7fff) % styles.GetCount()]);
        // Bits 16 to 18 of a further random state give a colour scheme from 0 to 7.
        document.SetAttributeInt("ColorScheme", int((YAudioPlugin::NextRandomState() >> 16) & 7));
        document.SetAttributeInt("SetDefaultColors", 1);
        // The mode after the current one, wrapping: mode 2 becomes mode 0.
        document.SetAttribute("EditorMode",
                              YWindows::GetEditorModeName(YEditorMode((int(YWindows::EditorMode) + 1) % 3)));
        ApplyRandomStyle(document);
    }
    else if (id >= Sliders && id <= Buttons)
    {
        // Knobs, id 31, gives mode 1.
        YWindows::EditorMode = YEditorMode(id - Sliders);
        windows->SaveStyleConfiguration(-1);
    }
    else
        return;
    RebuildEvent.PostIfIdle(&YEventProcessor::GetGlobal(), YOnNotifyParams());
}

void YPluginStyleMenu::OnRebuild(YOnNotifyParams*)
{
    Plugin.RecreateEditor();
}
