// The preset manager of one kind of edited object: its preset tree of folders and presets,
// mirrored in one preset file in the user's data folder; loading presets into the edited object
// and storing the object's settings as new or replaced presets; the fixed flat order of next,
// previous and random; the current preset; clipboard copy and paste and random names.
// YPresetManagerT binds it to the edited type; the presets window, menus, the online exchange
// and import and export build on it. The manager owns its tree; the edited object, the owner
// control and the current-preset record of the owner belong to the owner. Main thread only: no
// member is guarded.
#pragma once

#include "dsp/generators/YCurrentPreset.h"
#include "foundation/containers/YArray.h"
#include "foundation/events/YEvent.h"
#include "foundation/events/YEventTarget.h"
#include "foundation/text/YString.h"
#include "presets/YPresetFileLock.h"
#include "presets/YPresetManagerEditor.h"
#include "presets/YPresetFileStamp.h"
#include "streams/xml/YXmlItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class YContent;
class YControl;
class YStream;

// The record of the manager's notifications: no sender, the value named by each event.
struct YPresetNotifyParams : YOnNotifyParams
{
    void* value = nullptr;
};

// Presets in flat order (not owned: the elements live in the tree).
using YPresetList = YPointerList<YXmlItem>;

class YPresetManagerBase : public YEventTarget
{
public:
    using NotifyEvent = YEvent<YPresetNotifyParams, YHandlerNoAdditionals>;

    // How long a save waits for another instance that is writing the same preset file.
    static constexpr int FileLockTimeoutMilliseconds = 3000;

    YPresetManagerBase();
    ~YPresetManagerBase() override;
    YPresetManagerBase(const YPresetManagerBase&) = delete;
    YPresetManagerBase& operator=(const YPresetManagerBase&) = delete;

    // Identity, current preset and tree

    const YString& GetIdentifier() const { return Identifier; }
    // The record that every operation reads and writes: the manager's own unless the owner
    // pointed it at one of its own (null goes back to the own record).
    YCurrentPreset& GetCurrentPreset() { return *CurrentRecord; }
    void SetCurrentPresetRecord(YCurrentPreset* record);
    YXmlItem& GetPresetTree() { return Tree; }
    void* GetEditedValue() const { return EditedValue; }

    // Preset operations

    // Stores the edited object's settings quietly as a new last preset of the top level with
    // the name and saves the file. False (and nothing changed) when the object refused; a
    // preset file that cannot be read or written throws, and nothing is saved.
    bool AddPreset(const YString& name);
    // Stores the edited object's settings as a new last preset of the top level named by the
    // user, and saves the file. With a name prompt without a modal loop installed the settings
    // are stored quietly at once, the call returns with the prompt shown, and the preset goes
    // into the file only when the name is confirmed (not on cancel, nor when this manager or the
    // parent went first). Otherwise the object asks for the name (not quiet). False (and nothing
    // changed) when the object refused or the user cancelled.
    bool AddUnnamedPreset(YControl* parent);
    // The top-level preset with that index (from 0) in document order; throws "Preset hasn't
    // been found." when there are fewer.
    YXmlItem& GetPresetByIndex(int index);
    // Stores the edited object's settings quietly into the current preset, keeping its name,
    // information, favourite mark, exchange index and shared attributes, and saves the file.
    // False when there are no presets or the object refused (the preset then stays as it was);
    // a current preset that cannot be found throws "No preset is selected.", a preset file that
    // cannot be read or written its own error. With capitalise the name is capitalised, and the
    // current preset follows it.
    bool ReplacePreset(YControl* sender, bool capitalise);
    // Loads the element into the edited object, unpacking a packed preset and giving it the
    // shared attributes of its folder first; fires OnPresetChanged when the object took it.
    // Leaves the current preset alone. False when the object refused or failed; a packed value
    // that cannot be read throws 'The preset "{0}" is damaged and cannot be loaded.'.
    bool LoadPreset(YXmlItem& element, YControl* sender);
    // Loads the preset delta places after the current one in the flat order without the
    // randomizer folders (wrapping around; without a current preset next loads the first and
    // previous the second-to-last), passing over presets that do not load, and makes it the
    // current preset. False when none loaded.
    bool LoadNextPreset(YControl* sender, int delta);
    // Loads a preset drawn with equal chance from the flat order without the randomizer folders
    // and makes it the current preset; fires OnRandomPresetLoaded. False when there are none or
    // the drawn one did not load (the current preset then stays).
    bool LoadRandomPreset(YControl* sender);
    // Fires OnPresetChanged with the edited object, then re-lays out the owner control.
    void NotifyPresetChanged();
    // Shows the current preset's name on the presets button, or "Presets" with the presets
    // icon when there is none; nothing without a presets button.
    void ActualisePresetsButton();
    // Loads a mixture of the presets of the "Randomizer" folders (see YPresetManagerT); the
    // number of presets drawn from, 0 when nothing was loaded.
    virtual int LoadRandomPresetWithRandomizer() = 0;
    // Makes the preset element of the tree the current preset (its path and name) and shows it
    // on the presets button.
    void MakeCurrentPreset(const YXmlItem& preset);
    // Makes the preset at the path with the name the current preset and shows it.
    void MakeCurrentPreset(const YString& path, const YString& name);
    // Lets the edited object write its settings into the element (see YPresetManagerT); without
    // quiet it may ask for the name first. False when it refused or the user cancelled.
    bool StorePreset(YXmlItem& element, int presetCount, YControl* parent, bool quiet)
    {
        return StoreToPreset(element, presetCount, parent, quiet);
    }
    // Counts every replacement of the tree's content by a read of the preset file (or a new
    // identifier): elements taken from the tree before a change of the count are gone.
    std::uint64_t GetTreeGeneration() const { return TreeGeneration; }

    // Editor operations (through the installed YPresetManagerEditor)

    // Row ids of the presets menu beside the presets' indices.
    static constexpr int MenuAddId = 100000;
    static constexpr int MenuPresetsId = 100001;
    static constexpr int MenuEditId = 100002;
    // The most presets the menu lists.
    static constexpr int MenuPresetLimit = 100;
    // Deletes the presets window shown before and shows a new one over the sender (the manager
    // owns it). Null without an editor layer; a failure throws and leaves no window.
    YPresetManagerWindow* ShowPresetWindow(YControl* sender, bool asDialog);
    YPresetManagerWindow* GetPresetWindow() const { return PresetWindow.get(); }
    // Deletes the presets window when there is one.
    void ClosePresetWindow();
    // Reads the preset file when it changed, shows the presets menu at the owner (no modal loop:
    // it returns at once) and, once the menu closed, does what its chosen row asks: a preset is
    // loaded and made the current preset, "Add" stores a new preset (asking for its name); then
    // tells then 1 when the presets window is wanted, -1 when the editor is wanted, 0 otherwise
    // (at once without an editor layer). Nothing is done once the manager or the owner went; a
    // failure is shown in the error box.
    void ShowPresetMenu(YControl* owner, bool allowEdit, std::function<void(int wanted)> then = {});
    // What ShowPresetMenu does for a chosen row id.
    int RunPresetMenuChoice(int id, YControl* owner);
    // The presets button's click: with the control modifier a random preset, else the window.
    void OnPresetsButtonClick(YControl* sender, bool controlModifier);
    // The presets menu of the button, then the window when the menu asks for it.
    void OnPresetsMenuClick(YControl* sender);
    // Holds the manager while it lives and null from its destruction on: a control that may
    // outlive the manager keeps a copy and asks it before every use.
    std::shared_ptr<YPresetManagerBase*> GetLifeToken() const { return LifeToken; }
    // The presets button that shows the current preset (not owned; null: none).
    void SetPresetsButton(YPresetsButton* button) { PresetsButton = button; }
    YPresetsButton* GetPresetsButton() const { return PresetsButton; }
    // The button reports its destruction: the manager forgets it when it is its button.
    void OnCaptionButtonDestroyed(YPresetsButton* button);
    // Fills the content of a preset's row in the presets window and menu; false when the preset
    // gets no row. The edited type may draw its own; the default shows the "name" ("Unnamed
    // preset" when empty) and gives no row to a preset without "name".
    virtual bool MakePresetIcon(const YXmlItem& preset, YContent& content, YControl* parent);
    // The "name" as the row's text; "Unnamed preset" when it is empty or missing.
    static void MakeNameContent(const YXmlItem& preset, YContent& content);

    // Clipboard

    // "YPresetManager".
    static YString GetClipboardFormat();
    // Puts the edited object's settings on the clipboard in an element named by the identifier.
    // False when the object refused or the clipboard failed.
    bool ClipboardCopy();
    // Loads the clipboard's preset into the edited object; only an element named by this
    // manager's identifier is taken. Leaves the current preset alone.
    bool ClipboardPaste();

    // Random names

    // The word list "!wordlist.txt" in the user data folder (copied from the machine-wide
    // folder when the user has none).
    YString GetWordListPath() const;
    // One word of an open word list: a position is drawn from the 64-bit random state, the rest
    // of the line it falls in is passed over and the next line read, up to its first "/". The
    // first line is never drawn; a position in the last line takes the second line. An empty
    // list throws "The word list is empty.", a list of one line "The word list needs at least
    // two lines.".
    static YString ReadRandomWord(YStream& stream);
    // Two random words, lower-case, the first letter upper-case when it is a to z.
    YString GenerateRandomName() const;

    // Preset file

    // Identifier + "presets.xml".
    YString GetFileName() const;
    // The preset file's path in the user data folder. Throws without an identifier or module.
    YString GetFilePath() const;
    // Reads the preset file when it changed since it was last read or written, packs presets
    // stored unpacked and writes them back. A missing file leaves the tree as it was; a file
    // that cannot be read or parsed leaves the tree as it was and marks the file unreadable,
    // so that no save replaces it until it reads again.
    void LoadXML();
    // Packs the tree and replaces the preset file with it (the old file stays whole until the
    // new one is complete). Throws when the file is unreadable, when another instance changed
    // it since it was last read, and when writing fails.
    void SaveXML();
    // Changes the tree and saves it as one step against other instances: under the preset
    // file's lock, reads the file when it changed, calls change and, when it answers true,
    // saves. False when change answered false (it must then leave the tree unchanged).
    bool ChangePresets(const std::function<bool(YXmlItem& root)>& change);
    // Remembers the preset file's current stamp.
    void UpdateFileStamp();
    // True while the preset file exists but could not be read.
    bool IsFileUnreadable() const { return FileUnreadable; }
    // What the presets window tells the user when it opens over a file that could not be read:
    // that its presets cannot show and nothing is saved over it; empty while the file reads.
    YString GetUnreadableFileMessage() const;

    // Tree operations shared by every manager

    // Unpacks a stored preset into a free element: the hexadecimal zlib stream of a packed
    // preset, or a deep copy of an unpacked one. Shared attributes are not applied.
    static void UnpackPresetContent(const YXmlItem& preset, YXmlItem& content);
    // Appends the "preset" children of the folder in document order, then collects the
    // "Directory" children sorted by "Name" (equal names in document order). With
    // skipRandomizer the folders "Randomizer" and "Randomizer Multi" directly below are left
    // out.
    static void CollectPresets(YXmlItem& folder, YPresetList& list, bool skipRandomizer);
    // The preset at a preset path: folder names and the preset's name joined with "~" (see
    // YPresetPath), or "~" and the preset's index in the full flat order of the root. Null when
    // none.
    static YXmlItem* FindPreset(YXmlItem& root, const YString& path);
    // The position in list of the preset at the path; -1 when there is none or it is not listed.
    static int FindPresetIndex(YXmlItem& root, const YPresetList& list, const YString& path);
    // The preset path of a preset element of a tree (see FindPreset).
    static YString GetPresetPath(const YXmlItem& element);
    // The path of the element's folders from the top level down, each followed by "~" ("" in
    // the root).
    static YString GetFolderPath(const YXmlItem& element);
    // The number of presets that a randomizer-driven preset mixes into its first one when its
    // folder does not say ("Iterations"), with remaining presets left: for the multiple folder
    // max(min(m, 3), min(m / 2, 8)), else the integer part of m^0.4 held to 1 ... 7.
    static int GetMergePasses(int remaining, bool multi);
    // Copies "SharedAttribute0", "SharedAttribute1" ... from the source, or from the source's
    // folder where the source has none, onto the target, up to the first that neither has.
    static void CopySharedAttributes(const YXmlItem& source, YXmlItem& target);
    // Packs every named, unpacked "preset" below the root into hexadecimal text of its zlib
    // stream, keeping "name", a non-empty "info" and the attributes of its place in the folder
    // ("Favourite", "ExchangeIndex", shared attributes) outside; deletes empty nameless presets.
    // Returns the number packed, or 0 when a nameless preset with content stopped the pass.
    static int CompressPresets(YXmlItem& root);
    // Merges the source folder into the target folder: mode 0 adds presets whose names are new,
    // 1 also replaces the content of presets of the same name, 2 adds every preset. Source
    // folders are merged into target folders of the same name; with categorise they are first
    // renamed to a category. Exchange index 0 or more marks every added preset. Returns the
    // number of presets added or replaced.
    static int MergePresets(YXmlItem& target, YXmlItem& source, int exchangeIndex, int mode, bool categorise);
    // Sets "ExchangeIndex" on the presets of the folder and its sub-folders (without overwrite
    // only on those that have none); returns how many it set.
    static int SetExchangeIndex(YXmlItem& folder, bool overwrite, const YString& index);
    // The category of a folder name for MergePresets ("Deep Bass" gives "Bass"); the name itself
    // when no key matches.
    static YString CategoriseFolderName(const YString& name);

    // Online preset exchange

    // Exchanges presets with the preset-exchange server at the URL (a setting of the plug-in's
    // global configuration): receives the presets that are new to the manager's preset file, merges
    // those with new names into it, uploads the manager's own presets that were never offered, and
    // writes the file. Returns the number of presets added. Failures throw and leave the preset
    // file as it was: an unreachable server or an unreadable reply "Could not access the preset
    // exchange server.", a received preset without a name "The preset exchange server sent a
    // preset without a name.", a preset file that does not read its own error, a cancel
    // "Processing has been cancelled.". The manager's tree picks the change up at its next
    // LoadXML.
    static int PerformOnlineExchange(YPresetManagerBase& manager, const YString& url, YControl* owner);
    // The preset-exchange endpoint while the online exchange is switched on; empty while it is off.
    const YString& GetExchangeAddress() const { return ExchangeAddress; }
    void SetExchangeAddress(const YString& address) { ExchangeAddress = address; }

    // Import, export and the authors report (the presets window calls these for its folder)

    // "Preset files" with the extension "ypresets".
    static void GetPresetFileFilter(YString& description, YString& extensions);
    // Writes the folder element (a "Directory" or the root) as an indented UTF-8 preset file.
    // The manager's own file is not touched; a failed write leaves an earlier file whole.
    static void ExportFolder(const YXmlItem& folder, const YString& path);
    // Reads a preset file (any root element) and puts its presets and folders into the folder of
    // this manager's tree, then saves the preset file. With replace the folder's children go
    // first (its own attributes stay) and the result is the number of presets in the folder
    // afterwards; otherwise every imported preset is added, even where its name exists, and the
    // result is the number added. A non-empty info text goes in front of every imported
    // preset's "info". A file that does not read throws and changes nothing, and so does one
    // that would make the preset file one its reader refuses (nested too deeply, too many
    // elements or attributes, too long) or whose save fails.
    int ImportFile(YXmlItem& folder, const YString& path, bool replace, const YString& info);
    // Adds the presets of every preset file below the directory (its sub-directories
    // included, in sorted order) to the folder, imported folders renamed by category; a file
    // that fails, or that would make the preset file one its reader refuses, is shown through
    // ShowError with the parent and passed over. Saves the preset file (when that fails, the
    // folder gets back what it held and the failure propagates) and returns the number of
    // presets added.
    int ImportAllFiles(YXmlItem& folder, const YString& directory, YControl* parent);
    // "Total: {0}\nUndefined: {1}\n\n" and one line "author: count" per author named by
    // "Author: " in the presets' "info" below the folder, sorted by name.
    static YString MakeAuthorsReport(const YXmlItem& folder);

    // Handlers of the presets bar's buttons (the sender is the clicked control)

    void OnPreviousPreset(YOnNotifyParams* params);
    void OnNextPreset(YOnNotifyParams* params);
    void OnRandomPreset(YOnNotifyParams* params);
    // Replaces the current preset; a failure ("No preset is selected." without a current
    // preset) is shown in an error box.
    void OnReplacePreset(YOnNotifyParams* params);
    // Adds a preset with a random name; a failure is shown in an error box.
    void OnCreatePreset(YOnNotifyParams* params);

    // Fired after every successful preset load; the value is the edited object.
    NotifyEvent OnPresetChanged;
    // Fired by LoadRandomPreset; the value is the manager.
    NotifyEvent OnRandomPresetLoaded;
    // Fired by LoadRandomPresetWithRandomizer; the value is the manager.
    NotifyEvent OnRandomized;

protected:
    // Stores the edited object, its owner control and the identifier; a new identifier (compared
    // without regard to case) empties the current preset and drops the tree of the old file.
    void AttachObject(void* edited, const YString& identifier, YControl* owner);

    // The edited type's preset operations (YPresetManagerT calls the object's).
    virtual bool StoreToPreset(YXmlItem& element, int presetCount, YControl* parent, bool quiet) = 0;
    virtual bool LoadFromPreset(YXmlItem& element, YControl* sender) = 0;

    // Seams of the windowing layer: by default the presets button set with SetPresetsButton and
    // the installed editor layer; without them nothing is shown and errors are system messages.
    virtual void SetPresetsButtonContent(const YString& text, bool withPresetsIcon);
    virtual void RelayoutOwner(YControl* owner);
    virtual void ShowError(const YString& message, YControl* parent);
    // Seams of the progress window of the online exchange and of imports: shown with a message
    // and a bar from 0 to steps; each advance first checks for a cancel (throwing "Processing
    // has been cancelled."). By default the installed editor layer's window; the headless
    // manager shows nothing and never cancels.
    virtual void BeginProgress(YControl* owner, const YString& message, int steps);
    virtual void SetProgressMessage(const YString& message);
    virtual void AdvanceProgress();
    virtual void EndProgress();

    // The edited type's load of a free element; a refusal or a YException is a failed load.
    bool LoadPresetContent(YXmlItem& content, YControl* sender);
    void SetCurrentPreset(const YString& id, const YString& name) { SetCurrent(id, name); }
    YControl* GetOwnerControl() const { return OwnerControl; }

private:
    // Holds the preset file's lock for a scope; nested scopes share one lock.
    class FileLockScope
    {
    public:
        explicit FileLockScope(YPresetManagerBase& manager);
        ~FileLockScope();
        FileLockScope(const FileLockScope&) = delete;
        FileLockScope& operator=(const FileLockScope&) = delete;

    private:
        YPresetManagerBase& Manager;
    };

    // Calls the edited type's load; a YException counts as a refusal.
    bool TryLoadFromPreset(YXmlItem& element, YControl* sender);
    // LoadPreset with every YException counted as a failed load.
    bool TryLoadPreset(YXmlItem& element, YControl* sender);
    void SetCurrent(const YString& id, const YString& name);
    // Gives the current preset, which a change of the tree may have moved, its new path; the
    // element is compared, never read, unless it is still in the tree.
    void KeepCurrentPresetAddress(const YXmlItem* current);
    // After the tree was read again: makes the current preset the first nameless preset in the
    // same folder with the same content, or none.
    void FindNamelessPresetAgain(const YString& folder, const std::string& content);
    // True for a preset path of the index form ("~" and digits).
    static bool IsPlacePath(const YString& path);
    // Throws while the preset file is unreadable.
    void RequireReadableFile() const;
    // Packs and writes the tree under the held lock, then takes the new stamp.
    void WriteLocked();
    // Reads the file into the tree when it parses; the stamp is the file's before the read.
    void ReadFile(const YPresetFileStamp& stamp);

    YString Identifier;
    void* EditedValue = nullptr;
    YControl* OwnerControl = nullptr;
    YCurrentPreset OwnRecord;
    YCurrentPreset* CurrentRecord = &OwnRecord;
    YXmlItem Tree;
    YString FilePath;
    YString ExchangeAddress;
    YPresetFileStamp Stamp;
    // The stamp describes the file the tree was read from or written to.
    bool StampValid = false;
    bool FileUnreadable = false;
    YPresetFileLock FileLock;
    int FileLockDepth = 0;
    std::uint64_t TreeGeneration = 0;
    YPresetsButton* PresetsButton = nullptr;
    std::unique_ptr<YPresetProgress> Progress;
    std::shared_ptr<YPresetManagerBase*> LifeToken = std::make_shared<YPresetManagerBase*>(this);
    // Last, so that it goes first: its folders point into the tree.
    std::unique_ptr<YPresetManagerWindow> PresetWindow;
};

// Turns the letters A to Z into a to z; every other character stays.
void MakeLowerCase(YString& text);
