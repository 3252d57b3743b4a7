/*
 * Keeps one process-wide table of opener functions, one slot per window kind, and opens windows
 * through it. Set and Get range-check the kind before touching the table. Open calls the
 * registered opener; without one it shows the "not available" text through the framework's message
 * viewer. A YException from either path becomes an error dialog over the editor's window, and Open
 * then answers null.
 */
#include "editor/toolbar/YPluginWindowOpeners.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindows.h"

#include <array>

namespace
{

std::array<YPluginWindowOpeners::Opener, size_t(YPluginWindowKind::Count)>& WindowOpenerTable()
{
    // Built on first use and value-initialised, so every slot starts null, which Open treats as
    // "no opener".
    static std::array<YPluginWindowOpeners::Opener, size_t(YPluginWindowKind::Count)> table{};
    return table;
}

size_t WindowOpenerSlot(YPluginWindowKind kind)
{
    const int slot = int(kind);
    // Count itself and any value cast from outside the enum throw, so the table is never indexed
    // out of range; for example Count, which is 7, fails here.
    if (slot < 0 || slot >= int(YPluginWindowKind::Count))
        throw YException("Unknown kind of plug-in window.");
    return size_t(slot);
}

} // namespace

void YPluginWindowOpeners::Set(YPluginWindowKind kind, Opener opener)
{
    WindowOpenerTable()[WindowOpenerSlot(kind)] = opener;
}

YPluginWindowOpeners::Opener YPluginWindowOpeners::Get(YPluginWindowKind kind)
{
    return WindowOpenerTable()[WindowOpenerSlot(kind)];
}

YString YPluginWindowOpeners::GetTitle(YPluginWindowKind kind)
{
    switch (kind)
    {
        case YPluginWindowKind::ChannelModeMenu: return "channel mode menu";
        case YPluginWindowKind::MIDISettings: return "MIDI settings window";
        case YPluginWindowKind::SettingsMenu: return "settings menu";
        case YPluginWindowKind::Presets: return "presets window";
        case YPluginWindowKind::ModulatorEditor: return "modulator editor";
        case YPluginWindowKind::MultiParameterEditor: return "multiparameter editor";
        case YPluginWindowKind::ArpeggiatorEditor: return "arpeggiator editor";
        default: return "window";
    }
}

YString YPluginWindowOpeners::GetNotAvailableText(YPluginWindowKind kind)
{
    return "The " + GetTitle(kind) + " is not available in this version.";
}

YControl* YPluginWindowOpeners::Open(YPluginWindowKind kind, YAudioEffectPluginToAudioPluginAdapter& plugin,
                                     YControl* editor, int index, bool toggle)
{
    YWindows* windows = YWindows::Get();
    // Without an editor the message or error has no owner window.
    YControl* parent = editor != nullptr ? editor->GetWindow() : nullptr;
    try
    {
        // Get throws for an unknown kind too, and the catch below shows that as an error.
        if (Opener opener = Get(kind))
            return opener(plugin, editor, index, toggle);
        // Without a message viewer nothing shows, and the answer is still null.
        if (windows != nullptr && windows->MessageViewer)
            windows->MessageViewer(GetNotAvailableText(kind), parent, YString());
    }
    catch (const YException& failure)
    {
        ShowErrorDialog(failure.GetMessage(), parent, YString());
    }
    return nullptr;
}
