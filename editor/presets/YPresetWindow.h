// YPresetWindow: the presets window of a preset manager. The folders of the preset file stand as
// a tree on the left, the presets of the selected folder as a list on the right, with buttons to
// make, rename, delete, export and import folders and to load, add, rename, replace, delete, sort
// and mark presets. Every change is made in the manager's tree under the preset file's lock and
// saved at once. The manager owns the window; the window's folders and rows point into the
// manager's tree and are built again whenever the manager read the file anew (another instance
// changed it), before anything reads them. GUI thread only.
#pragma once

#include "gui/controls/YFrameworkControls.h"
#include "gui/lists/YListBox.h"
#include "presets/YPresetManagerBase.h"

#include <cstdint>
#include <functional>

class YButton;
class YCaptionButton;
class YEdit;
class YPresetFolder;
struct YPresetFileChoice;
class YPresetTreeControl;
class YPresetWindow;

// The presets list: rows of presets (the row's attached pointer is the preset element); a drag of
// a row may end on a folder of the tree.
class YPresetListBox : public YListBox
{
public:
    YPresetListBox(YControl* parent, const YString& name, YPresetWindow* owner);

    void OnDragFinished(YControl* target, const YSize& point, bool accepted) override;
    // The preset element of a row, or null.
    YXmlItem* GetPreset(int index) const;

private:
    YPresetWindow* OwnerWindow;
};

class YPresetWindow : public YWindow, public YPresetManagerWindow
{
public:
    // Builds the window over the manager, reading its file when it changed; the caller shows it.
    // A folder without "Name" throws.
    explicit YPresetWindow(YPresetManagerBase& manager);
    ~YPresetWindow() override;

    void ComputeRects() override;
    // Refills the list for the selected folder and sets the buttons' states.
    void Actualise() override;
    void LoadState(YXmlItem& element) override;

    // Shows a preset: selects its folder and its row.
    void SelectPreset(YXmlItem* preset);
    // Throws the folders away and builds them again from the manager's tree.
    void RebuildTree();
    // Moves the list's current preset into the folder and saves; true when a preset moved.
    bool MoveSelectedPresetTo(YPresetFolder* folder);
    // Builds the folders again when the manager read its file since they were built; true when
    // it did.
    bool CatchUpWithTree();
    // A drag of a list row ended: the list shows the folder it showed before.
    void OnListDragFinished();

    // --- Commands (the buttons' handlers) ---
    void OnAutoOpen(YOnClickParams* params);
    void OnOpenAll(YOnClickParams* params);
    void OnNewFolder(YOnClickParams* params);
    void OnRenameFolder(YOnClickParams* params);
    void OnDeleteFolder(YOnClickParams* params);
    // The steps after the user said "Yes" to a question or gave a name, on what is selected then
    // (a rename only while the folder still has its old name).
    void AddFolderToSelected(const YString& name);
    void RenameSelectedFolder(const YString& old, const YString& name);
    void DeleteSelectedFolder();
    void ReplaceSelectedPreset();
    void DeleteSelectedPreset();
    void OnListSelection(YOnNotifyParams* params);
    void OnLoad(YOnClickParams* params);
    void OnActivate(YOnNotifyParams* params);
    void OnPresetMoved(YOnListItemParams<YVector2DT<int>>* params);
    void OnFavourite(YOnClickParams* params);
    void OnRandomPreset(YOnClickParams* params);
    void OnPreviousPreset(YOnClickParams* params);
    void OnNextPreset(YOnClickParams* params);
    void OnAddPreset(YOnClickParams* params);
    void OnAddRandomPreset(YOnClickParams* params);
    // The current settings as a new preset in the selected folder; random: a random name
    // instead of the user's.
    void AddPresetToSelectedFolder(bool random);
    // The stored preset (named) into the folder selected now; the preset becomes the current one
    // and the window closes.
    void AddStoredPreset(const YXmlItem& preset);
    void OnRandomRename(YOnClickParams* params);
    void OnRenamePreset(YOnClickParams* params);
    void OnReplacePreset(YOnClickParams* params);
    void OnDeletePreset(YOnClickParams* params);
    void OnSortPresets(YOnClickParams* params);
    void OnEditInformation(YOnClickParams* params);
    void OnExportFolder(YOnClickParams* params);
    void OnImportFolder(YOnClickParams* params);
    void OnImportAllFiles(YOnClickParams* params);
    // Asks for a preset file for the selected folder (to save to, or to read with its
    // information) without a modal loop; the handler gets the file's path and the choice once the
    // user chose one.
    void ChooseFolderFile(const YString& title, bool save,
                          std::function<void(const YString& path, const YPresetFileChoice& choice)> chosen);
    // The steps after the user chose the file (and for an import answered the question), on the
    // folder selected then.
    void ExportSelectedFolder(const YString& path);
    void ImportIntoSelectedFolder(const YString& path, const YPresetFileChoice& choice, bool replace);
    void ImportAllFilesIntoSelectedFolder(const YString& directory);
    // Runs an import into the tree; the tree is rebuilt afterwards, also when it fails.
    void RunImport(const std::function<void()>& import);
    void OnAuthorsReport(YOnClickParams* params);
    void OnRefresh(YOnNotifyParams* params);
    void OnShowFavouriteClick(YOnClickParams* params);

    // --- Queries ---
    YPresetManagerBase& GetManager() const { return Manager; }
    YPresetTreeControl* GetTree() const { return Tree; }
    YPresetListBox* GetList() const { return List; }
    YPresetFolder* GetRootFolder() const { return Root; }
    YPresetFolder* GetSelectedFolder() const;
    // The preset of the list's current row, or null.
    YXmlItem* GetSelectedPreset() const;
    bool HasNamedPresets() const { return NamedPresets; }
    bool HasDeveloperTools() const { return DeveloperTools; }
    bool IsAutoOpen() const { return AutoOpen; }
    bool IsShowFavouritesOnly() const { return ShowFavouritesOnly; }
    void SetShowFavouritesOnly(bool on) { ShowFavouritesOnly = on; }
    YEdit* GetSearchField() const { return Search; }
    YEdit* GetInformationField() const { return Information; }

private:
    // Construction steps.
    void BuildFolderNodes(YPresetFolder* node, YXmlItem* element);
    void BuildTreeSide();
    void BuildListSide();
    void BuildSearchAndInformation();
    YButton* AddButton(YControl* owner, YLayout* row, const char* name, const char* text, YStdIcon icon,
                       const char* help, void (YPresetWindow::*handler)(YOnClickParams*), bool tabStop);
    YCaptionButton* AddCaptionButton(YControl* owner, const char* name, const YContent& content, const char* help,
                                     void (YPresetWindow::*handler)(YOnClickParams*));

    // Refresh steps.
    int FillPresetList(YXmlItem& folder, bool recursive, const YString& search);
    void UpdateFolderCaptions(YPresetFolder* node, const YString& search);
    void UpdateInformation();
    YString GetSearchText() const;

    // Runs a command's steps, showing a YException in the error box.
    void RunCommand(const std::function<void()>& steps);
    // Changes the manager's tree with the change and saves it, as one step against other
    // instances. When the manager read a changed file first, the folders and rows are built
    // again, the change is not made, and the user is told; false then (and when change answered
    // false).
    bool ChangePresets(const std::function<bool()>& change);
    // Loads the row's preset through the manager and makes it the current preset.
    void LoadRow(int row);
    // Selects a row with notification, then loads it.
    void SelectAndLoad(int row);
    YString Translated(const char* text) const;

    YPresetManagerBase& Manager;
    bool NamedPresets = false;
    bool AutoOpen = false;
    bool ShowFavouritesOnly = false;
    bool DeveloperTools = false;
    YPresetFolder* Root = nullptr;
    YPresetTreeControl* Tree = nullptr;
    YPresetFolder* LastFolder = nullptr;
    YButton* FolderRename = nullptr;
    YButton* FolderDelete = nullptr;
    YButton* Export = nullptr;
    YButton* Import = nullptr;
    YButton* Load = nullptr;
    YButton* PresetRename = nullptr;
    YButton* Replace = nullptr;
    YButton* PresetDelete = nullptr;
    YButton* Sort = nullptr;
    YPresetListBox* List = nullptr;
    YButton* CloseButton = nullptr;
    YEdit* Information = nullptr;
    YEdit* Search = nullptr;
    // The preset to select once the saved state has been restored.
    YXmlItem* PresetToSelect = nullptr;
    // The manager's tree generation that the folders and rows were built from.
    std::uint64_t Generation = 0;
    // Set while the folders are being built again, so that the layout it starts does not recurse.
    bool Rebuilding = false;
};

// The Close row of a window: a bottom layout with a Close button that is the default button.
YButton* CreateCloseButtonBar(YControl* window);
