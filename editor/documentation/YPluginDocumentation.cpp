#include "editor/documentation/YPluginDocumentation.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/YPluginEditor.h"
#include "editor/shell/YPluginStyleMenu.h"
#include "editor/toolbar/YPluginWindowOpeners.h"
#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YPathServices.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YDocumentation.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YProgressWindow.h"
#include "gui/styles/YTexturedStyle.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "streams/files/YFileStream.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <memory>

namespace
{

YControl* DocumentedEditorControl(YAudioEffectPluginToAudioPluginAdapter& plugin)
{
    auto* editor = dynamic_cast<YPluginEditor*>(plugin.GetEditor());
    return editor != nullptr ? editor->GetControl() : nullptr;
}

YString DocumentationPictureName(const YString& folder, int index)
{
    return folder + "/YKestrane" + YString::FromInteger(index, 10, 2, '0') + ".png";
}

} // namespace

YString YPluginDocumentation::EditorModeOfStyle(const YString& style)
{
    for (const char* name : {"Minimalistic", "Woody"})
        if (style.EqualsNoCase(name))
            return "Buttons";
    for (const char* name : {"Levitation", "Marbler"})
        if (style.EqualsNoCase(name))
            return "Sliders";
    return "Knobs";
}

void YPluginDocumentation::MakeStyleDocument(const YString& style, YXmlItem& document)
{
    document.SetName("RandomStyle");
    document.SetAttribute("Style", style);
    document.SetAttributeInt("ColorScheme", 3);
    document.SetAttributeInt("SetDefaultColors", 1);
    document.SetAttribute("ResizeX", "1");
    document.SetAttribute("ResizeY", "1");
    document.SetAttribute("EditorMode", EditorModeOfStyle(style));
}

void YPluginDocumentation::OrderShortSet(YStringList& styles)
{
    const auto toFront = [&styles](const char* name) { styles.MoveItem(std::max(styles.FindNoCase(name), 0), 0); };
    if (styles.GetCount() == 0)
        return;
    toFront("Vintage");
    if (((YRandomState::Next() >> 16) & 1) != 0)
        toFront("Ironic");
    if (((YRandomState::Next() >> 16) & 1) != 0)
        toFront("Futuristic");
    toFront("Ozone");
}

std::vector<YString> YPluginDocumentation::TakeScreenshots(YAudioEffectPluginToAudioPluginAdapter& plugin,
                                                           const YStringList& styles, const YString& folder)
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr || windows->GetWindowSystem() == nullptr)
        throw YException("The screenshots need the window system.");
    CreatePath(folder);
    // The user's own style settings, put back afterwards.
    const YString settingsPath = windows->GetStyleSettingsPath(1);
    YXmlItem previous("RandomStyle");
    bool hadSettings = false;
    try
    {
        hadSettings = PathExists(settingsPath) && previous.LoadFromFile(settingsPath);
    }
    catch (const YException&)
    {
    }
    if (!hadSettings)
    {
        const auto* textured = dynamic_cast<YTexturedStyle*>(windows->GetDefaultStyle());
        MakeStyleDocument(textured != nullptr ? textured->GetStyleName() : YString("Base"), previous);
        previous.SetAttribute("EditorMode", YWindows::GetEditorModeName(YWindows::EditorMode));
    }

    YPluginStyleMenu styleMenu(plugin);
    // With an edit mode each style is shown in both, alternating from the current one.
    const bool editMode = plugin.EditMode;
    const int perStyle = plugin.ActivePresetsAvailable ? 2 : 1;
    std::vector<std::unique_ptr<YBitmap>> pictures;
    const auto restore = [&]
    {
        plugin.EditMode = editMode;
        styleMenu.ApplyRandomStyle(previous);
        plugin.RecreateEditor();
    };
    try
    {
        bool shownMode = editMode;
        for (int i = 0; i < styles.GetCount(); ++i)
            for (int k = 0; k < perStyle; ++k)
            {
                YXmlItem document;
                MakeStyleDocument(styles[i], document);
                if (perStyle == 2)
                {
                    document.SetAttributeInt("EditMode", shownMode ? 1 : 0);
                    plugin.EditMode = shownMode;
                    shownMode = !shownMode;
                }
                styleMenu.ApplyRandomStyle(document);
                if (!plugin.RecreateEditor())
                    throw YException("The editor could not be built for its picture.");
                YControl* top = DocumentedEditorControl(plugin);
                if (top == nullptr)
                    throw YException("The editor could not be built for its picture.");
                auto picture = std::make_unique<YBitmap>();
                windows->GetWindowSystem()->UpdateWindow(top);
                if (!windows->GetWindowSystem()->GetScreenShot(top, picture.get()))
                    throw YException("The editor's picture could not be taken.");
                pictures.push_back(std::move(picture));
            }
    }
    catch (...)
    {
        restore();
        throw;
    }
    restore();
    std::vector<YString> written;
    {
        YString title("Saving screenshots");
        YProgressWindow progress(YContent(), nullptr, false, 1, title, 0.0, double(pictures.size()), 0.0);
        progress.ShowModeless();
        for (const std::unique_ptr<YBitmap>& picture : pictures)
        {
            const YString path = DocumentationPictureName(folder, int(written.size()));
            picture->SavePNG(path);
            written.push_back(path);
            progress.SetStepProgress(0, 1.0);
        }
    }
    if (!hadSettings && PathExists(settingsPath))
        YFile::Delete(settingsPath);
    return written;
}

std::vector<YString> YPluginDocumentation::WriteDocumentation(YAudioEffectPluginToAudioPluginAdapter& plugin,
                                                              const YString& folder)
{
    YControl* top = DocumentedEditorControl(plugin);
    if (top == nullptr)
        throw YException("The editor is not built.");
    std::vector<YString> pages;
    pages.push_back(YDocumentation::GenerateIndex(top, folder));
    // The windows of the other parts, each on a page of its own.
    for (YPluginWindowKind kind :
         {YPluginWindowKind::Presets, YPluginWindowKind::ModulatorEditor, YPluginWindowKind::ArpeggiatorEditor,
          YPluginWindowKind::MultiParameterEditor, YPluginWindowKind::MIDISettings})
    {
        if (YPluginWindowOpeners::Get(kind) == nullptr)
            continue;
        YControl* window = YPluginWindowOpeners::Open(kind, plugin, top, 0, false);
        if (window == nullptr)
            continue;
        YString title = YPluginWindowOpeners::GetTitle(kind);
        title.ReplaceNoCase(" ", "_");
        pages.push_back(YDocumentation::GenerateIndex(window, folder + "/" + title));
        window->HideWindow();
    }
    return pages;
}

// ---- The run from the GUI settings ----

YPluginDocumentationTimer::YPluginDocumentationTimer(YAudioEffectPluginToAudioPluginAdapter& plugin) : Plugin(plugin) {}

YPluginDocumentationTimer::~YPluginDocumentationTimer()
{
    StopTimer();
    if (HoldingMutex && PathExists(GetMutexPath()))
        YFile::Delete(GetMutexPath());
}

// The maker's user data folder, also without a module.
YString YPluginDocumentationTimer::GetMutexPath()
{
    YModule* module = YGetModule();
    return module != nullptr ? module->GetDataPath_File_User("!MUTEX.txt", false)
                             : GetSpecialFolderPath(YFolderUserData) + "/!MUTEX.txt";
}

YString YPluginDocumentationTimer::GetScreenshotFolder()
{
    YModule* module = YGetModule();
    return (module != nullptr ? module->GetDataPath_User("SCREENSHOTS", false)
                              : GetSpecialFolderPath(YFolderUserData) + "/SCREENSHOTS") +
           "/YKestrane";
}

YString YPluginDocumentationTimer::GetDocumentationFolder()
{
    YModule* module = YGetModule();
    return (module != nullptr ? module->GetDataPath_User("Documentations", false)
                              : GetSpecialFolderPath(YFolderUserData) + "/Documentations") +
           "/YKestrane";
}

void YPluginDocumentationTimer::Start()
{
    if (Started || !YWindows::DocumentationMode || !(YWindows::GenerateScreenshots || YWindows::GenerateDocumentation))
        return;
    Started = true;
    StartTimer(FirstDelayMs);
}

void YPluginDocumentationTimer::OnTimer()
{
    // One run at a time on this machine.
    const YString mutex = GetMutexPath();
    if (!HoldingMutex)
    {
        try
        {
            if (PathExists(mutex))
            {
                StartTimer(MutexRetryMs);
                return;
            }
            YFileStream(mutex, YFileStream::FlagWrite | YFileStream::FlagCreate).Close();
            HoldingMutex = true;
        }
        catch (const YException&)
        {
            StartTimer(MutexRetryMs);
            return;
        }
    }
    StopTimer();
    YControl* top = DocumentedEditorControl(Plugin);
    try
    {
        if (YWindows::GenerateScreenshots)
        {
            YWindows::GenerateScreenshots = false;
            YStringList styles = YPluginStyleMenu::ListStyles();
            YPluginDocumentation::OrderShortSet(styles);
            YPluginDocumentation::TakeScreenshots(Plugin, styles, GetScreenshotFolder());
        }
    }
    catch (const YException& failure)
    {
        ShowErrorDialog(failure.GetMessage(), top, YString());
    }
    try
    {
        if (YWindows::GenerateDocumentation)
        {
            YWindows::GenerateDocumentation = false;
            YPluginDocumentation::WriteDocumentation(Plugin, GetDocumentationFolder());
        }
    }
    catch (const YException& failure)
    {
        ShowErrorDialog(failure.GetMessage(), DocumentedEditorControl(Plugin), YString());
    }
    try
    {
        YFile::Delete(mutex);
    }
    catch (const YException&)
    {
    }
    HoldingMutex = false;
    Finished = true;
}
