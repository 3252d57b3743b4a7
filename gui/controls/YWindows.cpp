/*
 * Keeps the process's single GUI object: it registers itself as the global instance on
 * construction, owns the window system and the default style, and tracks the top-level windows and
 * invalidators. CreateInstance builds it, and Initialize installs the dialogs, then the window
 * system, then the style, whose loading prepares the windows through the system. The style
 * configuration comes from a per-plugin or a shared settings file merged with the plug-in's
 * defaults, while the GPU file holds the GPU, keyboard and documentation switches. A timer pass
 * processes the invalidators and flushes each window's invalid region, and
 * EnsureWindowFitsTheScreen shrinks the look step by step until a window fits the desktop.
 */
#include "gui/controls/YWindows.h"

#include "foundation/core/YException.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YPathServices.h"
#include "module/YModule.h"
#include "streams/xml/YXmlItem.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/threads/YLockGuard.h"
#include "foundation/threads/YMainThread.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlInvalidator.h"
#include "gui/controls/YDocumentation.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YHelp.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindowsModule.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/graphs/YMIDIResetProcessorEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"
#include "gui/styles/YTexturedStyle.h"

#include <algorithm>

namespace
{

// The constructed instance that Get returns; both constructors throw while it is set, and only
// that instance's destructor clears it.
YWindows* Installed = nullptr;

// Indexed by YEditorMode's value: ReadEditorMode casts the matching index back to a mode, and
// GetEditorModeName indexes by it.
const char* const EditorModeNames[] = {"Sliders", "Knobs", "Buttons"};

// A file directly in the user's product data folder.
YString UserDataFile(const char* name)
{
    // For example, GPU.xml gives the user data folder followed by /GPU.xml; this is used when no
    // module supplies a path.
    YString path = GetSpecialFolderPath(YFolderUserData);
    path += "/";
    path += name;
    return path;
}

// The low 8 bits of a decimal attribute, as a flag.
bool ReadFlag(const YXmlItem& item, const char* name, bool value)
{
    const YAttribute* attribute = item.FindAttribute(name);
    // The value is parsed as base 10 and masked, so 256 reads as false and 257 as true; a missing
    // attribute yields the given default.
    return attribute ? (attribute->Value.ToInteger(10) & 0xFF) != 0 : value;
}

// The smaller of the style's resize factors, a missing one counting as 1.
double ReadResizeFactor(const YXmlItem& item)
{
    double r = 1e300;
    // Example: ResizeX 2.0 with ResizeY 1.6 gives 1.6, while ResizeX 2.0 alone gives 1.0, because
    // the missing Y counts as 1.
    for (const char* name : {"ResizeX", "ResizeY"})
    {
        const YAttribute* attribute = item.FindAttribute(name);
        r = std::min(r, attribute ? attribute->Value.ToDouble() : 1.0);
    }
    return r + 1e-20;
}

// The style wizard when none is installed: it offers to keep the current look (Ok) or not.
std::unique_ptr<YControl> MakePlainStyleWizard()
{
    auto wizard =
        std::make_unique<YWindow>(nullptr, "StyleWizard", YTranslateMessage("User interface configuration wizard"));
    // Turns off automatic saving of the wizard's state.
    wizard->SetFlag(YFlagAutoSaveState, false);
    YLayoutBottom* buttons = new YLayoutBottom(wizard.get());
    YLayoutVertical* client = new YLayoutVertical(wizard.get());
    // Ok and Cancel go into the bottom layout and the explanation into the vertical client layout,
    // all created with the wizard as parent.
    buttons->AddControl(new YButton(wizard.get(), "Ok", 0));
    buttons->AddControl(new YButton(wizard.get(), "Cancel", 1));
    client->AddControl(
        new YStatic(wizard.get(), "Info",
                    YContent(YStringFormatter(YTranslateMessage(
                                 "The user interface is set up with the current style. Choose Ok to keep it; the "
                                 "style can be changed later in the settings.")),
                             9)));
    return wizard;
}

} // namespace

// Process-wide settings shared by every instance; ReadGPUSettings overwrites GPUMode,
// GPUModeChosen and the documentation flags from GPU.xml, and EditorMode follows the style
// configuration.
int YWindows::GPUMode = 1;
bool YWindows::GPUModeChosen = false;
bool YWindows::DocumentationMode = false;
bool YWindows::GenerateScreenshots = false;
bool YWindows::GenerateDocumentation = false;
YEditorMode YWindows::EditorMode = YEditorMode::Buttons;
bool YWindows::PerPluginStyleSettings = true;
bool YWindows::FirstRunStyleWizard = false;
// Used only when no window system or wizard is passed in; with an empty factory, SetWindowSystem
// throws and the plain wizard is built.
std::function<std::unique_ptr<YWindowSystem>()> YWindows::WindowSystemFactory;
std::function<std::unique_ptr<YControl>()> YWindows::StyleWizardFactory;

// Unlike the default constructor, takes a ready window system and initializes it at once; the GPU
// file is read before the system is initialized.
YWindows::YWindows(std::unique_ptr<YWindowSystem> system)
    : GuiThread(std::this_thread::get_id()), System(std::move(system)), DefaultStyle(std::make_unique<YStyle>())
{
    if (Installed)
        throw YException("Only one GUI object can exist at a time.");
    Installed = this;
    ReadGPUSettings();
    if (System)
        System->Initialize(this);
}

// Leaves System and DefaultStyle unset; CreateInstance follows it with Initialize, which supplies
// both.
YWindows::YWindows() : GuiThread(std::this_thread::get_id())
{
    if (Installed)
        throw YException("Only one GUI object can exist at a time.");
    Installed = this;
    ReadGPUSettings();
}

YWindows::~YWindows()
{
    // Only the installed instance clears the global and removes the dialogs, so an object that
    // Adopt replaced leaves them in place.
    if (Installed == this)
    {
        Installed = nullptr;
        YUninstallDialogs();
    }
    // The style's native cursors belong to the window system: the style goes first.
    DefaultStyle.reset();
    System.reset();
}

void YWindows::CreateInstance(YModule* module, YXmlItem* defaultConfiguration, std::unique_ptr<YStyle> style,
                              std::unique_ptr<YWindowSystem> windowSystem)
{
    // Does nothing while an instance exists, leaving the module's flag untouched.
    if (Installed)
        return;
    auto* windowsModule = dynamic_cast<YWindowsModule*>(module);
    // The new object is reached afterwards only through Get, since its constructor installs it
    // globally.
    auto* windows = new YWindows();
    try
    {
        windows->Initialize(module, defaultConfiguration, std::move(style), std::move(windowSystem));
        if (windowsModule)
            windowsModule->CreatedGlobalWindows = true;
        // The models' editor seams.
        YEqualizerEditor::RegisterSeam();
        YMIDIResetProcessorEditor::RegisterSeam();
    }
    catch (const YException&)
    {
        // On failure the flag is cleared and the object deleted, and its destructor also clears
        // the global and uninstalls the dialogs before the exception goes on.
        if (windowsModule)
            windowsModule->CreatedGlobalWindows = false;
        delete windows;
        throw;
    }
}

void YWindows::Adopt(YWindows* windows)
{
    // Replaces the global pointer, null included, without deleting or checking the previous one.
    Installed = windows;
}

void YWindows::Initialize(YModule* module, YXmlItem* defaultConfiguration, std::unique_ptr<YStyle> style,
                          std::unique_ptr<YWindowSystem> windowSystem)
{
    Module = module;
    // -1 means no forced cursor; YWaitCursor sets a standard cursor value here and restores -1.
    ForcedCursor = -1;
    YInstallDialogs(*this);
    // The window system comes before the style, because loading a style prepares windows through
    // System and the style's native cursors come from the system.
    SetWindowSystem(std::move(windowSystem));
    SetStyle(std::move(style), defaultConfiguration);
    // LoadStyle sets StyleConfigurationState to -1 when no configuration file could be read, and
    // it clears FirstRunStyleWizard after a successful read, so only a failed read leaves the
    // wizard due.
    if (FirstRunStyleWizard && StyleConfigurationState < 0)
    {
        // The wizard shows with the first editor, where nothing waits for it; the configuration
        // is saved now, so that the next start finds one whatever the wizard's result.
        StyleWizardDue = true;
        SaveStyleConfiguration(-1);
    }
}

void YWindows::SetWindowSystem(std::unique_ptr<YWindowSystem> windowSystem)
{
    // The old system is destroyed before a replacement is made or found.
    System.reset();
    // The factory is consulted only for a null argument; with neither available, the exception
    // leaves System empty.
    if (!windowSystem && WindowSystemFactory)
        windowSystem = WindowSystemFactory();
    if (!windowSystem)
        throw YException("No window system is available.");
    System = std::move(windowSystem);
    System->Initialize(this);
}

void YWindows::SetStyle(std::unique_ptr<YStyle> style, YXmlItem* defaultConfiguration)
{
    try
    {
        // A passed style loads its own definition and skips the configuration files; otherwise the
        // textured style is configured from the files and the defaults.
        if (style)
        {
            DefaultStyle = std::move(style);
            DefaultStyle->LoadStyleDefinition(this);
        }
        else
        {
            DefaultStyle = std::make_unique<YTexturedStyle>();
            LoadStyle(defaultConfiguration);
        }
    }
    catch (const YException&)
    {
        // Any YException from either branch is replaced by this translated installation error;
        // other exceptions pass through.
        YThrowTranslated("Could not load required resources. The software hasn't been installed correctly. Please "
                         "reinstall the software and contact our support if it won't help.");
    }
}

void YWindows::ApplyStyleConfiguration(YXmlItem& item)
{
    // EditorMode is static, so the configuration changes it for the whole process.
    EditorMode = ReadEditorMode(item);
    DefaultStyle->LoadSettings(item);
}

void YWindows::LoadStyle(YXmlItem* defaultConfiguration)
{
    // Windows on the default style are prepared before anything about the style changes.
    PrepareWindowsForStyleChange(nullptr);
    // A style built into the module's resources ignores the configuration files.
    auto* base = dynamic_cast<YBaseStyle*>(DefaultStyle.get());
    // Needs a module, a style derived from YBaseStyle and a resource named ystyle; on this path
    // the configuration state and the first-run flag stay unchanged.
    if (Module && base && Module->GetResources().HasResource("ystyle"))
    {
        auto library = std::make_unique<YResourceLibrary>();
        library->Load(Module->GetResources().GetResource("ystyle").GetStream());
        base->SetResourceLibrary(std::move(library));
        DefaultStyle->LoadStyleDefinition(this);
        return;
    }
    try
    {
        YXmlItem item("StyleConfiguration");
        // LoadStyleConfiguration returns true only when the shared file was read while per-plugin
        // settings are on, so only then are the plug-in's defaults merged; a per-plugin file is
        // used as it is.
        if (LoadStyleConfiguration(item) && defaultConfiguration)
        {
            // The plug-in's defaults override the family's shared file.
            for (const YAttribute* attribute : defaultConfiguration->GetAttributes())
                item.SetAttribute(attribute->Name, attribute->Value);
            // Attributes are overwritten by name, then the defaults' sub-items are copied in.
            item.CopySubItems(*defaultConfiguration, nullptr, 0);
        }
        ApplyStyleConfiguration(item);
        // Reached only after a file was read, so Initialize does not mark the wizard due.
        FirstRunStyleWizard = false;
    }
    catch (const YException&)
    {
        // A missing or unreadable shared file lands here: state -1 records that no configuration
        // was read, and the plug-in's defaults, or an empty item, are applied instead.
        StyleConfigurationState = -1;
        YXmlItem empty("StyleConfiguration");
        ApplyStyleConfiguration(defaultConfiguration ? *defaultConfiguration : empty);
    }
    // Both the read path and the fallback path end by reloading the definition, so the settings
    // take effect.
    DefaultStyle->LoadStyleDefinition(this);
}

bool YWindows::RunStyleWizard(YControl* owner, int perPlugin)
{
    try
    {
        std::unique_ptr<YControl> wizard = MakeStyleWizard();
        // Only a modal result of 1 saves the configuration, to the file chosen by perPlugin.
        if (wizard->ShowModal(owner) != 1)
            return false;
        SaveStyleConfiguration(perPlugin);
        return true;
    }
    catch (const YException& error)
    {
        // Errors from building, showing or saving are shown to the user rather than passed on.
        ShowErrorDialog(error.GetMessage(), owner, YString());
        return false;
    }
}

std::unique_ptr<YControl> YWindows::MakeStyleWizard()
{
    // The factory's wizard is used when a factory is set; a factory that returns null raises the
    // translated error.
    std::unique_ptr<YControl> wizard = StyleWizardFactory ? StyleWizardFactory() : MakePlainStyleWizard();
    if (!wizard)
        throw YException(YTranslateMessage("The style wizard is not available."));
    return wizard;
}

void YWindows::ResetStyleSettings(YXmlItem* defaultConfiguration)
{
    try
    {
        // Only the per-plugin file is deleted, so the reload falls back to the shared file or the
        // defaults; every window of the default style is then refreshed, and failures are ignored.
        YFile::Delete(GetStyleSettingsPath(1));
        if (DefaultStyle)
        {
            LoadStyle(defaultConfiguration);
            ActualiseWindowsOfStyle(DefaultStyle.get());
        }
    }
    catch (const YException&)
    {
    }
}

void YWindows::RefreshCursor()
{
    // Only the window under the pointer updates its cursor, which is how a changed ForcedCursor
    // shows at once.
    if (System)
        if (YControl* window = System->GetWindowUnderCursor())
            window->UpdateCursor();
}

YWindows* YWindows::Get()
{
    return Installed;
}

YStyle* YWindows::GetGlobalDefaultStyle()
{
    // Without an instance, callers get one process-wide, default-constructed style that lives
    // until exit.
    static YStyle fallback;
    return Installed ? Installed->GetDefaultStyle() : &fallback;
}

bool YWindows::IsGuiThread() const
{
    // The main thread moves when a host's run loop takes the main loop over, and back.
    return std::this_thread::get_id() == GuiThread || YMainThread::IsCurrent();
}

void YWindows::SetDefaultStyle(std::unique_ptr<YStyle> style)
{
    DefaultStyle = std::move(style);
}

void YWindows::AddWindow(YControl* window)
{
    // Duplicates are not checked, and RemoveWindow erases only the first match.
    Windows.push_back(window);
}

void YWindows::RemoveWindow(YControl* window)
{
    auto found = std::find(Windows.begin(), Windows.end(), window);
    if (found != Windows.end())
        Windows.erase(found);
}

bool YWindows::HasWindow(YControl* window) const
{
    return std::find(Windows.begin(), Windows.end(), window) != Windows.end();
}

void YWindows::AddInvalidator(YControlInvalidator* invalidator)
{
    // The list is locked here, on removal and in OnTimer, where each invalidator is processed
    // under the same lock.
    YLockGuard hold(InvalidatorsLock);
    Invalidators.push_back(invalidator);
}

void YWindows::RemoveInvalidator(YControlInvalidator* invalidator)
{
    YLockGuard hold(InvalidatorsLock);
    auto found = std::find(Invalidators.begin(), Invalidators.end(), invalidator);
    // Removing an invalidator that was never added, or removing it twice, throws.
    if (found == Invalidators.end())
        throw YException("Index out of range.");
    Invalidators.erase(found);
}

void YWindows::OnTimer()
{
    try
    {
        {
            // Every invalidator is processed before any window flushes its region.
            YLockGuard hold(InvalidatorsLock);
            for (YControlInvalidator* invalidator : Invalidators)
                invalidator->Process();
        }
        // The list is copied because flushing a window may add or remove windows, which would
        // invalidate iterators over Windows.
        std::vector<YControl*> windows = Windows;
        for (YControl* window : windows)
            window->FlushInvalidRegion();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        // Framework exceptions end the pass silently; anything else is reported with this method's
        // name.
        ReportSystemException(MakeSystemExceptionText("YWindows::OnTimer"));
    }
}

void YWindows::ShowHelp(int mode, YControl* control)
{
    YControl* helpControl = nullptr;
    YString document;
    // BuildDocument yields the control that owns the help and its document; on failure, only mode
    // 1 with a control tells the user.
    if (!YHelp::BuildDocument(control, helpControl, document))
    {
        if (control && mode == 1)
        {
            const YString text = YTranslateMessage("Sorry, no help is defined for this control.");
            // The help message viewer is preferred, then the general one; with neither set,
            // nothing is shown.
            if (HelpMessageViewer)
                HelpMessageViewer(text, control->GetWindow(), YString());
            else if (MessageViewer)
                MessageViewer(text, control->GetWindow(), YString());
        }
        return;
    }
    // A viewer that returns true asks for the full documentation of the control the help came
    // from.
    if (HelpViewer && HelpViewer(document, helpControl, YString()))
        OpenDocumentation(helpControl);
}

void YWindows::OpenDocumentation(YControl* control)
{
    if (!control)
        return;
    YString index;
    try
    {
        // The index is generated first; a failure shows the error titled Error and opens nothing.
        index = YDocumentation::GenerateIndex(control, YString());
    }
    catch (const YException& error)
    {
        if (HelpMessageViewer)
            HelpMessageViewer(error.GetMessage(), control, YTranslateMessage("Error"));
        else if (MessageViewer)
            MessageViewer(error.GetMessage(), control, YTranslateMessage("Error"));
        return;
    }
    YFile::OpenURL(index);
}

YString YWindows::GetGPUSettingsPath() const
{
    // Without a module, the file lies directly in the user data folder; the false argument matches
    // what GetStyleSettingsPath passes for the shared file.
    return Module ? Module->GetDataPath_File_User("GPU.xml", false) : UserDataFile("GPU.xml");
}

void YWindows::ReadGPUSettings()
{
    // A GPUMode of 0 set before construction keeps the file from being read at all, so its Enable
    // value cannot change the mode.
    if (GPUMode == 0)
        return;
    try
    {
        YXmlItem item;
        // A file that does not load leaves every setting as it was.
        if (!item.LoadFromFile(GetGPUSettingsPath()))
            return;
        if (const YAttribute* enable = item.FindAttribute("Enable"))
        {
            // Enable sets the mode as read and records that a choice exists.
            GPUMode = static_cast<int>(enable->Value.ToInteger(10));
            GPUModeChosen = true;
        }
        EnablePluginKeyboardInput = ReadFlag(item, "EnablePluginKeyboardInput", EnablePluginKeyboardInput);
        // Doc counts as 0 when absent; the screenshot and documentation flags are read only when
        // it is on, and otherwise keep their previous values.
        DocumentationMode = ReadFlag(item, "Doc", false);
        DocumentationSwitch = DocumentationMode;
        if (DocumentationMode)
        {
            GenerateScreenshots = ReadFlag(item, "GenerateScreenshots", false);
            GenerateDocumentation = ReadFlag(item, "GenerateDocumentation", false);
        }
    }
    catch (const YException&)
    {
    }
}

void YWindows::SaveGPUSettings()
{
    YString path = GetGPUSettingsPath();
    YXmlItem item("GPU");
    try
    {
        // The existing file is reloaded so that attributes this method does not write, such as
        // Doc, survive the save; a failure to save is not caught here.
        item.LoadFromFile(path);
    }
    catch (const YException&)
    {
        // An unreadable file is discarded and rebuilt from an empty GPU item.
        item.RemoveAllAttributes();
        item.RemoveAllSubItems();
        item.SetName("GPU");
    }
    item.SetAttributeInt("Enable", GPUMode);
    item.SetAttributeInt("EnablePluginKeyboardInput", EnablePluginKeyboardInput ? 1 : 0);
    item.SaveToFile(path, false, "utf-8");
}

YString YWindows::GetStyleSettingsPath(int perPlugin) const
{
    // A negative value follows PerPluginStyleSettings, 0 picks the shared file and any other value
    // the plug-in's own; for example, -1 with the setting on gives the per-plugin path. Without a
    // module, both name the same file.
    bool own = perPlugin < 0 ? PerPluginStyleSettings : perPlugin != 0;
    return Module ? Module->GetDataPath_File_User("StyleSettings.cfg", own) : UserDataFile("StyleSettings.cfg");
}

bool YWindows::LoadStyleConfiguration(YXmlItem& item)
{
    // A per-plugin file is used when the setting is on and the file exists; its load result is not
    // checked, and false is returned so no defaults are merged.
    if (PerPluginStyleSettings && PathExists(GetStyleSettingsPath(1)))
    {
        item.LoadFromFile(GetStyleSettingsPath(1));
        StyleConfigurationState = 1;
        return false;
    }
    // A shared file that loads nothing throws, which LoadStyle turns into state -1.
    if (!item.LoadFromFile(GetStyleSettingsPath(0)))
        throw YException("The XML does not contain any elements.");
    StyleConfigurationState = 0;
    // True asks the caller to merge the plug-in's defaults over the shared file.
    return PerPluginStyleSettings;
}

void YWindows::StoreStyleConfiguration(YXmlItem& item)
{
    item.SetName("StyleConfiguration");
    if (DefaultStyle)
        DefaultStyle->SaveSettings(item);
    // The editor mode is written after the style's own settings.
    item.SetAttribute("EditorMode", GetEditorModeName(EditorMode));
}

void YWindows::SaveStyleConfiguration(int perPlugin)
{
    YXmlItem item("StyleConfiguration");
    // Nothing is read from disk first, so the file holds only what the style and EditorMode write.
    StoreStyleConfiguration(item);
    item.SaveToFile(GetStyleSettingsPath(perPlugin), false, "utf-8");
}

YEditorMode YWindows::ReadEditorMode(const YXmlItem& item)
{
    const YAttribute* attribute = item.FindAttribute("EditorMode");
    // A missing attribute means Buttons, but an unrecognised name falls to Sliders; matching
    // ignores case, so knobs gives Knobs.
    if (!attribute)
        return YEditorMode::Buttons;
    for (int mode = 0; mode < 3; mode++)
        if (attribute->Value.EqualsNoCase(EditorModeNames[mode]))
            return static_cast<YEditorMode>(mode);
    return YEditorMode::Sliders;
}

const char* YWindows::GetEditorModeName(YEditorMode mode)
{
    int index = static_cast<int>(mode);
    // Out-of-range values are written as Buttons.
    return index >= 0 && index < 3 ? EditorModeNames[index] : EditorModeNames[2];
}

void YWindows::PrepareWindowsForStyleChange(YStyle* style)
{
    YStyle* target = style ? style : DefaultStyle.get();
    // This loop, like the one in ActualiseWindowsOfStyle, walks a copy of Windows and touches only
    // windows whose style is the target, null meaning the default style; without a window system,
    // nothing is prepared.
    for (YControl* window : std::vector<YControl*>(Windows))
        if (window->GetStyle() == target && System)
            System->PrepareChangeStyle(window);
}

void YWindows::ActualiseWindowsOfStyle(YStyle* style)
{
    YStyle* target = style ? style : DefaultStyle.get();
    for (YControl* window : std::vector<YControl*>(Windows))
        if (window->GetStyle() == target)
            window->OnStyleChange();
}

bool YWindows::EnsureWindowFitsTheScreen(YControl* window, bool save, YVector2DT<int> extra,
                                         const std::function<void(YControl*)>& handler)
{
    try
    {
        // Width and height are inclusive, so a desktop from 0 to 1919 is 1920 wide: a minimal
        // width of 1800 plus 100 extra fits, but 1900 plus 100 does not.
        auto fits = [&]
        {
            YRectT<int> desktop = System->GetDesktopRect(window);
            window->ComputeMinimalSizes();
            YSize minimal = window->GetMinimalSize();
            return desktop.x2 - desktop.x1 + 1 >= minimal.x + extra.x &&
                   desktop.y2 - desktop.y1 + 1 >= minimal.y + extra.y;
        };
        // Each shrink step that succeeds saves the style configuration when asked; fitting
        // unchanged saves nothing.
        auto done = [&]
        {
            if (save)
                SaveStyleConfiguration(-1);
            return true;
        };
        // 1. It may fit as it is.
        PrepareWindowsForStyleChange(nullptr);
        if (fits())
            return true;
        // 2. Value buttons take the least room.
        if (handler && EditorMode != YEditorMode::Buttons)
        {
            // The switch to Buttons stays even when it is not enough, and the handler is called so
            // the window can react to the new mode.
            EditorMode = YEditorMode::Buttons;
            handler(window);
            window->OnStyleChange();
            if (fits())
                return done();
        }
        // 3. Smaller resize factors, then none, then the minimalistic style.
        YXmlItem item("StyleConfiguration");
        // The current settings are captured once and edited in place, so each step builds on the
        // previous one.
        DefaultStyle->SaveSettings(item);
        double r = ReadResizeFactor(item);
        // Each attempt reloads the settings and the definition, refreshes every default-style
        // window, then measures this one.
        auto apply = [&]
        {
            DefaultStyle->LoadSettings(item);
            DefaultStyle->LoadStyleDefinition(this);
            ActualiseWindowsOfStyle(nullptr);
            window->OnStyleChange();
            return fits();
        };
        // r is the smaller factor: 2.0 tries 1.8, 1.4, no factors, then Minimalistic, while 1.6
        // starts at 1.4, and 1.2 goes straight to Minimalistic with its factors kept.
        if (r >= 1.9)
        {
            item.SetAttribute("ResizeX", "1.8");
            item.SetAttribute("ResizeY", "1.8");
            if (apply())
                return done();
        }
        if (r >= 1.5)
        {
            item.SetAttribute("ResizeX", "1.4");
            item.SetAttribute("ResizeY", "1.4");
            if (apply())
                return done();
            // Removing both attributes lets the style load without resize factors.
            item.RemoveAttribute("ResizeX");
            item.RemoveAttribute("ResizeY");
            if (apply())
                return done();
        }
        // The last try keeps whatever factors the item holds at this point.
        item.SetAttribute("Style", "Minimalistic");
        item.SetAttribute("SetDefaultColors", "1");
        if (apply())
            return done();
        // Every attempt failed, so the smallest look stays applied and nothing is saved.
        return false;
    }
    catch (const YException&)
    {
        // Errors mean the window is treated as not fitting; non-framework errors are also
        // reported.
        return false;
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YWindows::EnsureWindowFitsTheScreen"));
        return false;
    }
}
