/*
 * Takes screenshots of the plug-in's editor across the available styles and writes documentation
 * indexes of the editor and its other windows, when the window system's documentation switches ask
 * for it. YPluginDocumentation builds the style documents (a short or a full set) and the random
 * order of the pictures. YPluginDocumentationTimer drives the run one timer tick at a time: Start
 * builds the documents, and each tick first holds a mutex file in the user data folder. It then
 * captures the picture of the style applied at the previous tick and applies the next one by
 * rebuilding the editor. After the last step the pictures are saved as PNG files, the user's edit
 * mode comes back, the documentation is written and the mutex file is removed.
 */
#include "editor/documentation/YPluginDocumentation.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/YPluginEditorFace.h"
#include "editor/settings/YActivePresetsEditor.h"
#include "editor/shell/YPluginStyleMenu.h"
#include "editor/toolbar/YPluginWindowOpeners.h"
#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YFileReplacement.h"
#include "foundation/files/YOwnFolder.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YDocumentation.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YProgressWindow.h"
#include "gui/controls/YStyle.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Null when the plug-in has no editor face; callers throw on null or pass it on as a dialog owner.
YControl* DocumentedEditorControl(YAudioEffectPluginToAudioPluginAdapter& plugin)
{
    auto* editor = YPluginEditorFace::Of(plugin);
    return editor != nullptr ? editor->GetControl() : nullptr;
}

// The developer's choices of the run in the GUI settings: the full set, the restoring step.
void ReadDeveloperSwitches(YWindows& windows, bool& shortSet, bool& includeResetStep)
{
    // A missing or unloadable settings file, or any YException while reading, leaves both switches
    // as the caller set them.
    try
    {
        YXmlItem settings;
        if (!PathExists(windows.GetGPUSettingsPath()) || !settings.LoadFromFile(windows.GetGPUSettingsPath()))
            return;
        // Only the low byte counts: 0 means the short set, so 256 also gives the short set, while
        // 1 gives the full set.
        if (const YAttribute* full = settings.FindAttribute("ScreenshotsFullSet"))
            shortSet = (full->Value.ToInteger(10) & 0xFF) == 0;
        if (const YAttribute* reset = settings.FindAttribute("ScreenshotsResetStep"))
            includeResetStep = (reset->Value.ToInteger(10) & 0xFF) != 0;
    }
    catch (const YException&)
    {
    }
}

// A mutex file's time this far ahead of the clock is no run's (the clock was set back, or the
// file was made so): in seconds.
constexpr std::int64_t FutureMutexSeconds = 60;

// The process that holds the mutex file at the path and runs: 0 when nothing is there, -1 when
// what is there is left by a run that cannot be going on: no regular file, a time older than any
// run takes or ahead of the clock, no readable process number (a run writes its number before
// the file appears), or a process that is gone.
long MutexHolder(const std::string& path, struct stat& status)
{
    // A missing path or missing parent folder means no lock, and any other lstat failure counts as
    // a leftover.
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
    const std::int64_t age = std::int64_t(std::time(nullptr)) - std::int64_t(status.st_mtime);
    // lstat does not follow links, so a symbolic link at the path is no regular file and counts as
    // a leftover; accepted ages run from -60 seconds to StaleMutexSeconds.
    if (!S_ISREG(status.st_mode) || age > YPluginDocumentationTimer::StaleMutexSeconds || age < -FutureMutexSeconds)
        return -1;
    char text[32] = {};
    // O_NOFOLLOW refuses a link swapped in after lstat, and O_NONBLOCK keeps the open from
    // waiting; a file removed in between means no holder.
    const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return errno == ENOENT ? 0 : -1;
    // At most 31 bytes are read, so the zero-filled buffer stays terminated for strtol.
    const ssize_t got = ::read(file, text, sizeof text - 1);
    ::close(file);
    char* end = nullptr;
    const long process = got > 0 ? std::strtol(text, &end, 10) : 0;
    // The number must run up to a newline or the end: "123\n" passes, while "123x" or "0\n" counts
    // as a leftover. When nothing was read, process is 0 and end is never looked at.
    if (process <= 0 || process > INT32_MAX || (*end != '\n' && *end != 0))
        return -1;
    // Signal 0 only probes. A process that does not exist (ESRCH) marks the lock as a leftover,
    // and any other result, a refused permission included, keeps the holder as running.
    return ::kill(pid_t(process), 0) != 0 && errno == ESRCH ? -1 : process;
}

// Removes what a run that cannot be going on left at the path, a folder with what it holds too;
// 0, or the error that kept it.
int RemoveStaleMutex(const std::string& path, const struct stat& status)
{
    std::error_code error;
    // remove_all reports through error instead of throwing, and unlinking a file that has already
    // vanished counts as done.
    if (S_ISDIR(status.st_mode))
        std::filesystem::remove_all(path, error);
    else if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return errno;
    return error ? error.value() : 0;
}

// Puts the path into {0} and the system's text for the error number into {1} of the translated
// pattern.
YString FileMessage(const char* pattern, const std::string& path, int error)
{
    YString text = YTranslateMessage(pattern);
    YString file;
    file.SetUTF8(path.c_str());
    text.ReplaceNoCase("{0}", file);
    YString reason;
    reason.SetUTF8(std::strerror(error));
    text.ReplaceNoCase("{1}", reason);
    return text;
}

} // namespace

// Compares without case, so "woody" gives Buttons, "Marbler" gives Sliders and any other style
// gives Knobs.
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

// Each short set document gets ColorScheme 3 with default colors, the style's own size and the
// editor mode of its style.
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
    // A negative index from FindNoCase is clamped to 0, so item 0 moves onto itself and the order
    // stays as it was.
    const auto toFront = [&styles](const char* name) { styles.MoveItem(std::max(styles.FindNoCase(name), 0), 0); };
    if (styles.GetCount() == 0)
        return;
    // Each later move goes in front of the earlier ones. Ozone ends first, then Futuristic and
    // then Ironic when their draw's low bit is set, then Vintage; with both draws odd the list
    // starts Ozone, Futuristic, Ironic, Vintage.
    toFront("Vintage");
    if ((YRandomState::Draw() & 1) != 0)
        toFront("Ironic");
    if ((YRandomState::Draw() & 1) != 0)
        toFront("Futuristic");
    toFront("Ozone");
}

std::vector<std::unique_ptr<YXmlItem>> YPluginDocumentation::MakeShortSet(const YStringList& styles,
                                                                          bool offersEditMode, bool editMode)
{
    std::vector<std::unique_ptr<YXmlItem>> documents;
    // EditMode alternates across all documents, starting at the current mode. Two styles with edit
    // mode offered and on give 1, 0, 1, 0, so each style appears in both modes; without the offer
    // there is one document per style, still alternating.
    bool shown = editMode;
    for (int i = 0; i < styles.GetCount(); ++i)
        for (int k = 0; k < (offersEditMode ? 2 : 1); ++k)
        {
            auto document = std::make_unique<YXmlItem>();
            document->SetAttributeInt("EditMode", shown ? 1 : 0);
            shown = !shown;
            MakeStyleDocument(styles[i], *document);
            documents.push_back(std::move(document));
        }
    return documents;
}

std::vector<std::unique_ptr<YXmlItem>> YPluginDocumentation::MakeFullSet(const YStringList& styles, bool offersEditMode)
{
    std::vector<std::unique_ptr<YXmlItem>> documents;
    // The draw's low three bits pick a scheme from 0 to 7. The returned pointer stays valid as the
    // vector grows, because the unique_ptr moves and the item does not.
    const auto make = [&documents](const YString& style)
    {
        auto document = std::make_unique<YXmlItem>("RandomStyle");
        document->SetAttribute("Style", style);
        document->SetAttributeInt("ColorScheme", YRandomState::Draw() & 7);
        document->SetAttributeInt("SetDefaultColors", 1);
        documents.push_back(std::move(document));
        return documents.back().get();
    };
    // With edit mode offered, one non-edit-mode picture per style comes first, at the style's size
    // and a random editor mode. The mode documents below carry no EditMode, which ApplyStep reads
    // as edit mode on.
    if (offersEditMode)
        for (int i = 0; i < styles.GetCount(); ++i)
        {
            auto* document = make(styles[i]);
            document->SetAttribute("EditMode", "0");
            document->SetAttribute("ResizeX", "1");
            document->SetAttribute("ResizeY", "1");
            document->SetAttribute("EditorMode", YWindows::GetEditorModeName(YEditorMode(YRandomState::Draw() % 3)));
        }
    for (int i = 0; i < styles.GetCount(); ++i)
        for (int mode = 0; mode < 3; ++mode)
        {
            auto* document = make(styles[i]);
            YString resize("1");
            // Draws 0 to 10 give "1.0", 11 gives "1.2" and 12 gives "1.4"; mode 1 always keeps
            // "1".
            if (mode != 1)
            {
                // Mostly at the style's own size, now and then enlarged by a fifth or two.
                const int w = YRandomState::Draw() % 13;
                resize = YString("1.") + YString::FromInteger(w >= 11 ? 2 * w - 20 : 0);
            }
            document->SetAttribute("ResizeX", resize);
            document->SetAttribute("ResizeY", resize);
            document->SetAttribute("EditorMode", YWindows::GetEditorModeName(YEditorMode(mode)));
        }
    return documents;
}

// The first swap puts the last picture at index 0, and later swaps never touch it because they
// pick positions 1 to count-1 only. For example, count 3 starts as 2, 1, 0, and only the last two
// may trade places.
std::vector<int> YPluginDocumentation::ShuffledOrder(int count)
{
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
        order.push_back(i);
    if (count < 2)
        return order;
    std::swap(order.front(), order.back());
    for (int k = 0; k < count; ++k)
    {
        const int i = YRandomState::Draw() % (count - 1) + 1;
        const int j = YRandomState::Draw() % (count - 1) + 1;
        std::swap(order[size_t(i)], order[size_t(j)]);
    }
    return order;
}

// Throws when no editor is built. Each kind with an opener opens its window under the top control,
// gets an index in a subfolder named by its title with spaces made underscores, and is hidden
// again.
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

// The timer stops before the mutex file goes, so no later tick takes it again.
YPluginDocumentationTimer::~YPluginDocumentationTimer()
{
    StopTimer();
    ReleaseMutex();
}

// The maker's user data folder, also without a module.
YString YPluginDocumentationTimer::GetMutexPath()
{
    YModule* module = YGetModule();
    return module != nullptr ? module->GetDataPath_File_User("!MUTEX.txt", false)
                             : GetSpecialFolderPath(YFolderUserData) + "/!MUTEX.txt";
}

// "SCREENSHOTS" in the maker's user data folder: a folder of the user's own, never a shared one
// that another user could make or fill with links.
YString YPluginDocumentationTimer::GetScreenshotFolder()
{
    return JoinPath(GetSpecialFolderPath(YFolderUserData), "SCREENSHOTS");
}

YString YPluginDocumentationTimer::GetDocumentationFolder()
{
    // Both branches end in the same "YKestrane" subfolder; only the Documentations base depends on
    // a module.
    YModule* module = YGetModule();
    return (module != nullptr ? module->GetDataPath_User("Documentations", false)
                              : GetSpecialFolderPath(YFolderUserData) + "/Documentations") +
           "/YKestrane";
}

void YPluginDocumentationTimer::Start()
{
    // Runs once per timer object, and only in documentation mode with at least one of the two
    // outputs asked for.
    if (Started || !YWindows::DocumentationMode || !(YWindows::GenerateScreenshots || YWindows::GenerateDocumentation))
        return;
    Started = true;
    // OnTimer restores this edit mode once the steps have changed it.
    RememberedEditMode = Plugin.EditMode;
    if (YWindows::GenerateScreenshots)
    {
        YWindows* windows = YWindows::Get();
        if (windows == nullptr)
            throw YException("The screenshots need the window system.");
        ReadDeveloperSwitches(*windows, ShortSet, IncludeResetStep);
        SettingsPath = windows->GetStyleSettingsPath(1);
        YStringList styles = YPluginStyleMenu::ListStyles();
        if (styles.GetCount() == 0)
            throw YException("No styles are available.");
        try
        {
            // Prepares the screenshot folder early and ignores a failure here. SavePictures opens
            // it again, and a YException there ends the screenshots through OnTimer's handler.
            YOwnFolder(GetSpecialFolderPath(YFolderUserData), "SCREENSHOTS");
        }
        catch (const YException&)
        {
        }
        if (ShortSet)
        {
            YPluginDocumentation::OrderShortSet(styles);
            Documents = YPluginDocumentation::MakeShortSet(styles, Plugin.ActivePresetsAvailable, Plugin.EditMode);
        }
        else
            Documents = YPluginDocumentation::MakeFullSet(styles, Plugin.ActivePresetsAvailable);
        // -1 means nothing is applied yet, so the first tick captures nothing and applies document
        // 0.
        Step = -1;
    }
    StartTimer(FirstDelayMs);
}

void YPluginDocumentationTimer::ApplyStep()
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr)
        throw YException("The screenshots need the window system.");
    // Any Step outside the documents takes the user's style branch: the reset step at the count,
    // or INT32_MAX for the documentation.
    if (Step >= 0 && Step < int(Documents.size()))
    {
        YXmlItem& document = *Documents[size_t(Step)];
        const YAttribute* editMode = document.FindAttribute("EditMode");
        // A document without EditMode, such as the full set's mode documents, turns edit mode on.
        Plugin.EditMode = editMode == nullptr || editMode->Value.ToInteger(10) != 0;
        // Written where the plug-in's own style settings live, and applied.
        document.SaveToFile(SettingsPath.IsEmpty() ? windows->GetStyleSettingsPath(1) : SettingsPath, false, "utf-8");
        YWindows::EditorMode = YWindows::ReadEditorMode(document);
        windows->GetDefaultStyle()->LoadSettings(document);
        windows->GetDefaultStyle()->LoadStyleDefinition(windows);
        windows->ActualiseWindowsOfStyle(windows->GetDefaultStyle());
    }
    else
    {
        // The user's style: the plug-in's own settings go and the shared ones are read again.
        windows->ResetStyleSettings(nullptr);
        Plugin.EditMode = true;
    }
    // The editor is rebuilt in every case, so the next tick's picture shows the applied style; a
    // failed rebuild ends the screenshots through OnTimer's handler.
    if (!Plugin.RecreateEditor())
        throw YException("The editor could not be built for its picture.");
}

void YPluginDocumentationTimer::CapturePicture()
{
    YWindows* windows = YWindows::Get();
    YControl* top = DocumentedEditorControl(Plugin);
    if (windows == nullptr || windows->GetWindowSystem() == nullptr || top == nullptr)
        throw YException("The editor's picture could not be taken.");
    auto picture = std::make_unique<YBitmap>();
    // The window is updated before the capture so that the freshly rebuilt editor is painted in
    // the picture.
    windows->GetWindowSystem()->UpdateWindow(top);
    if (!windows->GetWindowSystem()->GetScreenShot(top, picture.get()))
        throw YException("The editor's picture could not be taken.");
    Pictures.push_back(std::move(picture));
}

void YPluginDocumentationTimer::SavePictures()
{
    // Written lists only this run's files, as full paths in saving order.
    Written.clear();
    YString title("Saving screenshots");
    YProgressWindow progress(YContent(), nullptr, false, 1, title, 0.0, double(Pictures.size()), 0.0);
    progress.ShowModeless();
    // Written through the folder, which no link may stand for.
    YOwnFolder folder(GetSpecialFolderPath(YFolderUserData), "SCREENSHOTS");
    for (size_t i = 0; i < Pictures.size(); ++i)
    {
        // Named by position after any shuffle, so the file order is the shuffled order, not the
        // capture order.
        const YString name = "YKestrane" + YString::FromInteger(int(i), 10, 2, '0') + ".png";
        YMemoryStream encoded;
        Pictures[i]->WritePNG(encoded, 6);
        folder.WriteFile(name, encoded.GetBuffer().GetData(), encoded.GetSize());
        Written.push_back(JoinPath(folder.GetPath(), name));
        progress.SetStepProgress(0, 1.0);
        // The callback, when set, sees the progress window after every file.
        if (OnSaveProgress)
            OnSaveProgress(progress);
    }
    // The bitmaps are freed only after all are written; if a write throws, OnTimer's handler
    // clears them.
    Pictures.clear();
}

bool YPluginDocumentationTimer::TakeMutex()
{
    // WaitReason stays empty on success, and each failure below fills it for OnTimer's dialog.
    WaitReason.Clear();
    const std::string mutex = GetMutexPath().ToStdString();
    // A lock left by a run that ended without removing it (its host was killed) is taken over.
    struct stat status
    {
    };
    const long holder = MutexHolder(mutex, status);
    // A live holder makes this run wait, and its process number and the path go into the message.
    if (holder > 0)
    {
        WaitReason = YTranslateMessage("The screenshot and documentation run waits for the run of process {0}, which "
                                       "holds \"{1}\"; it goes on when that run ends.");
        WaitReason.ReplaceNoCase("{0}", YString::FromInteger(int(holder)));
        YString file;
        file.SetUTF8(mutex.c_str());
        WaitReason.ReplaceNoCase("{1}", file);
        return false;
    }
    // A leftover (-1) is removed first; only a removal error makes the run wait, while 0 goes
    // straight on to creating.
    if (holder < 0)
        if (const int error = RemoveStaleMutex(mutex, status))
        {
            WaitReason = FileMessage("The screenshot and documentation run waits: \"{0}\" is left by a run that "
                                     "ended and could not be removed ({1}). Remove it to let the run go on.",
                                     mutex, error);
            return false;
        }
    // The file appears with the holder's process in it (for a later run to tell a lock that is no
    // longer held): written beside it first, then linked to its name, which fails when taken.
    const std::string::size_type slash = mutex.rfind('/');
    // For example, "/a/b/!MUTEX.txt" splits into folder "/a/b/" and name "!MUTEX.txt"; a path
    // without a slash keeps an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : mutex.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? mutex : mutex.substr(slash + 1);
    std::string temporary;
    const int file = YFileReplacement::CreateTemporary(AT_FDCWD, folder, name, O_WRONLY, temporary, 0644);
    int error = file < 0 ? errno : 0;
    if (file >= 0)
    {
        const std::string process = std::to_string(::getpid()) + "\n";
        const ssize_t written = ::write(file, process.data(), process.size());
        // A short write counts as EIO and a failed one keeps errno; a close error is kept only
        // when the write succeeded.
        error = written == ssize_t(process.size()) ? 0 : written < 0 ? errno : EIO;
        if (::close(file) != 0 && error == 0)
            error = errno;
        // link never replaces an existing name, so it fails with EEXIST when another run got there
        // first; the temporary name is removed either way.
        if (error == 0 && ::link(temporary.c_str(), mutex.c_str()) != 0)
            error = errno;
        ::unlink(temporary.c_str());
    }
    if (error == EEXIST)
    {
        WaitReason = FileMessage("The screenshot and documentation run waits for another run, which holds \"{0}\".",
                                 mutex, error);
        return false;
    }
    if (error != 0)
    {
        WaitReason = FileMessage("The screenshot and documentation run waits: \"{0}\" could not be created ({1}).",
                                 mutex, error);
        return false;
    }
    // Held until ReleaseMutex, which the destructor and the end of OnTimer call.
    HoldingMutex = true;
    return true;
}

void YPluginDocumentationTimer::ReleaseMutex()
{
    // Only a held mutex is deleted, so a run that waited never removes another run's file; a
    // failed delete is ignored.
    if (!HoldingMutex)
        return;
    HoldingMutex = false;
    try
    {
        YFile::Delete(GetMutexPath());
    }
    catch (const YException&)
    {
    }
}

void YPluginDocumentationTimer::OnTimer()
{
    // One run at a time on this machine.
    if (!HoldingMutex && !TakeMutex())
    {
        // Said once the first retry finds it so too, and again when the reason changes.
        if (++MutexWaits >= 2 && WaitReason != ToldWaitReason)
        {
            // With one and the same reason the dialog appears once, on the second failed tick; a
            // different reason later shows again.
            ToldWaitReason = WaitReason;
            ShowErrorDialog(WaitReason, DocumentedEditorControl(Plugin), YTranslateMessage("Screenshots"));
        }
        // The retry comes after MutexRetryMs; StopTimer below runs only once the mutex is held.
        StartTimer(MutexRetryMs);
        return;
    }
    // The tick works with the timer stopped, and each applied step restarts it with StepMs.
    StopTimer();
    if (YWindows::GenerateScreenshots)
    {
        try
        {
            // The picture of the style applied at the previous tick, then the next style.
            if (Step >= 0)
                CapturePicture();
            // With the reset step the count itself is applied too. Three documents with the step
            // give steps 0 to 3 and four pictures; without it, steps 0 to 2 and three pictures.
            const int last = int(Documents.size()) - (IncludeResetStep ? 0 : 1);
            if (Step < last)
            {
                ++Step;
                ApplyStep();
                StartTimer(StepMs);
                return;
            }
            // Cleared before saving, so the screenshots end even if saving throws.
            YWindows::GenerateScreenshots = false;
            // Only the full set is shuffled; the short set keeps its ordered styles.
            if (!ShortSet && Pictures.size() >= 2)
            {
                std::vector<std::unique_ptr<YBitmap>> shuffled;
                for (int index : YPluginDocumentation::ShuffledOrder(int(Pictures.size())))
                    shuffled.push_back(std::move(Pictures[size_t(index)]));
                Pictures = std::move(shuffled);
            }
            SavePictures();
        }
        catch (const YException& failure)
        {
            // Any failure stops the screenshots and drops the pictures taken, and the run goes on
            // to the documentation.
            YWindows::GenerateScreenshots = false;
            Pictures.clear();
            ShowErrorDialog(failure.GetMessage(), DocumentedEditorControl(Plugin), YString());
        }
    }
    // The user's edit mode, shown again.
    Plugin.EditMode = RememberedEditMode;
    // An open active presets page shows the restored edit mode again.
    if (auto* editor = YPluginEditorFace::Of(Plugin))
        if (editor->GetActivePresets().GetEditorPage() != nullptr)
            editor->GetActivePresets().ActualiseEditMode();
    if (YWindows::GenerateDocumentation)
    {
        try
        {
            // INT32_MAX drives ApplyStep into the user's style with edit mode on and a rebuilt
            // editor, and that editor is what the documentation indexes.
            Step = INT32_MAX;
            ApplyStep();
            // Cleared before the write and again in the handler, so the switch is off however the
            // write ends.
            YWindows::GenerateDocumentation = false;
            YPluginDocumentation::WriteDocumentation(Plugin, GetDocumentationFolder());
        }
        catch (const YException& failure)
        {
            YWindows::GenerateDocumentation = false;
            ShowErrorDialog(failure.GetMessage(), DocumentedEditorControl(Plugin), YString());
        }
    }
    // The mutex file goes and Finished is set whatever the outcome of either part.
    ReleaseMutex();
    Finished = true;
}
